// zerlin: shared records and the entry container of every table object.
#ifndef ZERLIN_COMMON_H
#define ZERLIN_COMMON_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "zerlin/export.h"

namespace ZERLIN {

// Every table of an information file starts on a 2048-byte sector boundary.
const std::uint32_t DVD_SECTOR_SIZE = 2048;

// ---------------------------------------------------------------------------------------------
// The entries of a table: an ordered sequence of separately owned entries. An entry keeps its
// address while others are added, inserted and deleted, indexed access takes constant time, and
// moving entries around moves pointers only, never entry contents. Indices outside
// 0 .. count - 1 give null or false and change nothing; Insert never appends.
// A new record entry (a tag_ structure or an integer) is all zero bytes; a new nested table is
// freshly constructed.
//
// Entries are constructed in place in blocks that the list allocates, so that a map of 65535
// four-byte entries costs a few allocations rather than one each; the slot of a deleted entry is
// reused by the next one. Reserve(n) before adding n entries makes the block and the index fit
// exactly.
//
// The index of entry pointers keeps free room at both ends and grows by half when the end it
// needs is full, so that adding at the end, and inserting or deleting at the front, cost constant
// time however long the list is; an insert or delete elsewhere moves the pointers of the shorter
// side only.
template <class T>
class CNodeList {
public:
    CNodeList() = default;
    CNodeList(const CNodeList& other) { Append(other); }
    CNodeList(CNodeList&& other) noexcept { TakeFrom(other); }
    CNodeList& operator=(const CNodeList& other)
    {
        if (this != &other) {
            Clear();
            Append(other);
        }
        return *this;
    }
    CNodeList& operator=(CNodeList&& other) noexcept
    {
        if (this != &other) {
            Clear();
            TakeFrom(other);
        }
        return *this;
    }
    ~CNodeList() { Clear(); }

    int GetCount() const { return static_cast<int>(m_Count); }
    bool IsEmpty() const { return m_Count == 0; }
    bool IsIndex(int i) const { return i >= 0 && static_cast<std::size_t>(i) < m_Count; }

    T* Get(int i) const { return IsIndex(i) ? First()[static_cast<std::size_t>(i)] : nullptr; }

    // The entries in order, for a loop over all of them (for (T* entry : list)). Valid until the
    // next Add, Insert, Delete, Swap, Reserve or Clear.
    T* const* begin() const { return First(); }
    T* const* end() const { return First() + m_Count; }

    T* Add()
    {
        if (RoomAfter() == 0)
            Regrow(false);
        T* node = Emplace([](T* slot) { return new (slot) T(); });
        First()[m_Count++] = node;
        return node;
    }

    // Appends count new entries, one directly after another in memory, and returns the first of
    // them, so that a parse can fill them as one array; they are separately owned entries like any
    // other. Nothing is appended, and null returned, for count < 1.
    T* AddRun(int count)
    {
        return AddRun(count, [](T* slot, std::size_t) { return new (slot) T(); });
    }

    // The same, entry k constructed by make(slot, k), which places it in slot (a parse converts
    // the record k of the file there).
    template <class Make>
    T* AddRun(int count, Make make)
    {
        if (count < 1)
            return nullptr;
        const std::size_t n = static_cast<std::size_t>(count);
        if (m_Index == nullptr && m_Blocks == nullptr && n <= SHARED_INDEX_LIMIT) {
            NewBlock(n, true);
        } else {
            if (n > RoomAfter())
                Reindex(m_Begin, n);
            if (static_cast<std::size_t>(m_BlockEnd - m_BlockNext) < n)
                NewBlock(n);
        }
        T* const first = m_BlockNext;
        std::size_t made = 0;
        try {
            for (; made < n; ++made)
                make(first + made, made);
        } catch (...) {
            while (made > 0)
                first[--made].~T();
            throw;
        }
        m_BlockNext += n;
        T** index = First() + m_Count;
        for (std::size_t k = 0; k < n; ++k)
            index[k] = first + k;
        m_Count += n;
        return first;
    }

