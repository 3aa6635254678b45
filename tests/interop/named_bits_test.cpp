// The named bits of the records mean what libdvdread reads from them: each user operation bit and
// each cell category bit, set alone in a saved title set, arrives in the libdvdread field of the
// same name and in no other.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <cstdint>
#include <functional>
#include <vector>

#include "support/bytes.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;

// Saves the "menus" disc with the first chain of its title set changed by edit and hands that
// chain, as libdvdread reads it, to check.
void WithFirstChainAsRead(const std::function<void(CPGCInfo&)>& edit, const std::function<void(const pgc_t&)>& check)
{
    // An ASSERT that fails here leaves only this function: check is then not called, the failure
    // stays recorded, and the caller goes on with its next case. This also means the function has
    // to return void.
    CVTSInfo vts;
    ASSERT_TRUE(vts.LoadFromFile(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
    CVMGInfo vmg;
    ASSERT_TRUE(vmg.LoadFromFile(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    int chain = -1;
    // GetSRP() stores the index of the chain that the first search pointer refers to. Going
    // through the pointer makes the edited chain the one found below under pgci_srp[0], even if
    // the chains are stored in another order.
    ASSERT_NE(vts.GetPGCTable().GetSRP(0, &chain), nullptr);
    CPGCInfo* pgc = vts.GetPGCTable().GetPGC(chain);
    ASSERT_NE(pgc, nullptr);
    edit(*pgc);
    // The edit comes first, so that whatever AutoComplete() derives is derived from the changed
    // chain. The video manager is saved as it was loaded, since nothing in it changes.
    vts.AutoComplete();
    DiscFolder folder;
    ASSERT_TRUE(vts.SaveToFile(folder.File("VTS_01_0.IFO").c_str()));
    ASSERT_TRUE(vmg.SaveToFile(folder.File("VIDEO_TS.IFO").c_str()));
    DvdRead read(folder.Root());
    const ifo_handle_t* ifo = read.Open(1);
    ASSERT_NE(ifo, nullptr) << read.LogText();
    ASSERT_NE(ifo->vts_pgcit, nullptr);
    const pgc_t* first = ifo->vts_pgcit->pgci_srp[0].pgc;
    ASSERT_NE(first, nullptr);
    // The chain belongs to the handle that read closes when this function returns, so check must
    // not keep the reference or pointers taken from it.
    check(*first);
}

// One row per operation. The fields of user_ops_t are bit-fields, to which no member pointer can
// be formed, so each row carries a small function that reads its field. The lambdas below capture
// nothing and therefore convert to this plain function pointer.
struct UopCase {
    const char* name;
    std::uint32_t bit;
    unsigned (*field)(const user_ops_t&);
};

// Adds up the 25 one-bit fields, so the sum is the number of operations prohibited. A field left
// out of the sum could be set by the wrong bit without the test noticing.
unsigned SetFields(const user_ops_t& u)
{
    return u.title_or_time_play + u.chapter_search_or_play + u.title_play + u.stop + u.go_up + u.time_or_chapter_search +
           u.prev_or_top_pg_search + u.next_pg_search + u.forward_scan + u.backward_scan + u.title_menu_call + u.root_menu_call +
           u.subpic_menu_call + u.audio_menu_call + u.angle_menu_call + u.chapter_menu_call + u.resume +
           u.button_select_or_activate + u.still_off + u.pause_on + u.audio_stream_change + u.subpic_stream_change +
           u.angle_change + u.karaoke_audio_pres_mode_change + u.video_pres_mode_change;
}

// The two expectations work together. A bit that lands in a neighbour's field fails the first, and
// a bit that also sets a second field fails the other.
TEST(NamedBits, EachUserOperationBitIsTheOperationLibdvdreadNames)
{
    const std::vector<UopCase> cases = {
        {"UOP_TITLE_OR_TIME_PLAY", UOP_TITLE_OR_TIME_PLAY, [](const user_ops_t& u) -> unsigned { return u.title_or_time_play; }},
        {"UOP_CHAPTER_SEARCH_OR_PLAY", UOP_CHAPTER_SEARCH_OR_PLAY,
         [](const user_ops_t& u) -> unsigned { return u.chapter_search_or_play; }},
        {"UOP_TITLE_PLAY", UOP_TITLE_PLAY, [](const user_ops_t& u) -> unsigned { return u.title_play; }},
        {"UOP_STOP", UOP_STOP, [](const user_ops_t& u) -> unsigned { return u.stop; }},
        {"UOP_GO_UP", UOP_GO_UP, [](const user_ops_t& u) -> unsigned { return u.go_up; }},
        {"UOP_TIME_OR_CHAPTER_SEARCH", UOP_TIME_OR_CHAPTER_SEARCH,
         [](const user_ops_t& u) -> unsigned { return u.time_or_chapter_search; }},
        {"UOP_PREV_OR_TOP_PG_SEARCH", UOP_PREV_OR_TOP_PG_SEARCH,
         [](const user_ops_t& u) -> unsigned { return u.prev_or_top_pg_search; }},
        {"UOP_NEXT_PG_SEARCH", UOP_NEXT_PG_SEARCH, [](const user_ops_t& u) -> unsigned { return u.next_pg_search; }},
        {"UOP_FORWARD_SCAN", UOP_FORWARD_SCAN, [](const user_ops_t& u) -> unsigned { return u.forward_scan; }},
        {"UOP_BACKWARD_SCAN", UOP_BACKWARD_SCAN, [](const user_ops_t& u) -> unsigned { return u.backward_scan; }},
        {"UOP_TITLE_MENU_CALL", UOP_TITLE_MENU_CALL, [](const user_ops_t& u) -> unsigned { return u.title_menu_call; }},
        {"UOP_ROOT_MENU_CALL", UOP_ROOT_MENU_CALL, [](const user_ops_t& u) -> unsigned { return u.root_menu_call; }},
        {"UOP_SUBPIC_MENU_CALL", UOP_SUBPIC_MENU_CALL, [](const user_ops_t& u) -> unsigned { return u.subpic_menu_call; }},
        {"UOP_AUDIO_MENU_CALL", UOP_AUDIO_MENU_CALL, [](const user_ops_t& u) -> unsigned { return u.audio_menu_call; }},
        {"UOP_ANGLE_MENU_CALL", UOP_ANGLE_MENU_CALL, [](const user_ops_t& u) -> unsigned { return u.angle_menu_call; }},
        {"UOP_CHAPTER_MENU_CALL", UOP_CHAPTER_MENU_CALL, [](const user_ops_t& u) -> unsigned { return u.chapter_menu_call; }},
        {"UOP_RESUME", UOP_RESUME, [](const user_ops_t& u) -> unsigned { return u.resume; }},
        {"UOP_BUTTON_SELECT_OR_ACTIVATE", UOP_BUTTON_SELECT_OR_ACTIVATE,
         [](const user_ops_t& u) -> unsigned { return u.button_select_or_activate; }},
        {"UOP_STILL_OFF", UOP_STILL_OFF, [](const user_ops_t& u) -> unsigned { return u.still_off; }},
        {"UOP_PAUSE_ON", UOP_PAUSE_ON, [](const user_ops_t& u) -> unsigned { return u.pause_on; }},
        {"UOP_AUDIO_STREAM_CHANGE", UOP_AUDIO_STREAM_CHANGE,
         [](const user_ops_t& u) -> unsigned { return u.audio_stream_change; }},
        {"UOP_SUBPIC_STREAM_CHANGE", UOP_SUBPIC_STREAM_CHANGE,
         [](const user_ops_t& u) -> unsigned { return u.subpic_stream_change; }},
        {"UOP_ANGLE_CHANGE", UOP_ANGLE_CHANGE, [](const user_ops_t& u) -> unsigned { return u.angle_change; }},
        {"UOP_KARAOKE_AUDIO_PRES_MODE_CHANGE", UOP_KARAOKE_AUDIO_PRES_MODE_CHANGE,
         [](const user_ops_t& u) -> unsigned { return u.karaoke_audio_pres_mode_change; }},
        {"UOP_VIDEO_PRES_MODE_CHANGE", UOP_VIDEO_PRES_MODE_CHANGE,
         [](const user_ops_t& u) -> unsigned { return u.video_pres_mode_change; }},
    };
    // Each row loads the fixture anew, so no bit of an earlier row is left in the chain.
    for (const UopCase& c : cases) {
        SCOPED_TRACE(c.name);
        WithFirstChainAsRead(
            [&](CPGCInfo& pgc) {
                tag_PGC_UOP_CTL control;
                // Splits the constant with its highest byte first, by shifts of 24, 16, 8 and 0. A
                // value of 0x01000000 becomes 01 00 00 00. The loop fills all four bytes, so
                // control needs no initial value.
                for (int i = 0; i < 4; ++i)
                    control.bytes[i] = static_cast<unsigned char>(c.bit >> (24 - 8 * i));
                // Replaces the whole control field, including anything the fixture prohibits
                // there. Otherwise the sum of the fields could be more than 1.
                pgc.SetUserOPCtrl(control);
            },
            [&](const pgc_t& pgc) {
                EXPECT_EQ(c.field(pgc.prohibited_ops), 1u);
                EXPECT_EQ(SetFields(pgc.prohibited_ops), 1u) << "no other operation is prohibited";
            });
    }
}

// One value for the first category byte of a cell. The number of fields is kept apart from the
// check because a value may combine two fields, as the first row does with block mode and block
// type.
struct CellCase {
    const char* name;
    unsigned char byte;
    unsigned fields; // how many of libdvdread's fields of the byte are not 0
    std::function<void(const cell_playback_t&)> check;
};

TEST(NamedBits, EachCellCategoryBitIsTheFieldLibdvdreadNames)
{
    // Block mode is a number of two bits and not a set of flags, so its three values other than 0
    // each get a row. The casts to unsigned give both sides of the comparison the same type.
    const std::vector<CellCase> cases = {
        {"C_CAT_BLOCK_MODE_FIRST | C_CAT_BLOCK_TYPE_ANGLE", C_CAT_BLOCK_MODE_FIRST | C_CAT_BLOCK_TYPE_ANGLE, 2,
         [](const cell_playback_t& c) {
             EXPECT_EQ(c.block_mode, unsigned(BLOCK_MODE_FIRST_CELL));
             EXPECT_EQ(c.block_type, unsigned(BLOCK_TYPE_ANGLE_BLOCK));
         }},
        {"C_CAT_BLOCK_MODE_INSIDE", C_CAT_BLOCK_MODE_INSIDE, 1,
         [](const cell_playback_t& c) { EXPECT_EQ(c.block_mode, unsigned(BLOCK_MODE_IN_BLOCK)); }},
        {"C_CAT_BLOCK_MODE_LAST", C_CAT_BLOCK_MODE_LAST, 1,
         [](const cell_playback_t& c) { EXPECT_EQ(c.block_mode, unsigned(BLOCK_MODE_LAST_CELL)); }},
        {"C_CAT_SEAMLESS", C_CAT_SEAMLESS, 1, [](const cell_playback_t& c) { EXPECT_EQ(c.seamless_play, 1u); }},
        {"C_CAT_INTERLEAVED", C_CAT_INTERLEAVED, 1, [](const cell_playback_t& c) { EXPECT_EQ(c.interleaved, 1u); }},
        {"C_CAT_STC_DISCONTINUITY", C_CAT_STC_DISCONTINUITY, 1,
         [](const cell_playback_t& c) { EXPECT_EQ(c.stc_discontinuity, 1u); }},
        {"C_CAT_SEAMLESS_ANGLE", C_CAT_SEAMLESS_ANGLE, 1, [](const cell_playback_t& c) { EXPECT_EQ(c.seamless_angle, 1u); }},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The byte is assigned and not combined with the old one, so the category bits of the
        // fixture's first cell drop out and only those of the row are counted. The other category
        // bytes stay as loaded.
        WithFirstChainAsRead([&](CPGCInfo& pgc) { pgc.GetCellTable().GetNode(0)->C_CAT[0] = c.byte; },
                             [&](const pgc_t& pgc) {
                                 // pgc_t is packed: its pointer is copied out before use.
                                 const cell_playback_t* cells = pgc.cell_playback;
                                 // Leaves only this lambda when it fails, which is enough to keep
                                 // the null pointer from being used below.
                                 ASSERT_NE(cells, nullptr);
                                 const cell_playback_t& cell = cells[0];
                                 c.check(cell);
                                 // Block mode and block type can hold values above 1, so each
                                 // counts as one field when it is not 0; the other four are single
                                 // bits and are added as they are. BLOCK_MODE_LAST_CELL is 3 and
                                 // still counts as 1, while the first row gives 1 + 1 = 2.
                                 const unsigned set = (cell.block_mode != 0) + (cell.block_type != 0) + cell.seamless_play +
                                                      cell.interleaved + cell.stc_discontinuity + cell.seamless_angle;
                                 EXPECT_EQ(set, c.fields) << "no other field is set";
                             });
    }
}

} // namespace

#endif
