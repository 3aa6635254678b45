// The presentation control information of navigation packs: parsed from dvdauthor's packs as
// libdvdread reads them, written back byte for byte, button bits in both directions, and the
// damaged packs and highlights that are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "zerlin/buttons.h"
#include "zerlin/maps.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

#ifdef ZERLIN_HAVE_DVDREAD
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
#endif

namespace {

using namespace ZERLIN;

const std::size_t SECTOR = 2048;
// Pack header 14 bytes, system header 24, the PCI packet header 6 and its substream byte.
const std::size_t DVD_PCI_OFFSET = 45;

std::string ButtonsDisc(const std::string& file) { return FixturePath("discs/buttons/VIDEO_TS/" + file); }

// The file must hold the whole sector, as nothing is checked here. Sector 3 gives bytes 6144 up
// to, but not including, 8192.
Bytes Sector(const Bytes& file, std::uint32_t sector)
{
    return Bytes(file.begin() + sector * SECTOR, file.begin() + (sector + 1) * SECTOR);
}

// The navigation pack sectors of one VOB set of the buttons fixture, as its map names them.
std::vector<Bytes> NavPacks(const std::string& vob, const CVOBUAddrMap& map)
{
    // Reads the VOB once and cuts all packs out of it.
    const Bytes bytes = ReadFileBytes(ButtonsDisc(vob));
    std::vector<Bytes> packs;
    for (int i = 0; i < map.GetCount(); ++i)
        packs.push_back(Sector(bytes, *map.GetNode(i)));
    return packs;
}

// Collects the packs of the manager's menu, the title set's menu and the titles, in that order, so
// a pack number in a trace can be followed back to its VOB.
std::vector<Bytes> AllNavPacks()
{
    CVMGInfo vmg;
    CVTSInfo vts;
    EXPECT_TRUE(vmg.LoadFromFile(ButtonsDisc("VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    EXPECT_TRUE(vts.LoadFromFile(ButtonsDisc("VTS_01_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
    std::vector<Bytes> packs = NavPacks("VIDEO_TS.VOB", vmg.GetMenuVOBUAddrMap());
    for (const Bytes& pack : NavPacks("VTS_01_0.VOB", vts.GetMenuVOBUAddrMap()))
        packs.push_back(pack);
    for (const Bytes& pack : NavPacks("VTS_01_1.VOB", vts.GetVOBUAddrMap()))
        packs.push_back(pack);
    return packs;
}

// Parses each pack and compares the output of GetData with the same bytes of the sector, so a
// field that is dropped, moved or left in the wrong byte order shows up.
TEST(PCIInfo, WritesBackEveryPackOfTheFixtureByteForByte)
{
    const std::vector<Bytes> packs = AllNavPacks();
    // Guards against maps that name too few packs, with which the loop would prove little.
    ASSERT_GE(packs.size(), 6u);
    int withButtons = 0;
    for (std::size_t k = 0; k < packs.size(); ++k) {
        SCOPED_TRACE("pack " + std::to_string(k));
        CPCIInfo pci;
        std::size_t offset = 0;
        // ParseSector returns null on success and otherwise the reason as text. The offset it
        // fills in is where the PCI starts in the sector.
        ASSERT_EQ(pci.ParseSector(packs[k].data(), offset), nullptr);
        EXPECT_EQ(offset, DVD_PCI_OFFSET);
        // Three bytes more than needed, filled with a marker: a larger buffer is accepted, and the
        // check of the byte after the record shows that GetData does not write past it.
        Bytes out(CPCIInfo::PCI_SIZE + 3, 0xEE);
        ASSERT_TRUE(pci.GetData(out.data(), out.size()));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + CPCIInfo::PCI_SIZE),
                  Bytes(packs[k].begin() + offset, packs[k].begin() + offset + CPCIInfo::PCI_SIZE));
        EXPECT_EQ(out[CPCIInfo::PCI_SIZE], 0xEE);
        // A buffer one byte too small is refused instead of being filled in part.
        EXPECT_FALSE(pci.GetData(out.data(), CPCIInfo::PCI_SIZE - 1));
        if (pci.GetButtonCount() > 0)
            ++withButtons;
    }
    // Three cells of the fixture have buttons, each with at least one pack. This shows that the
    // round trip also covered filled button tables.
    EXPECT_GE(withButtons, 3);
}

// Random bytes also set reserved bits and impossible values. Parse checks only the size, so all of
// them must come back unchanged.
TEST(PCIInfo, RandomRecordsRoundTrip)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const Bytes in = RandomBytes(CPCIInfo::PCI_SIZE, seed);
        CPCIInfo pci;
        ASSERT_TRUE(pci.Parse(in.data(), in.size()));
        // Spot checks of the byte order: the record starts with the pack's sector number, and the
        // button mode is a 16 bit value at 96 + 14 = 110, both big endian. A swap made both ways
        // would pass the round trip but fail here.
        EXPECT_EQ(pci.GetPCI().PCI_GI.NV_PCK_LBN, LoadBE32(in.data()));
        EXPECT_EQ(pci.GetHL_GI().BTN_MD, LoadBE16(in.data() + 0x60 + 14));
        Bytes out(CPCIInfo::PCI_SIZE);
        ASSERT_TRUE(pci.GetData(out.data(), out.size()));
        EXPECT_EQ(out, in);
    }
    CPCIInfo pci;
    // One byte short of a record: Parse refuses it and leaves the object at its zero values
    // instead of filling it halfway.
    const Bytes shortData(CPCIInfo::PCI_SIZE - 1, 0x11);
    EXPECT_FALSE(pci.Parse(shortData.data(), shortData.size()));
    EXPECT_EQ(pci.GetPCI().PCI_GI.NV_PCK_LBN, 0u);
}

