// The navigation packs of real VOB files (dvdauthor's, in tests/data/discs): finding their
// operation bytes, refusing sectors that are no navigation pack, and clearing operations in place
// so that no other byte of the files changes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/platform.h"
#include "disc/nav_pack.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"
#include "zerlin/nav_pack.h"

#ifdef ZERLIN_HAVE_DVDREAD
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
#endif

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

const std::size_t SECTOR = 2048;
// Where dvdauthor, like every DVD, puts the operation bytes: pack header 14 bytes, system header
// 24, the PCI packet header 6 and its substream byte, then 8 bytes of PCI.
const std::size_t DVD_UOP_OFFSET = 53;

std::string MenusDisc(const std::string& file) { return FixturePath("discs/menus/VIDEO_TS/" + file); }

Bytes Sector(const Bytes& file, std::uint32_t sector)
{
    return Bytes(file.begin() + sector * SECTOR, file.begin() + (sector + 1) * SECTOR);
}

CVTSInfo LoadTitleSet(const std::string& path)
{
    CVTSInfo vts;
    EXPECT_TRUE(vts.LoadFromFile(path.c_str(), CVTSInfo::LOAD_ALL));
    return vts;
}

TEST(NavPack, FindsTheOperationBytesOfEveryVobuOfAFixture)
{
    const CVTSInfo vts = LoadTitleSet(MenusDisc("VTS_01_0.IFO"));
    const Bytes vob = ReadFileBytes(MenusDisc("VTS_01_1.VOB"));
    const CVOBUAddrMap& map = vts.GetVOBUAddrMap();
    ASSERT_GT(map.GetCount(), 1);
    for (int i = 0; i < map.GetCount(); ++i) {
        SCOPED_TRACE("VOBU " + std::to_string(i));
        const Bytes sector = Sector(vob, *map.GetNode(i));
        std::size_t offset = 0;
        EXPECT_EQ(FindNavPackUOP(sector.data(), offset), nullptr);
        EXPECT_EQ(offset, DVD_UOP_OFFSET);
    }
    // The sector after the first navigation pack carries video: no system header there.
    std::size_t offset = 0;
    const Bytes video = Sector(vob, *map.GetNode(0) + 1);
    EXPECT_STREQ(FindNavPackUOP(video.data(), offset), "no system header");
}

