// A disc after a removal, played by libdvdnav from its first-play chain through its menus: every
// remaining title plays, in the order the menu's commands give, and libdvdread reads every file
// without a complaint.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#if defined(ZERLIN_HAVE_DVDREAD) && defined(ZERLIN_HAVE_DVDNAV)

#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "interop/dvdnav_player.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

class DiscRemoveInterop : public DiscTest {};

TEST_F(DiscRemoveInterop, TheMenuPlaysEveryTitleLeftAfterATitleSetIsRemoved)
{
    const std::string root = CopyDisc("threesets");
    // As authored, the title menu plays the three titles in turn.
    const DvdNavPlayback before = PlayWithDvdNav(root, 200000);
    ASSERT_EQ(before.failure, "");
    ASSERT_EQ(before.titles, (std::vector<int>{1, 2, 3}));

    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    CDiscRemoval removal(disc);
    ASSERT_TRUE(removal.RemoveTitleSet(2));
    ASSERT_TRUE(removal.SaveToFolder(root.c_str()));

    DvdRead reader(root);
    ASSERT_TRUE(reader.IsOpen());
    for (int n = 0; n <= 2; ++n)
        EXPECT_NE(reader.Open(n), nullptr) << n;
    EXPECT_TRUE(reader.Log().empty()) << reader.LogText();
    const DvdNavPlayback after = PlayWithDvdNav(root, 200000);
    EXPECT_EQ(after.failure, "");
    // The old third title is the second now, and the menu still reaches it.
    EXPECT_EQ(after.titles, (std::vector<int>{1, 2}));
}

} // namespace

#endif
