// Tests of CNodeList, the entry container of every table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "zerlin/common.h"

namespace {

using ZERLIN::CNodeList;

struct Record {
    unsigned char bytes[6];
};

TEST(NodeList, IndicesOutsideTheEntriesAreRefused)
{
    CNodeList<Record> list;
    EXPECT_EQ(list.Insert(0), nullptr) << "Insert never appends, not even to an empty list";
    EXPECT_TRUE(list.IsEmpty());
    list.Add();
    list.Add();
    for (int i : {-1, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Get(i), nullptr);
        EXPECT_EQ(list.Insert(i), nullptr);
        EXPECT_FALSE(list.Delete(i));
    }
    EXPECT_FALSE(list.Delete(0, 2));
    EXPECT_FALSE(list.Delete(-1, 1));
    EXPECT_FALSE(list.Swap(0, 2));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(NodeList, NewRecordsAreZeroBytes)
{
    CNodeList<Record> list;
    Record* first = list.Add();
    first->bytes[0] = 0xAA;
    list.Delete(0);
    for (Record* r : {list.Add(), list.Insert(0)})
        for (unsigned char b : r->bytes)
            EXPECT_EQ(b, 0);
}

TEST(NodeList, EntriesKeepTheirAddressesWhileOthersComeAndGo)
{
    CNodeList<int> list;
    int* a = list.Add();
    int* b = list.Add();
    int* c = list.Add();
    *a = 1;
    *b = 2;
    *c = 3;
    for (int i = 0; i < 1000; ++i) // enough to make the index grow several times
        *list.Insert(1) = 100 + i;
    EXPECT_TRUE(list.Delete(2));
    EXPECT_EQ(list.Get(0), a);
    EXPECT_EQ(*a, 1);
    EXPECT_EQ(*b, 2);
    EXPECT_EQ(*c, 3);
    EXPECT_EQ(list.Get(list.GetCount() - 2), b);
    EXPECT_EQ(list.Get(list.GetCount() - 1), c);
    EXPECT_EQ(*list.Get(1), 1099) << "the last insert at index 1 stands at index 1";
}

TEST(NodeList, DeleteRangeIncludesBothEndsAndABackwardRangeDeletesNothing)
{
    CNodeList<int> list;
    for (int i = 0; i < 5; ++i)
        *list.Add() = i;
    EXPECT_TRUE(list.Delete(3, 1));
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_TRUE(list.Delete(1, 3));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(*list.Get(0), 0);
    EXPECT_EQ(*list.Get(1), 4);
}

TEST(NodeList, CopiesAreDeepAndIndependent)
{
    CNodeList<int> a;
    *a.Add() = 7;
    *a.Add() = 8;
    CNodeList<int> b(a);
    CNodeList<int> c;
    *c.Add() = 99;
    c = a;
    *b.Get(0) = 70;
    c.Delete(1);
    EXPECT_EQ(*a.Get(0), 7);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_NE(b.Get(1), a.Get(1));
    EXPECT_EQ(*b.Get(1), 8);
    ASSERT_EQ(c.GetCount(), 1);
    EXPECT_EQ(*c.Get(0), 7);
}

TEST(NodeList, SwapExchangesPositionsNotContents)
{
    CNodeList<int> list;
    int* a = list.Add();
    int* b = list.Add();
    *a = 1;
    *b = 2;
    EXPECT_TRUE(list.Swap(0, 1));
    EXPECT_EQ(list.Get(0), b);
    EXPECT_EQ(list.Get(1), a);
    EXPECT_EQ(*a, 1);
}

} // namespace

namespace {

// Counts live objects, so that every constructed entry is destroyed exactly once.
struct Counted {
    static int live;
    Counted() { ++live; }
    Counted(const Counted& other) : value(other.value) { ++live; }
    ~Counted() { --live; }
    int value = 0;
};
int Counted::live = 0;

TEST(NodeList, NestedEntriesAreConstructedAndDestroyedExactlyOnce)
{
    {
        CNodeList<Counted> list;
        list.Reserve(3);
        for (int i = 0; i < 50; ++i)
            list.Add()->value = i;
        list.Delete(10, 19);
        list.Delete(0);
        list.Insert(5)->value = -1;
        EXPECT_EQ(Counted::live, 40);
        CNodeList<Counted> copy(list);
        EXPECT_EQ(Counted::live, 80);
        CNodeList<Counted> moved(std::move(copy));
        EXPECT_EQ(Counted::live, 80);
        EXPECT_EQ(moved.GetCount(), 40);
        EXPECT_EQ(moved.Get(5)->value, -1);
        moved = list;
        EXPECT_EQ(Counted::live, 80);
        list.Clear();
        EXPECT_EQ(Counted::live, 40);
        list = std::move(moved);
        EXPECT_EQ(list.Get(39)->value, 49);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(NodeList, EntriesAddedAfterReserveStayInPlace)
{
    CNodeList<std::uint32_t> list;
    list.Reserve(65535);
    std::uint32_t* first = list.Add();
    for (std::uint32_t i = 1; i < 65535; ++i)
        *list.Add() = i;
    EXPECT_EQ(list.Get(0), first);
    for (int i = 0; i < 100; ++i)
        list.Delete(0);
    for (int i = 0; i < 100; ++i)
        *list.Insert(0) = 7; // the freed slots are used again
    EXPECT_EQ(list.GetCount(), 65535);
    EXPECT_EQ(*list.Get(100), 100u);
    EXPECT_EQ(*list.Get(65534), 65534u);
}

} // namespace

namespace {

// Long runs of edits at both ends and in the middle, checked after every edit against a plain
// vector of the entries' addresses and values: every entry keeps its address and value and sits
// at the index the edits give it.
TEST(NodeList, MixedEditsAtBothEndsKeepOrderAddressesAndValues)
{
    CNodeList<std::uint32_t> list;
    std::vector<std::pair<std::uint32_t*, std::uint32_t>> model;
    std::uint32_t next = 1;
    std::uint32_t state = 12345;
    auto random = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(step);
        const int count = list.GetCount();
        const std::uint32_t choice = random(10);
        if (count == 0 || choice < 3) {
            std::uint32_t* entry = list.Add();
            ASSERT_EQ(*entry, 0u);
            *entry = next;
            model.emplace_back(entry, next++);
        } else if (choice < 6) {
            // Mostly at the front, sometimes anywhere.
            const int at = choice == 5 ? static_cast<int>(random(static_cast<std::uint32_t>(count))) : 0;
            std::uint32_t* entry = list.Insert(at);
            ASSERT_NE(entry, nullptr);
            ASSERT_EQ(*entry, 0u);
            *entry = next;
            model.insert(model.begin() + at, {entry, next++});
        } else if (choice < 8) {
            const int at = choice == 7 ? static_cast<int>(random(static_cast<std::uint32_t>(count))) : 0;
            ASSERT_TRUE(list.Delete(at));
            model.erase(model.begin() + at);
        } else if (choice == 8) {
            const int first = static_cast<int>(random(static_cast<std::uint32_t>(count)));
            const int last = std::min(count - 1, first + static_cast<int>(random(5)));
            ASSERT_TRUE(list.Delete(first, last));
            model.erase(model.begin() + first, model.begin() + last + 1);
        } else {
            const int a = static_cast<int>(random(static_cast<std::uint32_t>(count)));
            const int b = static_cast<int>(random(static_cast<std::uint32_t>(count)));
            ASSERT_TRUE(list.Swap(a, b));
            std::swap(model[static_cast<std::size_t>(a)], model[static_cast<std::size_t>(b)]);
        }
        ASSERT_EQ(list.GetCount(), static_cast<int>(model.size()));
        if (step % 97 == 0 || list.GetCount() < 8) {
            for (int i = 0; i < list.GetCount(); ++i) {
                ASSERT_EQ(list.Get(i), model[static_cast<std::size_t>(i)].first) << "index " << i;
                ASSERT_EQ(*list.Get(i), model[static_cast<std::size_t>(i)].second) << "index " << i;
            }
        }
    }
    EXPECT_EQ(list.Get(list.GetCount()), nullptr);
    CNodeList<std::uint32_t> copy(list);
    for (int i = 0; i < copy.GetCount(); ++i)
        ASSERT_EQ(*copy.Get(i), model[static_cast<std::size_t>(i)].second);
}

} // namespace

namespace {

// A run is count separately owned entries that lie one after another, so that a parse can fill
// them as an array; they then behave like any other entries.
TEST(NodeList, ARunIsConsecutiveEntriesThatBehaveLikeOthers)
{
    CNodeList<std::uint32_t> list;
    *list.Add() = 7;
    EXPECT_EQ(list.AddRun(0), nullptr);
    EXPECT_EQ(list.AddRun(-3), nullptr);
    std::uint32_t* run = list.AddRun(100);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(list.GetCount(), 101);
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(list.Get(1 + k), run + k);
        ASSERT_EQ(run[k], 0u);
        run[k] = static_cast<std::uint32_t>(k);
    }
    std::uint32_t* made = list.AddRun(
        3, [](std::uint32_t* slot, std::size_t k) { return new (slot) std::uint32_t(static_cast<std::uint32_t>(1000 + k)); });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(*list.Get(101), 1000u);
    EXPECT_EQ(*list.Get(103), 1002u);
    ASSERT_TRUE(list.Delete(50));
    *list.Insert(0) = 9; // may take the deleted slot
    EXPECT_EQ(*list.Get(0), 9u);
    EXPECT_EQ(*list.Get(1), 7u);
    EXPECT_EQ(*list.Get(50), 48u);
    EXPECT_EQ(*list.Get(51), 50u);
    EXPECT_EQ(list.GetCount(), 104);