    T* Insert(int i)
    {
        if (!IsIndex(i))
            return nullptr;
        const std::size_t at = static_cast<std::size_t>(i);
        // The pointers before the new entry move down when they are the fewer, else those after it
        // move up.
        const bool front = at < m_Count - at;
        if (front ? m_Begin == 0 : RoomAfter() == 0)
            Regrow(front);
        T* node = Emplace([](T* slot) { return new (slot) T(); });
        T** first = First();
        if (front) {
            std::copy(first, first + at, first - 1);
            --m_Begin;
        } else {
            std::copy_backward(first + at, first + m_Count, first + m_Count + 1);
        }
        First()[at] = node;
        ++m_Count;
        return node;
    }

    bool Delete(int i)
    {
        if (!IsIndex(i))
            return false;
        ReserveFree(1);
        Destroy(First()[static_cast<std::size_t>(i)]);
        Close(static_cast<std::size_t>(i), 1);
        return true;
    }

    // Deletes first .. last, both included. A range given backwards deletes nothing and succeeds.
    bool Delete(int first, int last)
    {
        if (!IsIndex(first) || !IsIndex(last))
            return false;
        if (first <= last) {
            const std::size_t n = static_cast<std::size_t>(last - first) + 1;
            ReserveFree(n);
            for (int i = first; i <= last; ++i)
                Destroy(First()[static_cast<std::size_t>(i)]);
            Close(static_cast<std::size_t>(first), n);
        }
        return true;
    }

    bool Swap(int i, int j)
    {
        if (!IsIndex(i) || !IsIndex(j))
            return false;
        std::swap(First()[static_cast<std::size_t>(i)], First()[static_cast<std::size_t>(j)]);
        return true;
    }

    // Makes room for count entries in all, so that adding up to that many allocates nothing more.
    void Reserve(int count)
    {
        if (count <= GetCount())
            return;
        const std::size_t more = static_cast<std::size_t>(count) - m_Count;
        if (m_Index == nullptr && m_Blocks == nullptr && more <= SHARED_INDEX_LIMIT) {
            NewBlock(more, true);
            return;
        }
        if (more > RoomAfter())
            Reindex(m_Begin, more);
        const std::size_t room = m_Free.size() + static_cast<std::size_t>(m_BlockEnd - m_BlockNext);
        if (more > room)
            NewBlock(more - room);
    }

    void Clear()
    {
        for (T* node : *this)
            node->~T();
        if (!m_IndexInBlock)
            delete[] m_Index;
        m_Index = nullptr;
        m_IndexInBlock = false;
        m_Capacity = m_Begin = m_Count = 0;
        std::vector<T*>().swap(m_Free);
        while (m_Blocks) {
            BlockHeader* previous = m_Blocks->previous;
            ::operator delete(static_cast<void*>(m_Blocks));
            m_Blocks = previous;
        }
        m_SlotCount = 0;
        m_BlockNext = m_BlockEnd = nullptr;
    }

private:
    // A block is one allocation: this header, then its slots. The blocks form a list from the
    // last one back.
    struct BlockHeader {
        BlockHeader* previous;
        std::size_t capacity;
    };
    static_assert(alignof(T) <= alignof(std::max_align_t), "entries are aligned by the global operator new");

    static constexpr std::size_t FIRST_BLOCK = 8;
    static constexpr std::size_t LARGEST_BLOCK = 4096;
    static constexpr std::size_t FIRST_ROOM = 8;
    // A run of at most this many entries added to an empty list shares one allocation with its
    // index; should the index grow later, the few bytes it leaves in the block stay unused.
    static constexpr std::size_t SHARED_INDEX_LIMIT = 1024;

    T** First() const { return m_Index + m_Begin; }
    std::size_t RoomAfter() const { return m_Capacity - m_Begin - m_Count; }

    // A new index with the room at the end that ran out grown by half the count (at least
    // FIRST_ROOM); the room at the other end is kept.
    void Regrow(bool front)
    {
        const std::size_t more = m_Count / 2 > FIRST_ROOM ? m_Count / 2 : FIRST_ROOM;
        Reindex(m_Begin + (front ? more : 0), RoomAfter() + (front ? 0 : more));
    }

