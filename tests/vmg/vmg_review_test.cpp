// Tests of the video manager's tables as const objects.
#include <gtest/gtest.h>

#include <type_traits>

#include "zerlin/vmg.h"

namespace {

using namespace ZERLIN;

// True when the entry that expression hands out through a const table cannot be written.
template <class Pointer> constexpr bool IsReadOnly() { return std::is_const<typename std::remove_pointer<Pointer>::type>::value; }

// Code that holds a table only through a const reference reads its entries and cannot change
// them; the same table reached through a non-const reference hands out writable entries.
TEST(VMGTables, ConstTablesHandOutReadOnlyEntries)
{
    CVMGTitleSRPTable writableTitles;
    CParentalMgrTable writableParental;
    CParentalLevel writableLevel;
    CVTSAttrTable writableAttributes;
    const CVMGTitleSRPTable& titles = writableTitles;
    const CParentalMgrTable& parental = writableParental;
    const CParentalLevel& level = writableLevel;
    const CVTSAttrTable& attributes = writableAttributes;
    EXPECT_TRUE(IsReadOnly<decltype(titles.GetNode(0))>());
    EXPECT_TRUE(IsReadOnly<decltype(titles[0])>());
    EXPECT_TRUE(IsReadOnly<decltype(parental.GetNode(0))>());
    EXPECT_TRUE(IsReadOnly<decltype(parental[0])>());
    EXPECT_TRUE(IsReadOnly<decltype(level.GetVtsNode(0))>());
    EXPECT_TRUE(IsReadOnly<decltype(attributes.GetNode(0))>());
    EXPECT_TRUE(IsReadOnly<decltype(attributes[0])>());

    EXPECT_FALSE(IsReadOnly<decltype(writableTitles.GetNode(0))>());
    EXPECT_FALSE(IsReadOnly<decltype(writableParental.GetNode(0))>());
    EXPECT_FALSE(IsReadOnly<decltype(writableLevel.GetVtsNode(0))>());
    EXPECT_FALSE(IsReadOnly<decltype(writableAttributes[0])>());

    // Both forms name the same entry.
    CVMGTitleSRPTable table;
    tag_TT_SRP* added = table.AddNode();
    const CVMGTitleSRPTable& view = table;
    EXPECT_EQ(view.GetNode(0), added);
    EXPECT_EQ(view[1], nullptr);
}

} // namespace