    // A run that starts an empty list, then edits that outgrow it at both ends.
    CNodeList<std::uint32_t> fresh;
    std::uint32_t* start = fresh.AddRun(10);
    for (int k = 0; k < 10; ++k)
        start[k] = static_cast<std::uint32_t>(100 + k);
    for (int k = 0; k < 50; ++k) {
        *fresh.Insert(0) = static_cast<std::uint32_t>(k);
        *fresh.Add() = static_cast<std::uint32_t>(1000 + k);
    }
    ASSERT_EQ(fresh.GetCount(), 110);
    EXPECT_EQ(*fresh.Get(0), 49u);
    EXPECT_EQ(fresh.Get(50), start);
    EXPECT_EQ(*fresh.Get(59), 109u);
    EXPECT_EQ(*fresh.Get(109), 1049u);
    CNodeList<std::uint32_t> moved(std::move(fresh));
    EXPECT_EQ(moved.Get(50), start);
    moved.Clear();
    moved.Reserve(5);
    *moved.Add() = 3;
    EXPECT_EQ(*moved.Get(0), 3u);
}

struct Fragile {
    static int live;
    explicit Fragile(int v) : value(v) { ++live; }
    Fragile() : Fragile(0) {}
    Fragile(const Fragile& other) : Fragile(other.value) {}
    ~Fragile() { --live; }
    int value;
};
int Fragile::live = 0;

TEST(NodeList, ARunWhoseConstructionFailsLeavesTheListAsItWas)
{
    {
        CNodeList<Fragile> list;
        list.Add()->value = 1;
        EXPECT_THROW(list.AddRun(5,
                                 [](Fragile* slot, std::size_t k) {
                                     if (k == 3)
                                         throw 42;
                                     return new (slot) Fragile(static_cast<int>(k));
                                 }),
                     int);
        EXPECT_EQ(Fragile::live, 1) << "the entries made before the failure are destroyed";
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.Get(0)->value, 1);
        list.AddRun(2);
        EXPECT_EQ(list.GetCount(), 3);
    }
    EXPECT_EQ(Fragile::live, 0);
}

} // namespace