    void Reindex(std::size_t before, std::size_t after)
    {
        const std::size_t capacity = before + m_Count + after;
        T** index = new T*[capacity];
        if (m_Count != 0)
            std::copy(First(), First() + m_Count, index + before);
        if (!m_IndexInBlock)
            delete[] m_Index;
        m_Index = index;
        m_IndexInBlock = false;
        m_Capacity = capacity;
        m_Begin = before;
    }

    // Removes n pointers from at on, moving the shorter side; an emptied index keeps its room at
    // the end, where adding needs it.
    void Close(std::size_t at, std::size_t n)
    {
        T** first = First();
        if (at < m_Count - at - n) {
            std::copy_backward(first, first + at, first + at + n);
            m_Begin += n;
        } else {
            std::copy(first + at + n, first + m_Count, first + at);
        }
        m_Count -= n;
        if (m_Count == 0)
            m_Begin = 0;
    }

    // The free list must take n more slots without allocating, so that a delete cannot fail once
    // an entry is destroyed.
    void ReserveFree(std::size_t n)
    {
        if (m_Free.capacity() - m_Free.size() < n)
            m_Free.reserve(m_Free.size() + (n > m_Free.capacity() ? n : m_Free.capacity()));
    }

    // Constructs an entry with make(slot) in a freed slot, else in the next slot of the last
    // block, else in a new block that adds half the slots there are (at least FIRST_BLOCK, at
    // most LARGEST_BLOCK at once), so that a list filled one entry at a time holds at most half
    // again the slots it uses. The slot is taken only once the entry is constructed.
    template <class Make>
    T* Emplace(Make make)
    {
        if (!m_Free.empty()) {
            T* node = make(m_Free.back());
            m_Free.pop_back();
            return node;
        }
        if (m_BlockNext == m_BlockEnd) {
            const std::size_t half = m_SlotCount / 2;
            NewBlock(half < FIRST_BLOCK ? FIRST_BLOCK : half > LARGEST_BLOCK ? LARGEST_BLOCK : half);
        }
        T* node = make(m_BlockNext);
        ++m_BlockNext;
        return node;
    }

    // A block of capacity slots; withIndex (an empty list only) also puts the index, of the same
    // capacity, between the header and the slots.
    void NewBlock(std::size_t capacity, bool withIndex = false)
    {
        // The rest of the current last block stays usable through the free slots.
        ReserveFree(static_cast<std::size_t>(m_BlockEnd - m_BlockNext));
        const std::size_t indexBytes = withIndex ? capacity * sizeof(T*) : 0;
        const std::size_t slots = (sizeof(BlockHeader) + indexBytes + alignof(T) - 1) / alignof(T) * alignof(T);
        unsigned char* bytes = static_cast<unsigned char*>(::operator new(slots + capacity * sizeof(T)));
        for (; m_BlockNext != m_BlockEnd; ++m_BlockNext)
            m_Free.push_back(m_BlockNext);
        BlockHeader* block = reinterpret_cast<BlockHeader*>(bytes);
        block->previous = m_Blocks;
        block->capacity = capacity;
        m_Blocks = block;
        m_SlotCount += capacity;
        m_BlockNext = reinterpret_cast<T*>(bytes + slots);
        m_BlockEnd = m_BlockNext + capacity;
        if (withIndex) {
            m_Index = reinterpret_cast<T**>(bytes + sizeof(BlockHeader));
            m_IndexInBlock = true;
            m_Capacity = capacity;
            m_Begin = 0;
        }
    }

    void Destroy(T* node)
    {
        node->~T();
        m_Free.push_back(node);
    }

    // The copies go into one run, side by side, whatever the layout of the source.
    void Append(const CNodeList& other)
    {
        T* const* source = other.First();
        AddRun(other.GetCount(), [source](T* slot, std::size_t k) { return new (slot) T(*source[k]); });
    }

    void TakeFrom(CNodeList& other)
    {
        std::swap(m_Index, other.m_Index);
        std::swap(m_IndexInBlock, other.m_IndexInBlock);
        std::swap(m_Capacity, other.m_Capacity);
        std::swap(m_Begin, other.m_Begin);
        std::swap(m_Count, other.m_Count);
        m_Free.swap(other.m_Free);
        std::swap(m_Blocks, other.m_Blocks);
        std::swap(m_SlotCount, other.m_SlotCount);
        std::swap(m_BlockNext, other.m_BlockNext);
        std::swap(m_BlockEnd, other.m_BlockEnd);
    }