// Checks that the getters unpack known bytes and that the setters pack the same values into the
// same bytes.
TEST(PCIInfo, ButtonBitsBothWays)
{
    struct Case {
        const char* name;
        // The first ten bytes of a button: six for colour, rectangle and auto action, then one for
        // each neighbour.
        unsigned char bytes[10];
        tag_BUTTON_POSITION position;
        int neighbours[4];
    };
    // In the first case 0x42 0x80 0x8C holds colour 0x42 >> 6 = 1, start (0x02 << 4) | (0x80 >> 4)
    // = 40 and end ((0x80 & 3) << 8) | 0x8C = 140. The next three bytes hold auto action, vertical
    // start and vertical end in the same way.
    const std::vector<Case> cases = {
        // A button as dvdauthor writes one.
        {"a menu button", {0x42, 0x80, 0x8C, 0x02, 0x80, 0x50, 0x01, 0x02, 0x01, 0x03}, {1, 40, 140, 40, 80, 0}, {1, 2, 1, 3}},
        {"every bit set",
         {0xFF, 0xF3, 0xFF, 0xFF, 0xF3, 0xFF, 0x3F, 0x3F, 0x3F, 0x3F},
         {3, 1023, 1023, 1023, 1023, 3},
         {63, 63, 63, 63}},
        {"auto action, far corner",
         {0x3F, 0xF0, 0x00, 0x40, 0x01, 0x2C, 0x24, 0x00, 0x05, 0x10},
         {0, 1023, 0, 0, 300, 1},
         {36, 0, 5, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tag_BTNIT button = {};
        // Fills only the bytes before the command, which stays zero.
        std::memcpy(&button, c.bytes, sizeof c.bytes);
        const tag_BUTTON_POSITION position = GetButtonPosition(button);
        EXPECT_EQ(position.color, c.position.color);
        EXPECT_EQ(position.xStart, c.position.xStart);
        EXPECT_EQ(position.xEnd, c.position.xEnd);
        EXPECT_EQ(position.yStart, c.position.yStart);
        EXPECT_EQ(position.yEnd, c.position.yEnd);
        EXPECT_EQ(position.autoAction, c.position.autoAction);
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(GetButtonNeighbour(button, static_cast<tag_BUTTON_DIRECTION>(d)), c.neighbours[d]);

        // Starts from zero, so each bit found in the comparison was put there by the setters.
        tag_BTNIT written = {};
        SetButtonPosition(written, c.position);
        for (int d = 0; d < 4; ++d)
            SetButtonNeighbour(written, static_cast<tag_BUTTON_DIRECTION>(d), c.neighbours[d]);
        // Reserved bits are left as they were (zero here, set in the second case).
        tag_BTNIT expected = button;
        if (std::string(c.name) == "every bit set") {
            expected.BTN_POSI[1] &= 0xF3;
            expected.BTN_POSI[4] &= 0xF3;
        }
        // Compares the bytes before the command, which the two setters do not touch.
        EXPECT_EQ(std::memcmp(&written, &expected, offsetof(tag_BTNIT, BTN_CMD)), 0);
    }
    // A neighbour keeps the two reserved bits of its byte.
    tag_BTNIT button = {};
    button.AJBTN_POSI[BUTTON_LEFT] = 0xC0;
    // 70 does not fit in six bits and is cut to 70 & 0x3F = 6, so the byte becomes 0xC6. The
    // overflow must not reach the two reserved bits.
    SetButtonNeighbour(button, BUTTON_LEFT, 70);
    EXPECT_EQ(button.AJBTN_POSI[BUTTON_LEFT], 0xC0 | (70 & 0x3F));
}

// The table of 36 buttons is shared out evenly among the groups. GetButton takes a button number
// counted from 1 and a group counted from 0, with group 0 as the default.
TEST(PCIInfo, ButtonsOfGroups)
{
    CPCIInfo pci;
    struct Case {
        std::uint16_t mode;
        int groups;
        int room;
    };
    // The group count sits in bits 12 and 13 of the mode, and 0 counts as one group. The room is
    // 36 divided by the groups, so 0x3000 gives 3 groups of 12.
    const std::vector<Case> cases = {{0x0000, 1, 36}, {0x1000, 1, 36}, {0x2000, 2, 18}, {0x3000, 3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        pci.GetHL_GI().BTN_MD = c.mode;
        EXPECT_EQ(pci.GetButtonGroupCount(), c.groups);
        // The last button of the last group is always the last entry of the table: for 3 groups, 2
        // * 12 + 12 - 1 = 35.
        EXPECT_EQ(pci.GetButton(c.room, c.groups - 1), &pci.GetPCI().HLI.BTNIT[35]);
        // Null although the table goes on when there are several groups, since the next entry
        // belongs to the next group.
        EXPECT_EQ(pci.GetButton(c.room + 1), nullptr);
        EXPECT_EQ(pci.GetButton(1, c.groups), nullptr);
        EXPECT_EQ(pci.GetButton(0), nullptr);
        // The second group starts right after the room of the first, at entry 12 for 3 groups.
        // With one group there is no group 1.
        EXPECT_EQ(pci.GetButton(1, 1), c.groups > 1 ? &pci.GetPCI().HLI.BTNIT[c.room] : nullptr);
    }
}

// A menu pack of the fixture with one field changed: refused by the pack checks, or a highlight
// whose buttons cannot be used.
TEST(PCIInfo, DamagedPacksAndHighlights)
{
    CVMGInfo vmg;
    ASSERT_TRUE(vmg.LoadFromFile(ButtonsDisc("VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    // The first pack of the manager's menu, which has 3 buttons in one group. The at() throws if
    // the map is empty.
    const Bytes nav = NavPacks("VIDEO_TS.VOB", vmg.GetMenuVOBUAddrMap()).at(0);
    // 45 + 96 = 141 in the sector, which puts button 1 at 187.
    const std::size_t hli = DVD_PCI_OFFSET + 0x60;
    const std::size_t button1 = hli + 46;
    struct Case {
        const char* name;
        std::vector<Change> changes;
        const char* packReason;     // null: the pack parses
        const char* highlightError; // start of the first highlight error, null for none
    };
    // Counts are measured against the room of a group: 40 exceeds 36, and 13 exceeds the 12 that
    // three groups leave. Neighbours and forced buttons are measured against the count of 3. In
    // the last case the status is zero, so there is no highlight and its bad count is not an
    // error.
    const std::vector<Case> cases = {
        {"as dvdauthor wrote it", {}, nullptr, nullptr},
        {"wrong stream id", {{0x29, {0xBE}}}, "no private stream 2", nullptr},
        {"short packet", {{0x2A, {0x03, 0xC0}}}, "short PCI packet", nullptr},
        {"no pack header", {{0x00, {0x01}}}, "no pack header", nullptr},
        {"button count 40", {{hli + 17, {40}}}, nullptr, "40 buttons in 1 group(s)"},
        {"13 buttons in 3 groups", {{hli + 14, {0x30}}, {hli + 17, {13}}}, nullptr, "13 buttons in 3 group(s)"},
        {"neighbour 37", {{button1 + 6 + BUTTON_DOWN, {37}}}, nullptr, "button 1: down neighbour 37 of 3 buttons"},
        {"neighbour 4 of 3", {{button1 + 6 + BUTTON_UP, {4}}}, nullptr, "button 1: up neighbour 4 of 3 buttons"},
        {"forced select 5", {{hli + 20, {5}}}, nullptr, "forced selected button 5 of 3 buttons"},
        {"forced activate 9", {{hli + 21, {9}}}, nullptr, "forced activated button 9 of 3 buttons"},
        {"no highlight, bad count", {{hli + 1, {0x00}}, {hli + 17, {40}}}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the changes do not add up.
        Bytes sector = nav;
        ApplyChanges(sector, c.changes);
        CPCIInfo pci;
        const char* reason = pci.ParseSector(sector.data());
        if (c.packReason) {
            ASSERT_NE(reason, nullptr);
            EXPECT_STREQ(reason, c.packReason);
            // A refused pack leaves the object without buttons, so a caller cannot pick up half a
            // highlight.
            EXPECT_EQ(pci.GetButtonCount(), 0);
            // There is no highlight to check after a refused pack.
            continue;
        }
        ASSERT_EQ(reason, nullptr);
        const std::vector<std::string> errors = pci.FindHighlightErrors();
        if (c.highlightError == nullptr) {
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            ASSERT_FALSE(errors.empty());
            // rfind with position 0 matches only at the start, so the case names the beginning of
            // the first error and leaves the rest of the text open.
            EXPECT_EQ(errors.front().rfind(c.highlightError, 0), 0u) << errors.front();
        }
    }
}

// Starts from two equal records and changes one thing at a time, so each result can be traced to
// one field.
TEST(PCIInfo, SameHighlightIgnoresTheStatusAndOptionallyTheCommands)
{
    const Bytes in = RandomBytes(CPCIInfo::PCI_SIZE, 7);
    CPCIInfo a;
    ASSERT_TRUE(a.Parse(in.data(), in.size()));
    CPCIInfo b = a;
    // The status and the pack's sector number differ between packs that repeat one highlight, so
    // neither may count as a difference.
    b.GetHL_GI().HLI_SS ^= 0x03;
    b.GetPCI().PCI_GI.NV_PCK_LBN += 1;
    EXPECT_TRUE(a.SameHighlight(b));
    // The last byte of the last button, to show that the comparison covers the whole table.
    b.GetPCI().HLI.BTNIT[35].BTN_CMD.bytes[7] ^= 1;
    EXPECT_FALSE(a.SameHighlight(b));
    // With false the commands are left out, which is the comparison that highlight status 3 calls
    // for.
    EXPECT_TRUE(a.SameHighlight(b, false));
    // The commands of b still differ here, so the result shows that a neighbour counts even when
    // commands are ignored.
    b.GetPCI().HLI.BTNIT[35].AJBTN_POSI[3] ^= 1;
    EXPECT_FALSE(a.SameHighlight(b, false));
    // A new copy of a, since b already differs; only the colour table is changed in it.
    CPCIInfo c = a;
    c.GetPCI().HLI.BTN_COLIT.BTN_COLI[2][1] ^= 1;
    EXPECT_FALSE(a.SameHighlight(c, false));
}

#ifdef ZERLIN_HAVE_DVDREAD
// Every field of the highlight as libdvdread's own reader decodes the same packs.
TEST(PCIInfo, FieldsAgreeWithLibdvdread)
{
    const std::vector<Bytes> packs = AllNavPacks();
    for (std::size_t k = 0; k < packs.size(); ++k) {
        SCOPED_TRACE("pack " + std::to_string(k));
        // A copy that can be written to, because navRead_PCI takes a pointer to non-const data.
        Bytes sector = packs[k];
        CPCIInfo pci;
        ASSERT_EQ(pci.ParseSector(sector.data()), nullptr);
        pci_t theirs;
        // libdvdread expects the start of the PCI itself, not the start of the sector.
        navRead_PCI(&theirs, sector.data() + DVD_PCI_OFFSET);
        const tag_PCI& ours = pci.GetPCI();
        EXPECT_EQ(ours.PCI_GI.NV_PCK_LBN, theirs.pci_gi.nv_pck_lbn);
        EXPECT_EQ(ours.PCI_GI.VOBU_S_PTM, theirs.pci_gi.vobu_s_ptm);
        EXPECT_EQ(ours.PCI_GI.VOBU_E_PTM, theirs.pci_gi.vobu_e_ptm);
        const hl_gi_t& gi = theirs.hli.hl_gi;
        EXPECT_EQ(pci.GetHighlightStatus(), int(gi.hli_ss));
        EXPECT_EQ(ours.HLI.HL_GI.HLI_S_PTM, gi.hli_s_ptm);
        EXPECT_EQ(ours.HLI.HL_GI.HLI_E_PTM, gi.hli_e_ptm);
        EXPECT_EQ(ours.HLI.HL_GI.BTN_SL_E_PTM, gi.btn_se_e_ptm);
        // Our mode is kept as the raw 16 bits, so the group count is cut out of it to match the
        // library's bit field.
        EXPECT_EQ((ours.HLI.HL_GI.BTN_MD >> 12) & 3, int(gi.btngr_ns));
        EXPECT_EQ(pci.GetButtonCount(), int(gi.btn_ns));
        EXPECT_EQ(ours.HLI.HL_GI.NSL_BTN_Ns, gi.nsl_btn_ns);
        EXPECT_EQ(ours.HLI.HL_GI.FOSL_BTNN, gi.fosl_btnn);
        EXPECT_EQ(ours.HLI.HL_GI.FOAC_BTNN, gi.foac_btnn);
        for (int s = 0; s < 3; ++s) {
            for (int m = 0; m < 2; ++m)
                EXPECT_EQ(ours.HLI.BTN_COLIT.BTN_COLI[s][m], theirs.hli.btn_colit.btn_coli[s][m]);
        }
        // Goes through all 36 entries, also those past the button count. This needs packs with one
        // group, because with more GetButton returns null above 18 or 12.
        for (int b = 1; b <= MAX_BUTTONS; ++b) {
            SCOPED_TRACE("button " + std::to_string(b));
            const tag_BTNIT& button = *pci.GetButton(b);
            const btni_t& other = theirs.hli.btnit[b - 1];
            const tag_BUTTON_POSITION position = GetButtonPosition(button);
            EXPECT_EQ(position.color, int(other.btn_coln));
            EXPECT_EQ(position.xStart, int(other.x_start));
            EXPECT_EQ(position.xEnd, int(other.x_end));
            EXPECT_EQ(position.yStart, int(other.y_start));
            EXPECT_EQ(position.yEnd, int(other.y_end));
            EXPECT_EQ(position.autoAction, int(other.auto_action_mode));
            EXPECT_EQ(GetButtonNeighbour(button, BUTTON_UP), int(other.up));
            EXPECT_EQ(GetButtonNeighbour(button, BUTTON_DOWN), int(other.down));
            EXPECT_EQ(GetButtonNeighbour(button, BUTTON_LEFT), int(other.left));
            EXPECT_EQ(GetButtonNeighbour(button, BUTTON_RIGHT), int(other.right));
            EXPECT_EQ(std::memcmp(button.BTN_CMD.bytes, other.cmd.bytes, 8), 0);
        }
    }
}
#endif

} // namespace