TEST(NavPack, RefusesSectorsThatAreNoNavigationPack)
{
    const Bytes vob = ReadFileBytes(MenusDisc("VTS_01_1.VOB"));
    const Bytes nav = Sector(vob, 0);
    struct Case {
        const char* name;
        std::vector<Change> changes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no start code", {{0x03, {0xBB}}}, "no pack header"},
        {"an MPEG-1 pack header", {{0x04, {0x21}}}, "no pack header"},
        {"the system header replaced", {{0x11, {0xBE}}}, "no system header"},
        {"a system header length that passes the PCI packet", {{0x12, {0x00, 0x13}}}, "no private stream 2"},
        {"a padding stream in place of the PCI packet", {{0x29, {0xBE}}}, "no private stream 2"},
        {"the DSI substream first", {{0x2C, {0x01}}}, "no PCI substream"},
        {"a PCI packet too short for the operation bytes", {{0x2A, {0x00, 0x0C}}}, "no PCI substream"},
        {"a PCI packet longer than the sector", {{0x2A, {0x07, 0xF0}}}, "no PCI substream"},
        {"a system header length past the sector", {{0x12, {0xFF, 0xFF}}}, "no private stream 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes sector = nav;
        ApplyChanges(sector, c.changes);
        std::size_t offset = 0;
        const char* reason = FindNavPackUOP(sector.data(), offset);
        ASSERT_NE(reason, nullptr);
        EXPECT_STREQ(reason, c.reason);
    }
}

TEST(NavPack, FollowsPackStuffingToTheSystemHeader)
{
    const Bytes vob = ReadFileBytes(MenusDisc("VTS_01_1.VOB"));
    const Bytes nav = Sector(vob, 0);
    // Two stuffing bytes after the pack header move everything behind it by two bytes.
    Bytes sector(nav.begin(), nav.begin() + 14);
    sector[13] = static_cast<unsigned char>((sector[13] & 0xF8) | 2);
    sector.push_back(0xFF);
    sector.push_back(0xFF);
    sector.insert(sector.end(), nav.begin() + 14, nav.end() - 2);
    ASSERT_EQ(sector.size(), SECTOR);
    std::size_t offset = 0;
    EXPECT_EQ(FindNavPackUOP(sector.data(), offset), nullptr);
    EXPECT_EQ(offset, DVD_UOP_OFFSET + 2);
}

TEST(UserOperations, NamesRoundTripAndUnknownNamesGiveNoBit)
{
    for (int bit = 0; bit < UOP_COUNT; ++bit) {
        SCOPED_TRACE(bit);
        ASSERT_NE(GetUserOperationName(bit), nullptr);
        EXPECT_EQ(FindUserOperation(GetUserOperationName(bit)), 1u << bit);
    }
    EXPECT_EQ(GetUserOperationName(-1), nullptr);
    EXPECT_EQ(GetUserOperationName(UOP_COUNT), nullptr);
    EXPECT_EQ(FindUserOperation("fast_forward"), 0u);
    EXPECT_EQ(FindUserOperation(nullptr), 0u);
    EXPECT_EQ(UOP_ALL, 0x01FFFFFFu);
    const tag_PGC_UOP_CTL control = MakeUserOperations(UOP_FORWARD_SCAN | UOP_VIDEO_PRES_MODE_CHANGE);
    const unsigned char expected[4] = {0x01, 0x00, 0x01, 0x00};
    EXPECT_EQ(std::memcmp(control.bytes, expected, 4), 0);
    EXPECT_EQ(GetUserOperations(control), UOP_FORWARD_SCAN | UOP_VIDEO_PRES_MODE_CHANGE);
}

#ifdef ZERLIN_HAVE_DVDREAD
// libdvdread decodes the operation bytes at the offset found into the field of the same name.
TEST(UserOperations, EachNamedBitIsTheFieldOfThatNameForLibdvdread)
{
    struct Field {
        const char* name;
        unsigned (*get)(const user_ops_t&);
    };
#define ZERLIN_FIELD(f)                                                                                                          \
    {                                                                                                                            \
#f, [](const user_ops_t& u) { return unsigned(u.f); }                                                                    \
    }
    const std::vector<Field> fields = {
        ZERLIN_FIELD(title_or_time_play),
        ZERLIN_FIELD(chapter_search_or_play),
        ZERLIN_FIELD(title_play),
        ZERLIN_FIELD(stop),
        ZERLIN_FIELD(go_up),
        ZERLIN_FIELD(time_or_chapter_search),
        ZERLIN_FIELD(prev_or_top_pg_search),
        ZERLIN_FIELD(next_pg_search),
        ZERLIN_FIELD(forward_scan),
        ZERLIN_FIELD(backward_scan),
        ZERLIN_FIELD(title_menu_call),
        ZERLIN_FIELD(root_menu_call),
        ZERLIN_FIELD(subpic_menu_call),
        ZERLIN_FIELD(audio_menu_call),
        ZERLIN_FIELD(angle_menu_call),
        ZERLIN_FIELD(chapter_menu_call),
        ZERLIN_FIELD(resume),
        ZERLIN_FIELD(button_select_or_activate),
        ZERLIN_FIELD(still_off),
        ZERLIN_FIELD(pause_on),
        ZERLIN_FIELD(audio_stream_change),
        ZERLIN_FIELD(subpic_stream_change),
        ZERLIN_FIELD(angle_change),
        ZERLIN_FIELD(karaoke_audio_pres_mode_change),
        ZERLIN_FIELD(video_pres_mode_change),
    };
#undef ZERLIN_FIELD
    ASSERT_EQ(fields.size(), std::size_t(UOP_COUNT));
    const Bytes vob = ReadFileBytes(MenusDisc("VTS_01_1.VOB"));
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        const std::uint32_t bit = FindUserOperation(field.name);
        ASSERT_NE(bit, 0u);
        Bytes sector = Sector(vob, 0);
        std::size_t offset = 0;
        ASSERT_EQ(FindNavPackUOP(sector.data(), offset), nullptr);
        std::memcpy(sector.data() + offset, MakeUserOperations(bit).bytes, 4);
        pci_t pci;
        navRead_PCI(&pci, sector.data() + 0x2D);
        EXPECT_EQ(field.get(pci.pci_gi.vobu_uop_ctl), 1u);
        for (const Field& other : fields) {
            if (other.name != field.name) {
                EXPECT_EQ(other.get(pci.pci_gi.vobu_uop_ctl), 0u) << other.name;
            }
        }
    }
}
#endif

// A copy of the menus disc whose navigation packs all forbid every operation, as a commercial
// disc's may.
class NavPackEditTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB"})
            fs::copy_file(MenusDisc(name), Path(name));
        m_Vts = LoadTitleSet(Path("VTS_01_0.IFO"));
        Bytes vob = ReadFileBytes(Path("VTS_01_1.VOB"));
        const CVOBUAddrMap& map = m_Vts.GetVOBUAddrMap();
        for (int i = 0; i < map.GetCount(); ++i)
            PutBE32(vob, *map.GetNode(i) * SECTOR + DVD_UOP_OFFSET, UOP_ALL);
        WriteFileBytes(Path("VTS_01_1.VOB"), vob);
        m_Before = vob;
    }
    std::vector<std::string> TitleFiles() const { return {Path("VTS_01_1.VOB")}; }

    CVTSInfo m_Vts;
    Bytes m_Before;
};

