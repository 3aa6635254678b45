// The entry container as it was before runs, kept for the editing benchmarks only: an index of one
// pointer per entry with free room at both ends, entries in blocks. Timing the same edits on it and
// on CNodeList in one run shows what the layout of runs costs or saves.
#ifndef ZERLIN_BENCH_POINTER_INDEX_LIST_H
#define ZERLIN_BENCH_POINTER_INDEX_LIST_H

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace zerlin_bench {

template <class T> class PointerIndexList {
public:
    PointerIndexList() = default;
    PointerIndexList(const PointerIndexList& other) { Append(other); }
    PointerIndexList(PointerIndexList&& other) noexcept { TakeFrom(other); }
    PointerIndexList& operator=(const PointerIndexList& other)
    {
        if (this != &other) {
            Clear();
            Append(other);
        }
        return *this;
    }
    PointerIndexList& operator=(PointerIndexList&& other) noexcept
    {
        if (this != &other) {
            Clear();
            TakeFrom(other);
        }
        return *this;
    }
    ~PointerIndexList() { Clear(); }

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
    template <class Make> T* AddRun(int count, Make make)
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
    template <class Make> T* Emplace(Make make)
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
    void Append(const PointerIndexList& other)
    {
        T* const* source = other.First();
        AddRun(other.GetCount(), [source](T* slot, std::size_t k) { return new (slot) T(*source[k]); });
    }

    void TakeFrom(PointerIndexList& other)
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

    T** m_Index = nullptr;       // the entries in order, at m_Begin .. m_Begin + m_Count - 1
    bool m_IndexInBlock = false; // the index lies in the first block, not in its own allocation
    std::size_t m_Capacity = 0;  // pointers the index has room for
    std::size_t m_Begin = 0;     // free room before the first entry
    std::size_t m_Count = 0;
    std::vector<T*> m_Free;          // slots of deleted entries, reused first
    BlockHeader* m_Blocks = nullptr; // the storage, the last block first
    std::size_t m_SlotCount = 0;     // slots in all blocks
    T* m_BlockNext = nullptr;        // the unused slots of the last block
    T* m_BlockEnd = nullptr;
};

} // namespace zerlin_bench

#endif