    T** m_Index = nullptr;           // the entries in order, at m_Begin .. m_Begin + m_Count - 1
    bool m_IndexInBlock = false;     // the index lies in the first block, not in its own allocation
    std::size_t m_Capacity = 0;      // pointers the index has room for
    std::size_t m_Begin = 0;         // free room before the first entry
    std::size_t m_Count = 0;
    std::vector<T*> m_Free;          // slots of deleted entries, reused first
    BlockHeader* m_Blocks = nullptr; // the storage, the last block first
    std::size_t m_SlotCount = 0;     // slots in all blocks
    T* m_BlockNext = nullptr;        // the unused slots of the last block
    T* m_BlockEnd = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Stream attribute records, in the DVD-Video attribute layout. The library carries their bits as
// stored; only the language code of title audio and title sub-picture attributes of a VTSI
// management table is held in host order (a 16-bit number, first ISO 639 letter in the high byte).
#pragma pack(push, 1)

// Video attribute, 2 bytes: coding mode, standard, aspect, display modes, resolution.
struct tag_VIDEO_ATR {
    unsigned char ATTR[2];
};

// Audio attribute, 8 bytes.
struct tag_AUDIO_ATR {
    unsigned char ATTR[2];      // coding mode, language type, application mode, quantization, channels
    std::uint16_t LANG_CODE;    // ISO 639 code
    unsigned char ATTR_EXT[4];  // code extension and application information
};

// Sub-picture attribute, 6 bytes.
struct tag_SUB_PICTURE_ATR {
    unsigned char ATTR[2];      // coding mode and language type
    std::uint16_t LANG_CODE;    // ISO 639 code
    unsigned char ATTR_EXT[2];  // code extension
};

// Multichannel (karaoke) audio attribute, 24 bytes.
struct tag_VTS_MU_AST_ATR {
    unsigned char ATTR[24];
};

// Playback time, 4 bytes: hours, minutes and seconds as BCD bytes; FRAME holds the frame-rate
// code in bits 7-6 and the BCD frame number in bits 5-0.
struct tag_PRESENT_TIME {
    unsigned char HOUR;
    unsigned char MINUTE;
    unsigned char SECOND;
    unsigned char FRAME;
};

#pragma pack(pop)

static_assert(sizeof(tag_VIDEO_ATR) == 2, "tag_VIDEO_ATR is 2 bytes");
static_assert(sizeof(tag_AUDIO_ATR) == 8, "tag_AUDIO_ATR is 8 bytes");
static_assert(offsetof(tag_AUDIO_ATR, LANG_CODE) == 2, "audio language code at byte 2");
static_assert(sizeof(tag_SUB_PICTURE_ATR) == 6, "tag_SUB_PICTURE_ATR is 6 bytes");
static_assert(offsetof(tag_SUB_PICTURE_ATR, LANG_CODE) == 2, "sub-picture language code at byte 2");
static_assert(sizeof(tag_VTS_MU_AST_ATR) == 24, "tag_VTS_MU_AST_ATR is 24 bytes");
static_assert(sizeof(tag_PRESENT_TIME) == 4, "tag_PRESENT_TIME is 4 bytes");

// Frame rate of a playback time; the value is the frame-rate code of FRAME bits 7-6.
enum VIDEO_FPS {
    FPS_25 = 1,
    FPS_30 = 3
};

// Rewrites all four bytes of time from a duration in milliseconds; the fraction of the second
// becomes a frame number rounded to the nearest frame and held below the frame rate.
ZERLIN_API void SetPresentTime(tag_PRESENT_TIME& time, VIDEO_FPS fps, std::uint32_t milliseconds);

// Where the texts of a failed load or save go: by default each of the three texts
// ("[ZERLIN.DLL]", the message, "\n") is written to OutputDebugStringA on Windows and to standard
// error elsewhere. A null sink restores that.
ZERLIN_API void SetDebugOutput(void (*sink)(const char* text));

} // namespace ZERLIN

#endif