TEST_F(NavPackEditTest, ClearsOnlyTheOperationBytesOfEveryNavigationPack)
{
    struct Case {
        std::uint32_t mask;
        std::uint32_t after;
    };
    for (const Case& c :
         std::vector<Case>{{UOP_FORWARD_SCAN | UOP_STOP, UOP_ALL & ~(UOP_FORWARD_SCAN | UOP_STOP)}, {UOP_ALL, 0}}) {
        SCOPED_TRACE(c.mask);
        WriteFileBytes(Path("VTS_01_1.VOB"), m_Before);
        CNavPackEdit edit;
        ASSERT_TRUE(edit.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), TitleFiles(), c.mask, true));
        EXPECT_TRUE(edit.GetFindings().empty());
        EXPECT_EQ(edit.GetPackCount(), m_Vts.GetVOBUAddrMap().GetCount());
        EXPECT_EQ(edit.GetChangeCount(), m_Vts.GetVOBUAddrMap().GetCount());
        ASSERT_TRUE(edit.Apply());

        Bytes expected = m_Before;
        for (int i = 0; i < m_Vts.GetVOBUAddrMap().GetCount(); ++i)
            PutBE32(expected, *m_Vts.GetVOBUAddrMap().GetNode(i) * SECTOR + DVD_UOP_OFFSET, c.after);
        const Bytes after = ReadFileBytes(Path("VTS_01_1.VOB"));
        ASSERT_EQ(after.size(), m_Before.size());
        std::size_t changed = 0;
        for (std::size_t b = 0; b < after.size(); ++b)
            changed += after[b] != m_Before[b];
        EXPECT_GT(changed, 0u);
        EXPECT_TRUE(after == expected);
    }
}

TEST_F(NavPackEditTest, APlanWithoutWritingChangesNothingAndASecondPlanFindsNothingToDo)
{
    CNavPackEdit dryRun;
    ASSERT_TRUE(dryRun.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), TitleFiles(), UOP_ALL, false));
    EXPECT_GT(dryRun.GetChangeCount(), 0);
    DebugCapture capture;
    EXPECT_FALSE(dryRun.Apply());
    EXPECT_TRUE(ReadFileBytes(Path("VTS_01_1.VOB")) == m_Before);

    CNavPackEdit edit;
    ASSERT_TRUE(edit.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), TitleFiles(), UOP_ALL, true));
    ASSERT_TRUE(edit.Apply());
    CNavPackEdit again;
    ASSERT_TRUE(again.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), TitleFiles(), UOP_ALL, true));
    EXPECT_EQ(again.GetChangeCount(), 0);
    EXPECT_EQ(again.GetPackCount(), m_Vts.GetVOBUAddrMap().GetCount());
}

TEST_F(NavPackEditTest, ASectorThatIsNoNavigationPackIsReportedAndLeftAlone)
{
    // Hand damage: the second VOBU's system header start code is gone.
    const std::uint32_t damaged = *m_Vts.GetVOBUAddrMap().GetNode(1);
    Bytes vob = m_Before;
    vob[damaged * SECTOR + 0x11] = 0x00;
    WriteFileBytes(Path("VTS_01_1.VOB"), vob);

    CNavPackEdit edit;
    ASSERT_TRUE(edit.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), TitleFiles(), UOP_ALL, true));
    ASSERT_EQ(edit.GetFindings().size(), 1u);
    EXPECT_EQ(edit.GetFindings()[0], "VTS_01_1.VOB sector " + std::to_string(damaged) +
                                         " (VOBU 2 of VTS_01 titles): not a navigation pack, no system header; "
                                         "left as it is");
    EXPECT_EQ(edit.GetPackCount(), m_Vts.GetVOBUAddrMap().GetCount() - 1);
    ASSERT_TRUE(edit.Apply());

    const Bytes after = ReadFileBytes(Path("VTS_01_1.VOB"));
    EXPECT_TRUE(Sector(after, damaged) == Sector(vob, damaged));
    EXPECT_EQ(after[*m_Vts.GetVOBUAddrMap().GetNode(0) * SECTOR + DVD_UOP_OFFSET], 0);
}

