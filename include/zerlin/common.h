// zerlin: shared records and the entry container of every table object.
#ifndef ZERLIN_COMMON_H
#define ZERLIN_COMMON_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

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
// reused by the next one. Reserve(n) before adding n entries makes the block fit exactly.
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

    int GetCount() const { return static_cast<int>(m_Nodes.size()); }
    bool IsEmpty() const { return m_Nodes.empty(); }
    bool IsIndex(int i) const { return i >= 0 && i < GetCount(); }

    T* Get(int i) const { return IsIndex(i) ? m_Nodes[static_cast<std::size_t>(i)] : nullptr; }

    T* Add()
    {
        m_Nodes.reserve(m_Nodes.size() + 1);
        T* node = Construct();
        m_Nodes.push_back(node);
        return node;
    }

    T* Insert(int i)
    {
        if (!IsIndex(i))
            return nullptr;
        m_Nodes.reserve(m_Nodes.size() + 1);
        T* node = Construct();
        m_Nodes.insert(m_Nodes.begin() + i, node);
        return node;
    }

    bool Delete(int i)
    {
        if (!IsIndex(i))
            return false;
        Destroy(m_Nodes[static_cast<std::size_t>(i)]);
        m_Nodes.erase(m_Nodes.begin() + i);
        return true;
    }

    // Deletes first .. last, both included. A range given backwards deletes nothing and succeeds.
    bool Delete(int first, int last)
    {
        if (!IsIndex(first) || !IsIndex(last))
            return false;
        if (first <= last) {
            for (int i = first; i <= last; ++i)
                Destroy(m_Nodes[static_cast<std::size_t>(i)]);
            m_Nodes.erase(m_Nodes.begin() + first, m_Nodes.begin() + last + 1);
        }
        return true;
    }

    bool Swap(int i, int j)
    {
        if (!IsIndex(i) || !IsIndex(j))
            return false;
        std::swap(m_Nodes[static_cast<std::size_t>(i)], m_Nodes[static_cast<std::size_t>(j)]);
        return true;
    }

    // Makes room for count entries in all, so that adding up to that many allocates nothing more.
    void Reserve(int count)
    {
        if (count <= GetCount())
            return;
        const std::size_t wanted = static_cast<std::size_t>(count);
        m_Nodes.reserve(wanted);
        const std::size_t room = m_Free.size() + (m_Blocks.empty() ? 0 : m_Blocks.back().capacity - m_LastBlockUsed);
        if (wanted - m_Nodes.size() > room)
            NewBlock(wanted - m_Nodes.size() - room);
    }

    void Clear()
    {
        for (T* node : m_Nodes)
            node->~T();
        m_Nodes.clear();
        m_Free.clear();
        for (const Block& block : m_Blocks)
            std::allocator<T>().deallocate(block.slots, block.capacity);
        m_Blocks.clear();
        m_LastBlockUsed = 0;
    }

private:
    struct Block {
        T* slots;
        std::size_t capacity;
    };

    static const std::size_t FIRST_BLOCK = 8;
    static const std::size_t LARGEST_BLOCK = 4096;

    // Room for one more entry: a freed slot, the rest of the last block, or a new block that
    // doubles the room (up to LARGEST_BLOCK entries at once).
    T* Slot()
    {
        if (!m_Free.empty()) {
            T* slot = m_Free.back();
            m_Free.pop_back();
            return slot;
        }
        if (m_Blocks.empty() || m_LastBlockUsed == m_Blocks.back().capacity) {
            std::size_t capacity = m_Blocks.empty() ? FIRST_BLOCK : m_Blocks.back().capacity * 2;
            NewBlock(capacity < LARGEST_BLOCK ? capacity : LARGEST_BLOCK);
        }
        return m_Blocks.back().slots + m_LastBlockUsed++;
    }

    void NewBlock(std::size_t capacity)
    {
        m_Blocks.reserve(m_Blocks.size() + 1);
        // The rest of the current last block stays usable through the free slots.
        if (!m_Blocks.empty()) {
            m_Free.reserve(m_Free.size() + (m_Blocks.back().capacity - m_LastBlockUsed));
            for (; m_LastBlockUsed < m_Blocks.back().capacity; ++m_LastBlockUsed)
                m_Free.push_back(m_Blocks.back().slots + m_LastBlockUsed);
        }
        m_Blocks.push_back(Block{std::allocator<T>().allocate(capacity), capacity});
        m_LastBlockUsed = 0;
    }

    T* Construct()
    {
        T* slot = Slot();
        try {
            return new (slot) T();
        } catch (...) {
            m_Free.push_back(slot);
            throw;
        }
    }

    T* ConstructCopy(const T& source)
    {
        T* slot = Slot();
        try {
            return new (slot) T(source);
        } catch (...) {
            m_Free.push_back(slot);
            throw;
        }
    }

    void Destroy(T* node)
    {
        node->~T();
        m_Free.push_back(node);
    }

    void Append(const CNodeList& other)
    {
        Reserve(GetCount() + other.GetCount());
        for (const T* node : other.m_Nodes)
            m_Nodes.push_back(ConstructCopy(*node));
    }

    void TakeFrom(CNodeList& other)
    {
        m_Nodes.swap(other.m_Nodes);
        m_Free.swap(other.m_Free);
        m_Blocks.swap(other.m_Blocks);
        std::swap(m_LastBlockUsed, other.m_LastBlockUsed);
    }

    std::vector<T*> m_Nodes;      // the entries, in order
    std::vector<T*> m_Free;       // slots of deleted entries, reused first
    std::vector<Block> m_Blocks;  // the storage; the last block fills from m_LastBlockUsed on
    std::size_t m_LastBlockUsed = 0;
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
void SetPresentTime(tag_PRESENT_TIME& time, VIDEO_FPS fps, std::uint32_t milliseconds);

// Where the texts of a failed load or save go: by default each of the three texts
// ("[ZERLIN.DLL]", the message, "\n") is written to standard error. A null sink restores that.
void SetDebugOutput(void (*sink)(const char* text));

} // namespace ZERLIN

#endif