namespace {

// A list of count entries filled by one run, entry k holding k.
void FillOneRun(CNodeList<std::uint32_t>& list, int count)
{
    list.AddRun(count,
                [](std::uint32_t* slot, std::size_t k) { return new (slot) std::uint32_t(static_cast<std::uint32_t>(k)); });
}

TEST(NodeListRuns, AParsedTableIsOneRunOfSideBySideEntries)
{
    CNodeList<std::uint32_t> list;
    FillOneRun(list, 65535);
    EXPECT_EQ(list.GetRunCount(), 1);
    const std::uint32_t* first = list.Get(0);
    for (int i : {1, 4096, 65534})
        EXPECT_EQ(list.Get(i), first + i) << i;
    int runs = 0;
    list.ForEachRun([&](const std::uint32_t* start, std::size_t count) {
        ++runs;
        EXPECT_EQ(start, first);
        EXPECT_EQ(count, 65535u);
    });
    EXPECT_EQ(runs, 1);

    // Entries added one at a time after it go into blocks of their own, each block one run.
    for (int i = 0; i < 100; ++i)
        *list.Add() = 7;
    EXPECT_LE(list.GetRunCount(), 3);
    EXPECT_EQ(*list.Get(65535 + 99), 7u);
}

// Each edit inside one run: the runs it leaves, and every entry keeps its address and value.
TEST(NodeListRuns, EditsSplitTheRunAndMoveNoEntry)
{
    struct Case {
        const char* name;
        std::function<void(CNodeList<std::uint32_t>&)> edit;
        int runs;                         // runs after the edit
        std::vector<std::uint32_t> front; // the values of the first entries afterwards
    };
    const std::vector<Case> cases = {
        {"insert in the middle", [](CNodeList<std::uint32_t>& l) { *l.Insert(3) = 99; }, 3, {0, 1, 2, 99, 3, 4}},
        {"insert at the front", [](CNodeList<std::uint32_t>& l) { *l.Insert(0) = 99; }, 2, {99, 0, 1, 2, 3, 4}},
        {"100 inserts at the front, one after another",
         [](CNodeList<std::uint32_t>& l) {
             for (int i = 0; i < 100; ++i)
                 *l.Insert(0) = 99;
         },
         2,
         {99, 99, 99, 99, 99, 99}},
        {"100 inserts at one index in the middle",
         [](CNodeList<std::uint32_t>& l) {
             for (int i = 0; i < 100; ++i)
                 *l.Insert(2) = 99;
         },
         3,
         {0, 1, 99, 99, 99, 99}},
        {"delete in the middle", [](CNodeList<std::uint32_t>& l) { l.Delete(3); }, 2, {0, 1, 2, 4, 5, 6}},
        {"delete at the front", [](CNodeList<std::uint32_t>& l) { l.Delete(0); }, 1, {1, 2, 3, 4, 5, 6}},
        {"delete a range", [](CNodeList<std::uint32_t>& l) { l.Delete(2, 5); }, 2, {0, 1, 6, 7, 8, 9}},
        {"swap two entries", [](CNodeList<std::uint32_t>& l) { l.Swap(1, 4); }, 5, {0, 4, 2, 3, 1, 5}},
        {"delete, then insert where it was",
         [](CNodeList<std::uint32_t>& l) {
             l.Delete(3);
             *l.Insert(3) = 3;
         },
         1,
         {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNodeList<std::uint32_t> list;
        FillOneRun(list, 1000);
        std::vector<std::uint32_t*> before;
        for (std::uint32_t* entry : list)
            before.push_back(entry);
        c.edit(list);
        EXPECT_EQ(list.GetRunCount(), c.runs);
        for (std::size_t i = 0; i < c.front.size(); ++i)
            EXPECT_EQ(*list.Get(static_cast<int>(i)), c.front[i]) << "index " << i;
        // Every entry that is still there sits where it was made, and holds what it held.
        for (std::uint32_t* entry : list) {
            if (*entry == 99)
                continue;
            ASSERT_LT(*entry, before.size());
            EXPECT_EQ(entry, before[*entry]);
        }
        EXPECT_EQ(*list.Get(list.GetCount() - 1), 999u);
    }
}

// Thousands of edits at the front and in the middle of a parsed map: the runs multiply, and
// every index still finds its entry.
TEST(NodeListRuns, IndexedAccessAfterManyEditsFindsEveryEntry)
{
    CNodeList<std::uint32_t> list;
    FillOneRun(list, 65535);
    std::vector<std::uint32_t*> model;
    for (std::uint32_t* entry : list)
        model.push_back(entry);
    std::uint32_t next = 100000;
    for (int step = 0; step < 6000; ++step) {
        const int at = step % 3 == 0 ? 0 : (step * 7919) % list.GetCount();
        if (step % 5 == 4) {
            ASSERT_TRUE(list.Delete(at));
            model.erase(model.begin() + at);
        } else {
            std::uint32_t* entry = list.Insert(at);
            *entry = next++;
            model.insert(model.begin() + at, entry);
        }
    }
    EXPECT_GT(list.GetRunCount(), 1000);
    ASSERT_EQ(list.GetCount(), static_cast<int>(model.size()));
    for (int i = 0; i < list.GetCount(); ++i)
        ASSERT_EQ(list.Get(i), model[static_cast<std::size_t>(i)]) << "index " << i;
    int i = 0;
    for (std::uint32_t* entry : list)
        ASSERT_EQ(entry, model[static_cast<std::size_t>(i++)]);
    std::size_t visited = 0;
    list.ForEachRun([&](const std::uint32_t* first, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k)
            ASSERT_EQ(first + k, model[visited + k]);
        visited += count;
    });
    EXPECT_EQ(visited, model.size());

    // A copy lays the entries out as one run again.
    CNodeList<std::uint32_t> copy(list);
    EXPECT_EQ(copy.GetRunCount(), 1);
    for (int k = 0; k < copy.GetCount(); k += 997)
        ASSERT_EQ(*copy.Get(k), *model[static_cast<std::size_t>(k)]);
}

// A list used as a queue: entries deleted from the front and as many appended at the back, again
// and again. The appends refill the freed slots in the order they were freed, so the entries keep
// forming a few runs instead of one run per entry.
TEST(NodeListRuns, AQueueOfDeletesAtTheFrontAndAppendsKeepsFewRuns)
{
    CNodeList<std::uint32_t> list;
    FillOneRun(list, 4096);
    std::uint32_t next = 4096;
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 256; ++k)
            ASSERT_TRUE(list.Delete(0));
        for (int k = 0; k < 256; ++k)
            *list.Add() = next++;
        ASSERT_LE(list.GetRunCount(), 3) << "round " << round;
    }
    ASSERT_EQ(list.GetCount(), 4096);
    for (int i = 0; i < list.GetCount(); ++i)
        ASSERT_EQ(*list.Get(i), next - 4096 + static_cast<std::uint32_t>(i)) << "index " << i;
}