TEST_F(NavPackEditTest, AVobShorterThanItsMapIsRefusedBeforeAnythingIsWritten)
{
    const std::uint32_t last = *m_Vts.GetVOBUAddrMap().GetNode(m_Vts.GetVOBUAddrMap().GetCount() - 1);
    const Bytes cut(m_Before.begin(), m_Before.begin() + last * SECTOR);
    WriteFileBytes(Path("VTS_01_1.VOB"), cut);

    DebugCapture capture;
    CNavPackEdit edit;
    EXPECT_FALSE(edit.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), TitleFiles(), UOP_ALL, true));
    EXPECT_EQ(capture.Get(),
              DebugCapture::Report("VTS_01_1.VOB: the VOBU address map of VTS_01 titles names sector " + std::to_string(last) +
                                   ", but its VOB files hold " + std::to_string(last) + " sectors"));
    EXPECT_EQ(edit.GetChangeCount(), 0);
    EXPECT_TRUE(edit.Apply());
    EXPECT_TRUE(ReadFileBytes(Path("VTS_01_1.VOB")) == cut);
}

// A disk that takes the first patch and fails the rest, as a disk that fills up or goes away.
class FailingWrites : public CSystemCalls {
public:
#ifdef _WIN32
    BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written) override
    {
        if (m_Writes++ >= 1) {
            ::SetLastError(ERROR_IO_DEVICE);
            return FALSE;
        }
        return CSystemCalls::WriteFile(file, buffer, count, written);
    }
#else
    // Patches in place are positioned writes.
    ssize_t Pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override
    {
        if (m_Writes++ >= 1) {
            errno = EIO;
            return -1;
        }
        return CSystemCalls::Pwrite(fd, buffer, count, offset);
    }
#endif

private:
    int m_Writes = 0;
};

TEST_F(NavPackEditTest, AWriteThatFailsIsReported)
{
    CNavPackEdit edit;
    ASSERT_TRUE(edit.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), TitleFiles(), UOP_ALL, true));
    ASSERT_GE(edit.GetChangeCount(), 2);
    FailingWrites disk;
    SetSystemCallsForTesting(&disk);
    bool applied = true;
    {
        DebugCapture capture;
        applied = edit.Apply();
        EXPECT_EQ(capture.Get(), DebugCapture::Report("VTS_01_1.VOB: cannot write the navigation packs"));
    }
    SetSystemCallsForTesting(nullptr);
    EXPECT_FALSE(applied);
    // The first pack was written; the packs after the failure are as they were.
    const Bytes after = ReadFileBytes(Path("VTS_01_1.VOB"));
    const CVOBUAddrMap& map = m_Vts.GetVOBUAddrMap();
    EXPECT_EQ(after[*map.GetNode(0) * SECTOR + DVD_UOP_OFFSET + 1], 0x00);
    for (int i = 1; i < map.GetCount(); ++i)
        EXPECT_EQ(after[*map.GetNode(i) * SECTOR + DVD_UOP_OFFSET + 1], 0xFF) << i;
}

TEST_F(NavPackEditTest, AMissingVobIsRefused)
{
    fs::remove(Path("VTS_01_1.VOB"));
    DebugCapture capture;
    CNavPackEdit edit;
    EXPECT_FALSE(edit.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), TitleFiles(), UOP_ALL, false));
    EXPECT_EQ(capture.Get(), DebugCapture::Report("VTS_01_1.VOB: cannot open the video objects of VTS_01 titles"));
}

TEST_F(NavPackEditTest, ASetSpreadOverTwoFilesIsOneRunOfSectors)
{
    // The same video objects cut into two files after the first VOBU's sectors.
    const std::uint32_t second = *m_Vts.GetVOBUAddrMap().GetNode(1);
    WriteFileBytes(Path("A.VOB"), Bytes(m_Before.begin(), m_Before.begin() + second * SECTOR));
    WriteFileBytes(Path("B.VOB"), Bytes(m_Before.begin() + second * SECTOR, m_Before.end()));
    CNavPackEdit edit;
    ASSERT_TRUE(edit.PlanSet("VTS_01 titles", m_Vts.GetVOBUAddrMap(), {Path("A.VOB"), Path("B.VOB")}, UOP_ALL, true));
    EXPECT_TRUE(edit.GetFindings().empty());
    ASSERT_TRUE(edit.Apply());
    Bytes joined = ReadFileBytes(Path("A.VOB"));
    const Bytes b = ReadFileBytes(Path("B.VOB"));
    EXPECT_EQ(b[DVD_UOP_OFFSET], 0);
    joined.insert(joined.end(), b.begin(), b.end());
    Bytes expected = m_Before;
    for (int i = 0; i < m_Vts.GetVOBUAddrMap().GetCount(); ++i)
        PutBE32(expected, *m_Vts.GetVOBUAddrMap().GetNode(i) * SECTOR + DVD_UOP_OFFSET, 0);
    EXPECT_TRUE(joined == expected);
}

} // namespace
