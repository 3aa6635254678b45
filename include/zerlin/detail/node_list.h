// zerlin: the implementation of CNodeList, the entry container of every table object. Part of
// the public headers because the container is a template; include zerlin/common.h, not this file.
#ifndef ZERLIN_DETAIL_NODE_LIST_H
#define ZERLIN_DETAIL_NODE_LIST_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZERLIN {

// The entries of a table: an ordered sequence of separately owned entries. An entry keeps its
// address while others are added, inserted and deleted, and moving entries around moves no entry
// contents. Indices outside 0 .. count - 1 give null or false and change nothing; Insert never
// appends. A new record entry (a tag_ structure or an integer) is all zero bytes; a new nested
// table is freshly constructed.
//
// Entries are constructed in place in blocks that the list allocates. Their order is kept as runs:
// a run is a pointer to entries that lie side by side in a block and their count, so a table that
// one parse filled is one run and costs its entries' bytes and no pointer for each. An insert or a
// delete inside a run splits it, and runs that come to lie side by side join again. Get(i) takes
// constant time while the list is one run and a binary search over the runs otherwise.
//
// Each run stores the index of its first entry counted from an origin that moves, so that an edit
// renumbers only the runs on its shorter side: an edit at the front, like one at the back, touches
// a few runs whatever the length of the list. The array of runs keeps free room at both ends.
//
// Clear() keeps the largest block for the next fill, so that loading a file object again reuses
// the memory of the previous load instead of returning it and asking for it anew.
template <class T> class CNodeList {
    // A list holds at most INT_MAX entries, so counts and starts fit 32 bits; starts wrap around
    // with the origin and are only ever compared as differences.
    struct Run {
        T* first; // count entries side by side from here
        std::uint32_t count;
        std::uint32_t start; // index of first, plus the origin: the start of the first run
    };

public:
    // Visits the entries in order, run by run. The position within a run is held in the iterator
    // itself, so that a loop that writes its entries through byte pointers need not read the run
    // again after every entry.
    class Iterator {
    public:
        Iterator(const Run* run, const Run* last) : m_Run(run), m_Last(last) { Enter(); }
        T* operator*() const { return m_At; }
        Iterator& operator++()
        {
            if (++m_At == m_RunEnd) {
                ++m_Run;
                Enter();
            }
            return *this;
        }
        // Entries have addresses of their own, and the end is null.
        bool operator!=(const Iterator& other) const { return m_At != other.m_At; }

    private:
        void Enter()
        {
            m_At = m_Run != m_Last ? m_Run->first : nullptr;
            m_RunEnd = m_Run != m_Last ? m_Run->first + m_Run->count : nullptr;
        }
        const Run* m_Run;
        const Run* m_Last;
        T* m_At = nullptr;
        T* m_RunEnd = nullptr;
    };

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
            FreeBlock(m_Spare);
            m_Spare = nullptr;
            TakeFrom(other);
        }
        return *this;
    }
    ~CNodeList()
    {
        Clear();
        FreeBlock(m_Spare);
    }

    int GetCount() const { return static_cast<int>(m_Count); }
    bool IsEmpty() const { return m_Count == 0; }
    bool IsIndex(int i) const { return i >= 0 && static_cast<std::size_t>(i) < m_Count; }
    // The number of runs the entries form: 1 for a list that one parse filled.
    int GetRunCount() const { return static_cast<int>(m_RunCount); }

    T* Get(int i) const
    {
        if (!IsIndex(i))
            return nullptr;
        const std::size_t at = static_cast<std::size_t>(i);
        const Run* runs = FirstRun();
        if (m_RunCount == 1)
            return runs->first + at;
        const Run& run = runs[FindRun(at)];
        return run.first + (at - StartOf(run));
    }

    // The entries in order, for a loop over all of them (for (T* entry : list)). Valid until the
    // next change of the list.
    Iterator begin() const { return Iterator(FirstRun(), FirstRun() + m_RunCount); }
    Iterator end() const { return Iterator(FirstRun() + m_RunCount, FirstRun() + m_RunCount); }

    // visit(first, count) for each run in order: count entries side by side from first.
    template <class Visit> void ForEachRun(Visit visit) const
    {
        const Run* runs = FirstRun();
        for (std::size_t r = 0; r < m_RunCount; ++r)
            visit(static_cast<const T*>(runs[r].first), runs[r].count);
    }

    T* Add()
    {
        // The next slot of the block extends the last run; a freed slot would start a new one.
        const bool extends = m_BlockNext != m_BlockEnd && ContinuesLastRun(m_BlockNext);
        if (!extends)
            ReserveRuns(0, 1);
        T* node = Emplace(!extends, false);
        AppendRun(node, 1);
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
        if (static_cast<std::size_t>(m_BlockEnd - m_BlockNext) < n)
            NewBlock(n);
        T* const first = m_BlockNext;
        if (!ContinuesLastRun(first))
            ReserveRuns(0, 1);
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
        AppendRun(first, n);
        return first;
    }

    // The same as AddRun(count, make), with the entries made side by side in storage when it is
    // not null and has room for them (room entries): memory that the list does not own and never
    // frees. A table that parses one block for several lists (the eight parental levels of a
    // country, the three tables of a program chain) hands each list its part. The owner keeps
    // that memory, and leaves it alone, until the list is cleared, parsed again or destroyed;
    // edits of the list work as on any run. A run that storage cannot hold goes into the list's
    // own block.
    template <class Make> T* AddRunInto(T* storage, std::size_t room, int count, Make make)
    {
        // With nothing to destroy, an entry whose make throws leaves nothing behind: the slots
        // are taken and the run appended only after the last one is made.
        static_assert(std::is_trivially_destructible_v<T>, "the owner of the storage ends the entries");
        if (count < 1)
            return nullptr;
        const std::size_t n = static_cast<std::size_t>(count);
        const bool owned = storage == nullptr || n > room;
        if (owned && static_cast<std::size_t>(m_BlockEnd - m_BlockNext) < n)
            NewBlock(n);
        T* const first = owned ? m_BlockNext : storage;
        if (!ContinuesLastRun(first))
            ReserveRuns(0, 1);
        for (std::size_t k = 0; k < n; ++k)
            make(first + k, k);
        if (owned)
            m_BlockNext += n;
        AppendRun(first, n);
        return first;
    }

    T* Insert(int i)
    {
        if (!IsIndex(i))
            return nullptr;
        const std::size_t at = static_cast<std::size_t>(i);
        if (at == 0)
            return InsertFirst();
        ReserveRunsForEdit(at);
        T* node = Emplace(true, true);
        Edit(EditKind::INSERTED, at, node);
        return node;
    }

    bool Delete(int i)
    {
        if (!IsIndex(i))
            return false;
        const std::size_t at = static_cast<std::size_t>(i);
        ReserveFree(1);
        if (at == 0) {
            DeleteFirst();
            return true;
        }
        ReserveRunsForEdit(at);
        Destroy(Get(i));
        Edit(EditKind::DELETED, at, nullptr);
        return true;
    }

    // Deletes first .. last, both included. A range given backwards deletes nothing and succeeds.
    bool Delete(int first, int last)
    {
        if (!IsIndex(first) || !IsIndex(last))
            return false;
        if (first <= last) {
            const std::size_t at = static_cast<std::size_t>(first);
            ReserveFree(static_cast<std::size_t>(last - first) + 1);
            // Only the first delete can split a run; the later ones shorten or drop the runs
            // after it.
            ReserveRunsForEdit(at);
            for (int i = first; i <= last; ++i) {
                Destroy(Get(first));
                Edit(EditKind::DELETED, at, nullptr);
            }
        }
        return true;
    }

    bool Swap(int i, int j)
    {
        if (!IsIndex(i) || !IsIndex(j))
            return false;
        if (i == j)
            return true;
        T* a = Get(i);
        T* b = Get(j);
        // Each replacement adds at most two runs, on whichever side it renumbers.
        ReserveRuns(4, 4);
        Edit(EditKind::REPLACED, static_cast<std::size_t>(i), b);
        Edit(EditKind::REPLACED, static_cast<std::size_t>(j), a);
        return true;
    }

    // Makes the list hold count entries (none for count < 1): the first count entries stay as
    // they are, where they are; those past count are deleted; missing ones are added at the back.
    // A table whose entries are nested tables parses into the entries it already holds, which
    // keep their memory for the next fill.
    void Resize(int count)
    {
        const int wanted = count < 0 ? 0 : count;
        if (wanted < GetCount()) {
            Delete(wanted, GetCount() - 1);
            return;
        }
        Reserve(wanted);
        while (GetCount() < wanted)
            Add();
    }

    // Makes room for count entries in all, side by side after the last block's used slots, so that
    // adding up to that many allocates nothing more and keeps them one run.
    void Reserve(int count)
    {
        if (count <= GetCount())
            return;
        const std::size_t more = static_cast<std::size_t>(count) - m_Count;
        if (more > static_cast<std::size_t>(m_BlockEnd - m_BlockNext))
            NewBlock(more);
    }

    // Destroys every entry. The largest block stays for the next fill; the destructor frees it.
    void Clear()
    {
        // A list that holds nothing (as every new one) has nothing to give back.
        if (m_RunCount == 0 && m_Blocks == nullptr && m_Runs == &m_InlineRun && m_Free.capacity() == 0)
            return;
        // Records and integers need no destructor call; the loop would still visit every entry.
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (T* node : *this)
                node->~T();
        }
        if (m_Runs != &m_InlineRun)
            ::operator delete(static_cast<void*>(m_Runs));
        m_Runs = &m_InlineRun;
        m_RunsEnd = m_Runs + 1;
        m_RunBegin = m_RunCount = m_Count = 0;
        std::vector<T*>().swap(m_Free);
        m_FreeHead = 0;
        while (m_Blocks) {
            BlockHeader* previous = m_Blocks->previous;
            KeepOrFree(m_Blocks);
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

    // Named as past edits: windows.h defines DELETE as a macro.
    enum class EditKind { INSERTED, DELETED, REPLACED };

    static constexpr std::size_t FIRST_BLOCK = 8;
    static constexpr std::size_t LARGEST_BLOCK = 4096;
    static constexpr std::size_t FIRST_ROOM = 8;

    Run* FirstRun() const { return m_Runs + m_RunBegin; }
    Run& LastRun() const { return m_Runs[m_RunBegin + m_RunCount - 1]; }
    std::size_t StartOf(const Run& run) const { return static_cast<std::uint32_t>(run.start - FirstRun()->start); }
    std::size_t RoomAfter() const { return static_cast<std::size_t>(m_RunsEnd - FirstRun()) - m_RunCount; }

    // The run that holds entry at: the last run that starts at or before it. The first and the
    // last run, where most edits happen, are found without a search.
    std::size_t FindRun(std::size_t at) const
    {
        const Run* runs = FirstRun();
        if (at < runs->count)
            return 0;
        if (at >= StartOf(runs[m_RunCount - 1]))
            return m_RunCount - 1;
        std::size_t low = 0, high = m_RunCount;
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            if (StartOf(runs[middle]) <= at)
                low = middle;
            else
                high = middle;
        }
        return low;
    }

    bool ContinuesLastRun(const T* slot) const { return m_RunCount != 0 && LastRun().first + LastRun().count == slot; }

    // Appends n entries side by side from first, joining the last run when they continue it.
    void AppendRun(T* first, std::size_t n)
    {
        if (ContinuesLastRun(first)) {
            LastRun().count += static_cast<std::uint32_t>(n);
        } else {
            const std::uint32_t start = m_RunCount != 0 ? LastRun().start + LastRun().count : 0;
            m_Runs[m_RunBegin + m_RunCount++] = Run{first, static_cast<std::uint32_t>(n), start};
        }
        m_Count += n;
    }

    // Room for before more runs in front of the first and after more behind the last; the end that
    // runs out gets that plus half the runs (at least FIRST_ROOM), the other keeps its room up to as
    // much, so that a list that loses runs at one end and gains them at the other (a queue) does
    // not carry the room it left behind into every new array.
    void ReserveRuns(std::size_t before, std::size_t after)
    {
        if (m_RunBegin >= before && RoomAfter() >= after)
            return;
        const std::size_t more = m_RunCount / 2 > FIRST_ROOM ? m_RunCount / 2 : FIRST_ROOM;
        const std::size_t front = m_RunBegin >= before ? std::min(m_RunBegin, more) : before + more;
        const std::size_t back = RoomAfter() >= after ? std::min(RoomAfter(), more) : after + more;
        const std::size_t capacity = front + m_RunCount + back;
        Run* runs = static_cast<Run*>(::operator new(capacity * sizeof(Run)));
        std::copy(FirstRun(), FirstRun() + m_RunCount, runs + front);
        if (m_Runs != &m_InlineRun)
            ::operator delete(static_cast<void*>(m_Runs));
        m_Runs = runs;
        m_RunsEnd = runs + capacity;
        m_RunBegin = front;
    }

    // The runs an edit at index at rewrites: the run that holds it, which is returned, and its
    // neighbours, a to b.
    std::size_t EditedRuns(std::size_t at, std::size_t& a, std::size_t& b) const
    {
        const std::size_t r = m_RunCount == 1 ? 0 : FindRun(at);
        a = r > 0 ? r - 1 : r;
        b = r + 1 < m_RunCount ? r + 1 : r;
        return r;
    }

    // The runs on the shorter side of the edited ones are renumbered and moved.
    bool FrontIsShorter(std::size_t a, std::size_t b) const { return a < m_RunCount - 1 - b; }

    // An edit adds at most two runs, on the side that it moves; room for them is made before any
    // entry is made or destroyed, so that the edit itself cannot fail.
    void ReserveRunsForEdit(std::size_t at)
    {
        std::size_t a, b;
        EditedRuns(at, a, b);
        if (FrontIsShorter(a, b))
            ReserveRuns(2, 0);
        else
            ReserveRuns(0, 2);
    }

    // An insert at the front: the new entry joins the first run when it lies just before it (as
    // entries inserted one after another do), else it is a run of its own in front; no other run
    // changes, as run starts count from the first run's.
    T* InsertFirst()
    {
        ReserveRuns(1, 0);
        T* node = Emplace(true, true);
        Run& first = *FirstRun();
        if (node + 1 == first.first) {
            first.first = node;
            ++first.count;
            --first.start;
        } else {
            const std::uint32_t start = first.start - 1;
            m_Runs[--m_RunBegin] = Run{node, 1, start};
            ++m_RunCount;
        }
        ++m_Count;
        return node;
    }

    // A delete at the front shortens the first run or drops it. The count is lowered on its own,
    // before the branch: lowered beside the start, the two updates are fused into one vector
    // operation, and the next delete's read of the count waits for it. The slot goes onto the free
    // list last: the compiler cannot tell that store from the run's fields, and would read them
    // again after it.
    void DeleteFirst()
    {
        Run& first = *FirstRun();
        T* const node = first.first;
        if (--first.count == 0) {
            ++m_RunBegin;
            --m_RunCount;
        } else {
            first.first = node + 1;
            ++first.start;
        }
        if (--m_Count == 0)
            m_RunBegin = 0;
        Destroy(node);
    }

    // Rewrites the runs for one edit at index at: INSERT puts node before the entry there, DELETE
    // takes the (destroyed) entry out, REPLACE puts node in its place.
    void Edit(EditKind kind, std::size_t at, T* node)
    {
        std::size_t a, b;
        const std::size_t r = EditedRuns(at, a, b);
        Run* runs = FirstRun();
        const std::size_t regionStart = StartOf(runs[a]);

        // The new runs of the region, pieces that continue one another in memory joined.
        Run local[6];
        std::size_t n = 0;
        auto push = [&local, &n](T* first, std::size_t count) {
            if (count == 0)
                return;
            if (n != 0 && local[n - 1].first + local[n - 1].count == first)
                local[n - 1].count += static_cast<std::uint32_t>(count);
            else
                local[n++] = Run{first, static_cast<std::uint32_t>(count), 0};
        };
        for (std::size_t q = a; q <= b; ++q) {
            const Run& run = runs[q];
            if (q != r) {
                push(run.first, run.count);
                continue;
            }
            const std::size_t k = at - StartOf(run);
            push(run.first, k);
            if (kind != EditKind::DELETED)
                push(node, 1);
            const std::size_t skip = kind == EditKind::INSERTED ? 0 : 1;
            push(run.first + k + skip, run.count - k - skip);
        }

        const std::ptrdiff_t d = kind == EditKind::INSERTED ? 1 : kind == EditKind::DELETED ? -1 : 0;
        const std::size_t m = b - a + 1;
        const std::size_t tail = m_RunCount - 1 - b; // runs after the region
        const std::uint32_t origin = runs[0].start;
        const std::uint32_t shift = static_cast<std::uint32_t>(d); // -1 wraps around, as starts do
        std::uint32_t base = origin;
        if (FrontIsShorter(a, b)) {
            // The runs before the region move by the change in the number of runs and all run
            // starts shift by -d, so the runs after keep their stored starts.
            base = origin - shift;
            Run* moved = runs - (static_cast<std::ptrdiff_t>(n) - static_cast<std::ptrdiff_t>(m));
            if (moved < runs)
                std::copy(runs, runs + a, moved);
            else
                std::copy_backward(runs, runs + a, moved + a);
            for (std::size_t q = 0; q < a; ++q)
                moved[q].start -= shift;
            m_RunBegin = static_cast<std::size_t>(moved - m_Runs);
        } else {
            Run* from = runs + b + 1;
            Run* to = runs + a + n;
            if (to < from)
                std::copy(from, from + tail, to);
            else
                std::copy_backward(from, from + tail, to + tail);
            for (std::size_t q = 0; q < tail; ++q)
                to[q].start += shift;
        }
        runs = FirstRun();
        std::uint32_t start = base + static_cast<std::uint32_t>(regionStart);
        for (std::size_t k = 0; k < n; ++k) {
            local[k].start = start;
            start += local[k].count;
            runs[a + k] = local[k];
        }
        m_RunCount = m_RunCount - m + n;
        m_Count = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_Count) + d);
        if (m_RunCount == 0)
            m_RunBegin = 0;
    }

    // The free list must take n more slots without allocating, so that a delete cannot fail once
    // an entry is destroyed. Slots already taken from its front make room first when they are at
    // least half of it, so that a list used as a queue keeps a free list of the size it needs.
    void ReserveFree(std::size_t n)
    {
        if (m_Free.capacity() - m_Free.size() >= n)
            return;
        if (m_FreeHead != 0 && m_FreeHead >= m_Free.size() / 2) {
            m_Free.erase(m_Free.begin(), m_Free.begin() + static_cast<std::ptrdiff_t>(m_FreeHead));
            m_FreeHead = 0;
            if (m_Free.capacity() - m_Free.size() >= n)
                return;
        }
        m_Free.reserve(m_Free.size() + (n > m_Free.capacity() ? n : m_Free.capacity()));
    }

    // Freed slots are reused in two orders: an append takes the slot freed first, an insert the
    // one freed last. Entries deleted one after another from the front free their slots in
    // address order, so the appends that follow fill them in that order and form one run again,
    // and inserts at the front refill them downwards, joining the first run.
    bool HasFreed() const { return m_FreeHead != m_Free.size(); }
    T* NextFreed(bool forInsert) const { return forInsert ? m_Free.back() : m_Free[m_FreeHead]; }
    void DropFreed(bool forInsert)
    {
        if (forInsert)
            m_Free.pop_back();
        else
            ++m_FreeHead;
        if (m_FreeHead == m_Free.size()) {
            m_Free.clear();
            m_FreeHead = 0;
        }
    }

    // Constructs a new entry in a freed slot (when reuseFreed), else in a free slot of the last
    // block, else in a new block that adds half the slots there are (at least FIRST_BLOCK, at most
    // LARGEST_BLOCK at once), so that a list filled one entry at a time holds at most half again
    // the slots it uses. Appends take the block's slots from its bottom up, inserts from its top
    // down (fromTop): entries appended one after another, like entries inserted one after another
    // at the same index, then lie side by side and form one run. The slot is taken only once the
    // entry is constructed.
    T* Emplace(bool reuseFreed, bool fromTop)
    {
        if (reuseFreed && HasFreed()) {
            T* node = new (NextFreed(fromTop)) T();
            DropFreed(fromTop);
            return node;
        }
        if (m_BlockNext == m_BlockEnd) {
            const std::size_t half = m_SlotCount / 2;
            NewBlock(half < FIRST_BLOCK ? FIRST_BLOCK : half > LARGEST_BLOCK ? LARGEST_BLOCK : half);
        }
        if (fromTop) {
            T* node = new (m_BlockEnd - 1) T();
            --m_BlockEnd;
            return node;
        }
        T* node = new (m_BlockNext) T();
        ++m_BlockNext;
        return node;
    }

    static std::size_t SlotOffset() { return (sizeof(BlockHeader) + alignof(T) - 1) / alignof(T) * alignof(T); }

    // A block of at least capacity slots: the block Clear() kept when it is large enough, else a
    // new one.
    void NewBlock(std::size_t capacity)
    {
        // The rest of the current last block stays usable through the free slots.
        ReserveFree(static_cast<std::size_t>(m_BlockEnd - m_BlockNext));
        BlockHeader* block = nullptr;
        if (m_Spare != nullptr && m_Spare->capacity >= capacity) {
            block = m_Spare;
            m_Spare = nullptr;
        } else {
            FreeBlock(m_Spare);
            m_Spare = nullptr;
            block = static_cast<BlockHeader*>(::operator new(SlotOffset() + capacity * sizeof(T)));
            block->capacity = capacity;
        }
        for (; m_BlockNext != m_BlockEnd; ++m_BlockNext)
            m_Free.push_back(m_BlockNext);
        block->previous = m_Blocks;
        m_Blocks = block;
        m_SlotCount += block->capacity;
        m_BlockNext = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(block) + SlotOffset());
        m_BlockEnd = m_BlockNext + block->capacity;
    }

    // Keeps the largest block that Clear() meets as the spare, frees the others.
    void KeepOrFree(BlockHeader* block)
    {
        if (m_Spare == nullptr || m_Spare->capacity < block->capacity)
            std::swap(block, m_Spare);
        FreeBlock(block);
    }

    static void FreeBlock(BlockHeader* block)
    {
        if (block != nullptr)
            ::operator delete(static_cast<void*>(block));
    }

    void Destroy(T* node)
    {
        node->~T();
        m_Free.push_back(node);
    }

    // The copies go into one run, side by side, whatever the layout of the source.
    void Append(const CNodeList& other)
    {
        Iterator source = other.begin();
        AddRun(other.GetCount(), [&source](T* slot, std::size_t) {
            T* node = new (slot) T(**source);
            ++source;
            return node;
        });
    }

    void TakeFrom(CNodeList& other)
    {
        const bool inline_ = other.m_Runs == &other.m_InlineRun;
        std::swap(m_InlineRun, other.m_InlineRun);
        std::swap(m_Runs, other.m_Runs);
        std::swap(m_RunsEnd, other.m_RunsEnd);
        std::swap(m_RunBegin, other.m_RunBegin);
        std::swap(m_RunCount, other.m_RunCount);
        std::swap(m_Count, other.m_Count);
        m_Free.swap(other.m_Free);
        std::swap(m_FreeHead, other.m_FreeHead);
        std::swap(m_Blocks, other.m_Blocks);
        std::swap(m_Spare, other.m_Spare);
        std::swap(m_SlotCount, other.m_SlotCount);
        std::swap(m_BlockNext, other.m_BlockNext);
        std::swap(m_BlockEnd, other.m_BlockEnd);
        // This list was empty with its inline run; the swap left each pointing at the other's.
        if (inline_) {
            m_Runs = &m_InlineRun;
            m_RunsEnd = m_Runs + 1;
        }
        other.m_Runs = &other.m_InlineRun;
        other.m_RunsEnd = other.m_Runs + 1;
    }

    Run m_InlineRun{};          // the array of runs while one run is all it needs
    Run* m_Runs = &m_InlineRun; // the runs in order, at m_RunBegin .. m_RunBegin + m_RunCount - 1
    // One past the room of the array of runs. An address, not a count: a count of 1 beside the
    // zeros made every constructor load a 16-byte constant from read-only data, a page that a
    // program's first load touches for nothing else.
    Run* m_RunsEnd = &m_InlineRun + 1;
    std::size_t m_RunBegin = 0; // free room before the first run
    std::size_t m_RunCount = 0;
    std::size_t m_Count = 0;         // entries in all runs
    std::vector<T*> m_Free;          // slots of deleted entries, in the order they were freed
    std::size_t m_FreeHead = 0;      // m_Free[0 .. m_FreeHead - 1] are taken again
    BlockHeader* m_Blocks = nullptr; // the storage, the last block first
    BlockHeader* m_Spare = nullptr;  // the block Clear() kept for the next fill
    std::size_t m_SlotCount = 0;     // slots in all blocks
    T* m_BlockNext = nullptr;        // the unused slots of the last block, taken from both ends
    T* m_BlockEnd = nullptr;
};

} // namespace ZERLIN

#endif