// Resize keeps the first entries where they are, with their values; it deletes those past the
// new count and adds new ones (all zero bytes) at the back.
TEST(NodeListRuns, ResizeKeepsTheFirstEntriesAndAddsOrDeletesAtTheBack)
{
    CNodeList<std::uint32_t> list;
    FillOneRun(list, 10);
    struct Step {
        int count;
        int expected;
    };
    for (const Step& step : {Step{4, 4}, Step{7, 7}, Step{7, 7}, Step{0, 0}, Step{-3, 0}, Step{5, 5}}) {
        SCOPED_TRACE(step.count);
        list.Resize(step.count);
        ASSERT_EQ(list.GetCount(), step.expected);
    }
    list.Clear();
    FillOneRun(list, 10);
    const std::uint32_t* third = list.Get(2);
    list.Resize(3);
    list.Resize(6);
    EXPECT_EQ(list.Get(2), third) << "kept entries stay where they are";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*list.Get(i), static_cast<std::uint32_t>(i));
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(*list.Get(i), 0u) << "new entries are zero";
}

TEST(NodeListRuns, AListFilledAgainAfterClearUsesTheSameMemory)
{
    CNodeList<std::uint32_t> list;
    FillOneRun(list, 65535);
    const std::uint32_t* first = list.Get(0);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    FillOneRun(list, 40000);
    EXPECT_EQ(list.Get(0), first) << "a smaller fill goes into the kept block";
    EXPECT_EQ(*list.Get(39999), 39999u);
    CNodeList<std::uint32_t> larger;
    FillOneRun(larger, 70000);
    list = larger; // an assignment clears and fills too
    EXPECT_EQ(list.GetCount(), 70000);
    EXPECT_EQ(*list.Get(69999), 69999u);
    EXPECT_EQ(list.GetRunCount(), 1);
}

// A table that parses one block for several lists hands each its part: the list edits it like
// any run and never frees it (the sanitizer build would report a free of the vector's memory).
TEST(NodeListRuns, ARunInTheCallersStorageIsEditedInPlaceAndNeverFreed)
{
    std::vector<std::uint32_t> storage(8, 0xEEu);
    const auto inStorage = [&storage](const std::uint32_t* entry) {
        return entry >= storage.data() && entry < storage.data() + storage.size();
    };
    const auto make = [](std::uint32_t* slot, std::size_t k) { return new (slot) std::uint32_t(static_cast<std::uint32_t>(k)); };
    {
        CNodeList<std::uint32_t> list;
        EXPECT_EQ(list.AddRunInto(storage.data(), storage.size(), 8, make), storage.data());
        EXPECT_EQ(list.GetCount(), 8);
        EXPECT_EQ(list.GetRunCount(), 1);
        EXPECT_EQ(list.Get(3), &storage[3]);
        *list.Insert(4) = 100;
        ASSERT_TRUE(list.Delete(0));
        const std::vector<std::uint32_t> expected = {1, 2, 3, 100, 4, 5, 6, 7};
        ASSERT_EQ(list.GetCount(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(*list.Get(i), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(list.Get(2), &storage[3]) << "entries in the storage stay where they are";
        EXPECT_FALSE(inStorage(list.Get(3))) << "an inserted entry comes from the list's own block";
        const CNodeList<std::uint32_t> copy = list;
        for (int i = 0; i < 8; ++i)
            EXPECT_FALSE(inStorage(copy.Get(i))) << "a copy owns its entries";
        list.Clear();
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(*copy.Get(2), 3u);
    }
    // A list that holds nothing but such a run is emptied by Clear() too.
    CNodeList<std::uint32_t> only;
    only.AddRunInto(storage.data(), storage.size(), 8, make);
    only.Clear();
    EXPECT_TRUE(only.IsEmpty());
    EXPECT_EQ(only.GetRunCount(), 0);
    // Without storage it is AddRun.
    const std::uint32_t* own = only.AddRunInto(nullptr, 0, 3, make);
    EXPECT_FALSE(inStorage(own));
    EXPECT_EQ(*only.Get(2), 2u);
    EXPECT_EQ(only.AddRunInto(storage.data(), storage.size(), 0, make), nullptr);
    EXPECT_EQ(only.GetCount(), 3);
    // A run longer than the storage's room goes into the list's own block.
    const std::uint32_t* beyond = only.AddRunInto(storage.data(), storage.size(), 9, make);
    EXPECT_FALSE(inStorage(beyond));
    EXPECT_EQ(only.GetCount(), 12);
    EXPECT_EQ(*only.Get(11), 8u);
}

} // namespace
