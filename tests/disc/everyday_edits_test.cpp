// The everyday edits on the commands of a chain, on the file objects and on whole fixture discs:
// what each changes in the bytes of the files, what libdvdread reads from the result, what
// libdvdnav plays, and that an edit of something that does not exist changes nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/platform.h"
#include "disc/disc_edits.h"
#include "disc/disc_test_support.h"
#include "disc/prohibited_disc.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "zerlin/zerlin.h"
#include "zerlin/nav_pack.h"

#ifdef ZERLIN_HAVE_DVDREAD
#include "interop/dvdread_reader.h"
#endif
#include "interop/dvdnav_player.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

const std::size_t SECTOR = 2048;

using Word = std::vector<unsigned char>;

Word Bytes8(const CDVDCommand& command)
{
    const tag_NV_CMD& w = command.GetCommand();
    return Word(w.bytes, w.bytes + 8);
}

CDVDCommand FromBytes(const Word& bytes)
{
    tag_NV_CMD word;
    std::memcpy(word.bytes, bytes.data(), 8);
    return CDVDCommand(word);
}

std::vector<Word> PreCommands(const CPGCInfo& chain)
{
    std::vector<Word> words;
    for (int i = 0; i < chain.GetCmdTable().GetPreCmdCount(); ++i)
        words.push_back(Bytes8(*chain.GetCmdTable().GetNode(PGC_CMD_PRE, i)));
    return words;
}

const Word NOP = {0, 0, 0, 0, 0, 0, 0, 0};

TEST(SetStreamsCommand, PutsOneSetSTNInFrontOrChangesTheOneThere)
{
    struct Case {
        const char* name;
        std::vector<Word> pre;
        int audio;
        int subpicture;
        std::vector<Word> expected;
    };
    const std::vector<Case> cases = {
        {"no pre-commands, sub-pictures off", {}, 0, -1, {{0x51, 0, 0, 0x80, 0x80, 0, 0, 0}}},
        {"audio 1 and sub-picture 2 before a register set",
         {{0x71, 0, 0, 1, 0, 5, 0, 0}},
         1,
         2,
         {{0x51, 0, 0, 0x81, 0xC2, 0, 0, 0}, {0x71, 0, 0, 1, 0, 5, 0, 0}}},
        // Goto line 2, if (GPRM1 == 2) goto line 3, SetTmpPML 4 goto line 10 all move down a line.
        {"go-to lines renumbered",
         {{0x00, 0x01, 0, 0, 0, 0, 0, 0x02}, {0x00, 0xA1, 0, 0x01, 0, 0x02, 0, 0x03}, {0x00, 0x03, 0, 0, 0, 0, 0x04, 0x0A}},
         0,
         0,
         {{0x51, 0, 0, 0x80, 0xC0, 0, 0, 0},
          {0x00, 0x01, 0, 0, 0, 0, 0, 0x03},
          {0x00, 0xA1, 0, 0x01, 0, 0x02, 0, 0x04},
          {0x00, 0x03, 0, 0, 0, 0, 0x04, 0x0B}}},
        {"an immediate SetSTN changed, its angle kept",
         {{0x51, 0, 0, 0x81, 0, 0x83, 0, 0}, NOP},
         0,
         1,
         {{0x51, 0, 0, 0x80, 0xC1, 0x83, 0, 0}, NOP}},
        {"a SetSTN of registers replaced", {{0x41, 0, 0, 0x81, 0x82, 0x83, 0, 0}}, 2, -1, {{0x51, 0, 0, 0x82, 0x80, 0, 0, 0}}},
        {"a SetSTN that also links is no SetSTN alone",
         {{0x51, 0x01, 0, 0x81, 0, 0, 0, 0x02}},
         0,
         -1,
         {{0x51, 0, 0, 0x80, 0x80, 0, 0, 0}, {0x51, 0x01, 0, 0x81, 0, 0, 0, 0x02}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPGCInfo chain;
        *chain.GetCmdTable().AddNode(PGC_CMD_POST) = FromBytes({0x30, 0x01, 0, 0, 0, 0, 0, 0});
        for (const Word& w : c.pre)
            *chain.GetCmdTable().AddNode(PGC_CMD_PRE) = FromBytes(w);
        std::string reason;
        ASSERT_TRUE(SetStreamsCommand(chain, c.audio, c.subpicture, reason)) << reason;
        EXPECT_EQ(PreCommands(chain), c.expected);
        EXPECT_EQ(chain.GetCmdTable().GetPostCmdCount(), 1);
    }
}

// Words with a reserved bit or code name no instruction: none is renumbered as a go-to or changed
// as a SetSTN, each stays as it was behind the new SetSTN.
TEST(SetStreamsCommand, ReservedWordsAreNeitherGotoNorSetSTN)
{
    struct Case {
        const char* name;
        Word reserved;
    };
    const std::vector<Case> cases = {
        {"goto with bit 4 of byte 0 set", {0x10, 0x01, 0, 0, 0, 0, 0, 0x02}},
        {"goto with byte 6 set and no comparison", {0x00, 0x01, 0, 0, 0, 0, 0x05, 0x02}},
        {"SetTmpPML with bits 7-4 of byte 6 set", {0x00, 0x03, 0, 0, 0, 0, 0x14, 0x0A}},
        {"goto compared with register byte 0x20", {0x00, 0x21, 0, 0x20, 0, 0x02, 0, 0x03}},
        {"SetSTN with byte 2 set", {0x51, 0, 0x07, 0x81, 0, 0, 0, 0}},
        {"SetSTN of registers with bit 4 of the audio byte set", {0x41, 0, 0, 0x91, 0, 0, 0, 0}},
        {"SetSTN with an angle number but no angle flag", {0x51, 0, 0, 0x81, 0, 0x03, 0, 0}},
        {"SetSTN with the immediate flag and no stream", {0x51, 0, 0, 0, 0, 0, 0, 0}},
    };
    const Word gotoLine2 = {0x00, 0x01, 0, 0, 0, 0, 0, 0x02};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPGCInfo chain;
        *chain.GetCmdTable().AddNode(PGC_CMD_PRE) = FromBytes(c.reserved);
        *chain.GetCmdTable().AddNode(PGC_CMD_PRE) = FromBytes(gotoLine2);
        std::string reason;
        EXPECT_TRUE(SetStreamsCommand(chain, 1, -1, reason)) << reason;
        // The valid goto beside it still moves down a line.
        const std::vector<Word> expected = {{0x51, 0, 0, 0x81, 0x80, 0, 0, 0}, c.reserved, {0x00, 0x01, 0, 0, 0, 0, 0, 0x03}};
        EXPECT_EQ(PreCommands(chain), expected);
    }
}

// A go-to line of 255 cannot move down a line: the edit is refused and the chain keeps every
// command, the go-tos before it included.
TEST(SetStreamsCommand, AGotoLineThatCannotMoveDownRefusesTheEdit)
{
    struct Case {
        const char* name;
        std::vector<Word> pre;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"goto line 255",
         {{0x00, 0x01, 0, 0, 0, 0, 0, 0xFF}},
         "has pre-command 1 going to line 255, which cannot move down a line"},
        {"SetTmpPML 2 goto line 255 after a goto line 2",
         {{0x00, 0x01, 0, 0, 0, 0, 0, 0x02}, {0x00, 0x03, 0, 0, 0, 0, 0x02, 0xFF}},
         "has pre-command 2 going to line 255, which cannot move down a line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPGCInfo chain;
        for (const Word& w : c.pre)
            *chain.GetCmdTable().AddNode(PGC_CMD_PRE) = FromBytes(w);
        std::string reason;
        EXPECT_FALSE(SetStreamsCommand(chain, 0, -1, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(PreCommands(chain), c.pre);
    }
}

TEST(SetStreamsCommand, AFullChainGetsNoCommandMore)
{
    CPGCInfo chain;
    for (int i = 0; i < 100; ++i)
        *chain.GetCmdTable().AddNode(PGC_CMD_PRE) = FromBytes(NOP);
    for (int i = 0; i < 28; ++i)
        *chain.GetCmdTable().AddNode(PGC_CMD_CELL) = FromBytes(NOP);
    std::string reason;
    EXPECT_FALSE(SetStreamsCommand(chain, 0, -1, reason));
    EXPECT_EQ(reason, "holds 128 commands, no room for one more");
    EXPECT_EQ(chain.GetCmdTable().GetPreCmdCount(), 100);
    EXPECT_EQ(PreCommands(chain)[0], NOP);
    // With a SetSTN in front, a full chain still changes it.
    *chain.GetCmdTable().GetNode(PGC_CMD_PRE, 0) = FromBytes({0x51, 0, 0, 0x81, 0, 0, 0, 0});
    EXPECT_TRUE(SetStreamsCommand(chain, 0, -1, reason)) << reason;
    EXPECT_EQ(PreCommands(chain)[0], (Word{0x51, 0, 0, 0x80, 0x80, 0, 0, 0}));
}

TEST(RemoveUserOperations, ClearsTheMaskInEveryChainAndTheTitleBits)
{
    struct Case {
        std::uint32_t mask;
        std::uint32_t chainsAfter;
        unsigned char typeAfter;
    };
    const std::vector<Case> cases = {
        {UOP_ALL, 0, 0x3C},
        {UOP_FORWARD_SCAN | UOP_TITLE_OR_TIME_PLAY, UOP_ALL & ~(UOP_FORWARD_SCAN | UOP_TITLE_OR_TIME_PLAY), 0x3E},
        {UOP_CHAPTER_SEARCH_OR_PLAY, UOP_ALL & ~UOP_CHAPTER_SEARCH_OR_PLAY, 0x3D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
        CVMGInfo& vmg = disc.GetVMG();
        CVTSInfo& vts = *disc.GetVTS(1);
        std::vector<CPGCInfo*> chains = {&vmg.GetMAT().GetFirstPlayPGC(),
                                         vmg.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)};
        for (int i = 0; i < vts.GetPGCTable().GetPGCCount(); ++i)
            chains.push_back(vts.GetPGCTable().GetPGC(i));
        CLanguageUnit& menus = vts.GetMenuPGCIUnitTable().GetNode(0)->languageUnit;
        for (int i = 0; i < menus.GetPGCCount(); ++i)
            chains.push_back(menus.GetPGC(i));
        ASSERT_EQ(chains.size(), 6u);
        for (CPGCInfo* chain : chains)
            chain->SetUserOPCtrl(MakeUserOperations(UOP_ALL));
        for (int t = 0; t < vmg.GetTitleSRPTable().GetCount(); ++t)
            vmg.GetTitleSRPTable().GetNode(t)->TT_PB_TY = 0x3F;

        ASSERT_TRUE(disc.RemoveUserOperations(c.mask));
        for (CPGCInfo* chain : chains)
            EXPECT_EQ(GetUserOperations(chain->GetHeader().PGC_UOP_CTL), c.chainsAfter);
        for (int t = 0; t < vmg.GetTitleSRPTable().GetCount(); ++t)
            EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(t)->TT_PB_TY, c.typeAfter);
    }
}

TEST(RemoveUserOperations, AFreeSpaceTitleOfADVDPlusVRDiscKeepsItsMark)
{
    CVMGInfo vmg;
    vmg.GetMAT().SetID("DVDVIDEO-VMG");
    vmg.GetMAT().SetProviderID("DVD-VR01");
    vmg.GetMAT().SetVTSCount(1);
    vmg.GetTitleSRPTable().AddNode()->TT_PB_TY = 0x01;
    vmg.GetTitleSRPTable().AddNode();
    ASSERT_TRUE(vmg.GetTitleSRPTable().AsFreeSpaceTitle(1, 1, 100));
    ASSERT_EQ(vmg.GetType(), CVMGInfo::VMG_DVD_VR);
    RemoveUserOperations(vmg, UOP_ALL);
    EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(0)->TT_PB_TY, 0x00);
    EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(1)->TT_PB_TY, 0x16);
    EXPECT_TRUE(vmg.GetTitleSRPTable().IsFreeSpaceTitle(1));
}

// The first-play chain of each fixture made to start title 2 keeps everything but its commands.
TEST(SetFirstPlay, TheChainsCommandsBecomeTheOneJump)
{
    struct Case {
        const char* disc;
        CDiscInfo::tag_FIRST_PLAY target;
        int number;
        Word jump;
    };
    const std::vector<Case> cases = {
        {"menus", CDiscInfo::FIRST_PLAY_TITLE, 2, {0x30, 0x02, 0, 0, 0, 0x02, 0, 0}},
        {"twosets", CDiscInfo::FIRST_PLAY_TITLE, 2, {0x30, 0x02, 0, 0, 0, 0x02, 0, 0}},
        {"menus", CDiscInfo::FIRST_PLAY_TITLE_MENU, 0, {0x30, 0x06, 0, 0, 0, 0x42, 0, 0}},
        {"menus", CDiscInfo::FIRST_PLAY_ROOT_MENU, 1, {0x30, 0x06, 0, 0x01, 0x01, 0x83, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disc) + " " + std::to_string(c.target));
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture(c.disc).c_str()));
        CPGCInfo& chain = disc.GetVMG().GetMAT().GetFirstPlayPGC();
        *chain.GetCmdTable().AddNode(PGC_CMD_POST) = FromBytes({0x30, 0x01, 0, 0, 0, 0, 0, 0});
        tag_PGC_GI header = chain.GetHeader();
        ASSERT_TRUE(disc.SetFirstPlay(c.target, c.number));
        EXPECT_EQ(PreCommands(chain), std::vector<Word>{c.jump});
        EXPECT_EQ(chain.GetCmdTable().GetPostCmdCount(), 0);
        EXPECT_EQ(std::memcmp(&header, &chain.GetHeader(), sizeof header), 0);
    }
}

// A first-play chain that sets up registers before it jumps keeps the set-up: only its jumps,
// links, calls and the rest make way for the new jump, which follows the kept commands.
TEST(SetFirstPlay, TheRegisterSetUpStaysAndOnlyTheJumpsAreReplaced)
{
    const auto word = [](const char* text) {
        tag_NV_CMD command{};
        std::string error;
        EXPECT_TRUE(Assemble(text, command, &error)) << text << ": " << error;
        return CDVDCommand(command);
    };
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
    CPGCCmdTable& commands = disc.GetVMG().GetMAT().GetFirstPlayPGC().GetCmdTable();
    commands.ClearPreCmds();
    for (const char* text : {"GPRM0 = 5", "GPRM1 += GPRM0", "Goto 5", "SetSTN audio 1", "if (GPRM0 == 5) GPRM2 = 7",
                             "GPRM3 = 1; LinkPGCN 2", "NOP", "JumpSS VMGM PGC 1"})
        *commands.AddNode(PGC_CMD_PRE) = word(text);
    *commands.AddNode(PGC_CMD_POST) = word("JumpTT 1");

    CDiscInfo::tag_FIRST_PLAY_CHANGE change{};
    ASSERT_TRUE(disc.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 2, change));
    std::vector<std::string> after;
    for (int i = 0; i < commands.GetPreCmdCount(); ++i)
        after.push_back(Disassemble(commands.GetNode(PGC_CMD_PRE, i)->GetCommand()));
    EXPECT_EQ(after, (std::vector<std::string>{"GPRM0 = 5", "GPRM1 += GPRM0", "SetSTN audio 1", "if (GPRM0 == 5) GPRM2 = 7",
                                               "GPRM3 = 1", "JumpTT 2"}));
    EXPECT_EQ(commands.GetPostCmdCount(), 0);
    EXPECT_EQ(change.kept, 5);
    EXPECT_EQ(change.unlinked, 1);
    EXPECT_EQ(change.replaced, 4); // Goto, NOP, JumpSS and the post-command

    // Set-up that fills the chain leaves no room for the jump: refused, nothing changes.
    commands.ClearPreCmds();
    for (int i = 0; i < 128; ++i)
        *commands.AddNode(PGC_CMD_PRE) = word("GPRM0 = 5");
    DebugCapture debug;
    EXPECT_FALSE(disc.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 2, change));
    EXPECT_EQ(debug.Get(), DebugCapture::Report(
                               "SetFirstPlay: the first-play chain's commands that set registers leave no room for the jump"));
    EXPECT_EQ(commands.GetPreCmdCount(), 128);
}

// Edits of things a disc does not have fail with a message and change nothing.
TEST(DiscEdits, AnEditOfWhatDoesNotExistChangesNothing)
{
    struct Case {
        const char* disc;
        std::function<bool(CDiscInfo&)> edit;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"menus", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 3); },
         "SetFirstPlay: the disc has no title 3 (2 titles)"},
        {"menus", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 0); },
         "SetFirstPlay: the disc has no title 0 (2 titles)"},
        {"twosets", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE_MENU, 0); },
         "SetFirstPlay: the disc has no title menu"},
        {"twosets", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_ROOT_MENU, 1); },
         "SetFirstPlay: title set 1 has no root menu"},
        {"twosets", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_ROOT_MENU, 3); },
         "SetFirstPlay: the disc has no title set 3 (2 title sets)"},
        {"twosets", [](CDiscInfo& d) { return d.SetDefaultStreams(3, 0, CDiscInfo::NO_SUBPICTURE); },
         "SetDefaultStreams: the disc has no title 3 (2 titles)"},
        {"twosets", [](CDiscInfo& d) { return d.SetDefaultStreams(2, 1, CDiscInfo::NO_SUBPICTURE); },
         "SetDefaultStreams: title 2 has no audio stream 1 (1 audio stream)"},
        {"menus", [](CDiscInfo& d) { return d.SetDefaultStreams(1, 0, 0); },
         "SetDefaultStreams: title 1 has no sub-picture stream 0 (0 sub-picture streams)"},
        {"menus", [](CDiscInfo& d) { return d.SetRegions(0); }, "SetRegions: a disc must play in at least one region"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture(c.disc).c_str()));
        const CDiscInfo before = disc;
        DebugCapture debug;
        EXPECT_FALSE(c.edit(disc));
        EXPECT_EQ(debug.Get(), DebugCapture::Report(c.message));
        for (int n = 0; n <= disc.GetVTSCount(); ++n) {
            CVMGInfo a = before.GetVMG(), b = disc.GetVMG();
            if (n > 0) {
                CVTSInfo x = *before.GetVTS(n), y = *disc.GetVTS(n);
                std::vector<unsigned char> bx(x.GetDataSize()), by(y.GetDataSize());
                x.GetData(bx.data());
                y.GetData(by.data());
                EXPECT_EQ(bx, by) << "title set " << n;
                continue;
            }
            std::vector<unsigned char> ba(a.GetDataSize()), bb(b.GetDataSize());
            a.GetData(ba.data());
            b.GetData(bb.data());
            EXPECT_EQ(ba, bb);
        }
    }
}

// A stream the title set describes but the chain does not mark available is refused; one it
// marks is set.
TEST(DiscEdits, DefaultStreamsMustBeAvailableInTheTitlesChain)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
    CVTSInfo& vts = *disc.GetVTS(1);
    // Two sub-picture streams described (VTS_SPST_Ns, byte 0x255 of the file); the title's chain
    // marks only stream 1 available, the one stream of the title.
    CVTSInfo edited;
    {
        std::vector<unsigned char> bytes(vts.GetDataSize());
        vts.GetData(bytes.data());
        bytes[0x255] = 2;
        ASSERT_TRUE(edited.LoadFromBuffer(bytes.data(), bytes.size(), CVTSInfo::LOAD_ALL));
    }
    vts = edited;
    CPGCInfo& chain = *vts.GetPGCTable().GetPGC(0);
    ASSERT_TRUE(chain.SetSubPicStreamState(1, true, 1, 1, 1, 1));
    ASSERT_TRUE(chain.SetSubPicStreamState(0, false, 0, 0, 0, 0));
    {
        DebugCapture debug;
        EXPECT_FALSE(disc.SetDefaultStreams(1, 0, 0));
        EXPECT_EQ(debug.Get(),
                  DebugCapture::Report("SetDefaultStreams: title 1 has no sub-picture stream 0 (1 sub-picture stream)"));
    }
    ASSERT_TRUE(disc.SetDefaultStreams(1, 0, 1));
    EXPECT_EQ(PreCommands(chain)[0], (Word{0x51, 0, 0, 0x80, 0xC1, 0, 0, 0}));
}

// A go-to line that renumbering cannot hold refuses the edit with its reason and leaves the
// title's chain as it was.
TEST(DiscEdits, DefaultStreamsRefusedWhenAGotoLineCannotMoveDown)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
    CPGCCmdTable& commands = disc.GetVTS(1)->GetPGCTable().GetPGC(0)->GetCmdTable();
    commands.ClearPreCmds();
    const Word gotoLine255 = {0x00, 0x01, 0, 0, 0, 0, 0, 0xFF};
    *commands.AddNode(PGC_CMD_PRE) = FromBytes(gotoLine255);
    DebugCapture debug;
    EXPECT_FALSE(disc.SetDefaultStreams(1, 0, -1));
    EXPECT_EQ(debug.Get(), DebugCapture::Report("SetDefaultStreams: title 1: its first program chain has pre-command 1 "
                                                "going to line 255, which cannot move down a line"));
    ASSERT_EQ(commands.GetPreCmdCount(), 1);
    EXPECT_EQ(Bytes8(*commands.GetNode(PGC_CMD_PRE, 0)), gotoLine255);
}

class EverydayEditTest : public DiscTest {};

// Region and first play change the bytes they name and no other, in each IFO and its BUP.
TEST_F(EverydayEditTest, RegionAndFirstPlayChangeOnlyTheBytesTheyName)
{
    struct Case {
        const char* name;
        const char* disc;
        std::function<bool(CDiscInfo&)> edit;
        std::size_t first; // the bytes of VIDEO_TS.IFO that may change: first .. first + length - 1
        std::size_t length;
    };
    // The first-play chain of both fixtures has only commands: its command table follows its
    // 236-byte header at byte 1024 of the file, the first pre-command 8 bytes into the table.
    const std::size_t firstPreCommand = 1024 + 236 + 8;
    const std::vector<Case> cases = {
        {"allow region 2", "menus", [](CDiscInfo& d) { return d.SetRegions(0x02); }, 0x23, 1},
        {"allow regions 1, 2 and 4", "twosets", [](CDiscInfo& d) { return d.SetRegions(0x0B); }, 0x23, 1},
        {"start title 2", "menus", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 2); }, firstPreCommand,
         8},
        {"start the root menu", "menus", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_ROOT_MENU, 1); },
         firstPreCommand, 8},
        {"start title 2", "twosets", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 2); }, firstPreCommand,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disc) + ": " + c.name);
        const std::string root = CopyDisc(c.disc);
        const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        ASSERT_EQ(disc.GetVMG().GetMAT().GetFirstPlayPGC().GetCmdTable().GetPreCmdCount(), 1);
        ASSERT_TRUE(c.edit(disc));
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        const std::map<std::string, Bytes> after = FolderFiles(root + "/VIDEO_TS");
        ASSERT_EQ(after.size(), before.size());
        for (const auto& file : before) {
            SCOPED_TRACE(file.first);
            const std::vector<std::size_t> changed = ChangedOffsets(file.second, after.at(file.first));
            if (file.first != "VIDEO_TS.IFO" && file.first != "VIDEO_TS.BUP") {
                EXPECT_TRUE(changed.empty());
                continue;
            }
            ASSERT_FALSE(changed.empty());
            EXPECT_GE(changed.front(), c.first);
            EXPECT_LT(changed.back(), c.first + c.length);
        }
        fs::remove_all(root);
    }
}

// The SetSTN goes in front of the title's first chain and nothing else of the title set changes:
// without it, the completed file is dvdauthor's again.
TEST_F(EverydayEditTest, DefaultStreamsAddOnlyTheirCommand)
{
    struct Case {
        const char* disc;
        int title;
        int set;
        int chain;
    };
    for (const Case& c : std::vector<Case>{{"menus", 1, 1, 0}, {"menus", 2, 1, 1}, {"twosets", 2, 2, 0}}) {
        SCOPED_TRACE(std::string(c.disc) + " title " + std::to_string(c.title));
        const std::string root = CopyDisc(c.disc);
        const std::string file = root + "/VIDEO_TS/VTS_0" + std::to_string(c.set) + "_0.IFO";
        const Bytes original = ReadFileBytes(file);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        const int pre = disc.GetVTS(c.set)->GetPGCTable().GetPGC(c.chain)->GetCmdTable().GetPreCmdCount();
        ASSERT_TRUE(disc.SetDefaultStreams(c.title, 0, CDiscInfo::NO_SUBPICTURE));
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        EXPECT_NE(ReadFileBytes(file), original);

        CVTSInfo edited;
        ASSERT_TRUE(edited.LoadFromFile(file.c_str(), CVTSInfo::LOAD_ALL));
        CPGCCmdTable& commands = edited.GetPGCTable().GetPGC(c.chain)->GetCmdTable();
        ASSERT_EQ(commands.GetPreCmdCount(), pre + 1);
        EXPECT_EQ(Bytes8(*commands.GetNode(PGC_CMD_PRE, 0)), (Word{0x51, 0, 0, 0x80, 0x80, 0, 0, 0}));
        ASSERT_TRUE(commands.DeleteNode(PGC_CMD_PRE, 0));
        edited.AutoComplete();
        Bytes without(edited.GetDataSize());
        edited.GetData(without.data());
        EXPECT_EQ(without, original);
        fs::remove_all(root);
    }
}

// A copy of a fixture whose chains, titles and navigation packs forbid every operation.
class ProhibitedDiscTest : public DiscTest {
protected:
    std::string Prohibit(const std::string& fixture)
    {
        const std::string root = CopyDisc(fixture);
        ProhibitEverything(root);
        return root;
    }
};

TEST_F(ProhibitedDiscTest, RemovingEveryOperationGivesBackTheOriginalFiles)
{
    for (const char* fixture : {"menus", "twosets"}) {
        SCOPED_TRACE(fixture);
        const std::string root = Prohibit(fixture);
        const std::map<std::string, Bytes> original = FolderFiles(DiscFixture(fixture) + "/VIDEO_TS");
        const std::map<std::string, Bytes> prohibited = FolderFiles(root + "/VIDEO_TS");
        for (const auto& file : original) {
            // Every information file and every VOB file holds operations to remove.
            if (file.first.find(".BUP") == std::string::npos) {
                EXPECT_FALSE(ChangedOffsets(file.second, prohibited.at(file.first)).empty()) << file.first;
            }
        }
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        ASSERT_TRUE(disc.RemoveUserOperations(UOP_ALL, root.c_str()));
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == original);
        fs::remove_all(root);
    }
}

TEST_F(ProhibitedDiscTest, LowerCaseVOBFilesAreFoundAndKeepTheirNames)
{
#ifdef _WIN32
    // Windows finds a file whatever the case of its name, and under wine a rename that changes
    // only the case leaves the name as it was, so the lower-case disc cannot be made.
    GTEST_SKIP() << "file names do not depend on case on Windows";
#endif
    const std::string root = Prohibit("menus");
    std::map<std::string, Bytes> expected;
    for (const auto& file : FolderFiles(DiscFixture("menus") + "/VIDEO_TS")) {
        std::string lower = file.first;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        fs::rename(root + "/VIDEO_TS/" + file.first, root + "/VIDEO_TS/" + lower);
        expected[lower] = file.second;
    }
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    ASSERT_TRUE(disc.RemoveUserOperations(UOP_ALL, root.c_str()));
    disc.AutoComplete();
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == expected);
}

TEST_F(ProhibitedDiscTest, AVobShorterThanItsMapFailsTheEditBeforeAnythingChanges)
{
    const std::string root = Prohibit("menus");
    const std::string vob = root + "/VIDEO_TS/VTS_01_1.VOB";
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    // The file ends where its last VOBU would begin.
    const CVOBUAddrMap& map = disc.GetVTS(1)->GetVOBUAddrMap();
    const Bytes whole = ReadFileBytes(vob);
    WriteFileBytes(vob, Bytes(whole.begin(), whole.begin() + *map.GetNode(map.GetCount() - 1) * SECTOR));
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    {
        DebugCapture debug;
        EXPECT_FALSE(disc.RemoveUserOperations(UOP_ALL, root.c_str()));
        ASSERT_EQ(debug.Get().size(), 3u);
        EXPECT_NE(debug.Get()[1].find("VTS_01_1.VOB: the VOBU address map of VTS_01 titles names sector"), std::string::npos);
    }
    EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
    EXPECT_EQ(GetUserOperations(disc.GetVTS(1)->GetPGCTable().GetPGC(0)->GetHeader().PGC_UOP_CTL), UOP_ALL);
}

// A VOB that cannot be opened for writing fails the edit before any VOB is written.
class NoVOBWriting : public CSystemCalls {
public:
#ifdef _WIN32
    HANDLE CreateFileA(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override
    {
        if ((access & GENERIC_WRITE) && std::string(path).find("VTS_01_1.VOB") != std::string::npos) {
            ::SetLastError(ERROR_WRITE_PROTECT);
            return INVALID_HANDLE_VALUE;
        }
        return CSystemCalls::CreateFileA(path, access, share, disposition, flags);
    }
#else
    int Open(const char* path, int flags, mode_t mode) override
    {
        if ((flags & O_ACCMODE) == O_RDWR && std::string(path).find("VTS_01_1.VOB") != std::string::npos) {
            errno = EROFS;
            return -1;
        }
        return CSystemCalls::Open(path, flags, mode);
    }
#endif
};

TEST_F(ProhibitedDiscTest, AVobThatCannotBeWrittenFailsTheEditBeforeAnythingChanges)
{
    const std::string root = Prohibit("menus");
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    NoVOBWriting calls;
    SetSystemCallsForTesting(&calls);
    bool removed = true;
    {
        DebugCapture debug;
        removed = disc.RemoveUserOperations(UOP_ALL, root.c_str());
        EXPECT_EQ(debug.Get(), DebugCapture::Report("VTS_01_1.VOB: cannot open for writing"));
    }
    SetSystemCallsForTesting(nullptr);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
}

#ifdef ZERLIN_HAVE_DVDREAD
bool NoOperations(const user_ops_t& ops)
{
    const user_ops_t zero = {};
    return std::memcmp(&ops, &zero, sizeof ops) == 0;
}

// Every program chain libdvdread reads from the disc, with where it is.
std::vector<std::pair<std::string, const pgc_t*>> Chains(DvdRead& dvd, int sets)
{
    std::vector<std::pair<std::string, const pgc_t*>> chains;
    auto menus = [&](const std::string& file, const pgci_ut_t* ut) {
        for (int u = 0; ut && u < ut->nr_of_lus; ++u)
            for (int c = 0; c < ut->lu[u].pgcit->nr_of_pgci_srp; ++c) {
                const pgc_t* chain = ut->lu[u].pgcit->pgci_srp[c].pgc;
                chains.emplace_back(file + " menu " + std::to_string(c + 1), chain);
            }
    };
    ifo_handle_t* vmg = dvd.Open(0);
    if (vmg == nullptr)
        return chains;
    if (vmg->first_play_pgc)
        chains.emplace_back("first play", vmg->first_play_pgc);
    menus("VIDEO_TS.IFO", vmg->pgci_ut);
    for (int n = 1; n <= sets; ++n) {
        ifo_handle_t* vts = dvd.Open(n);
        if (vts == nullptr)
            continue;
        for (int c = 0; c < vts->vts_pgcit->nr_of_pgci_srp; ++c) {
            const pgc_t* chain = vts->vts_pgcit->pgci_srp[c].pgc;
            chains.emplace_back("title set " + std::to_string(n) + " chain " + std::to_string(c + 1), chain);
        }
        menus("title set " + std::to_string(n), vts->pgci_ut);
    }
    return chains;
}

TEST_F(ProhibitedDiscTest, LibdvdreadReadsNoProhibitedOperationAfterTheRemoval)
{
    for (const char* fixture : {"menus", "twosets"}) {
        SCOPED_TRACE(fixture);
        const std::string root = Prohibit(fixture);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        const int sets = disc.GetVTSCount();
        for (bool removed : {false, true}) {
            SCOPED_TRACE(removed ? "removed" : "prohibited");
            if (removed) {
                ASSERT_TRUE(disc.RemoveUserOperations());
                disc.AutoComplete();
                ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
            }
            DvdRead dvd(root);
            ASSERT_TRUE(dvd.IsOpen());
            const std::vector<std::pair<std::string, const pgc_t*>> chains = Chains(dvd, sets);
            EXPECT_GE(chains.size(), 3u);
            for (const auto& chain : chains) {
                EXPECT_EQ(NoOperations(chain.second->prohibited_ops), removed) << chain.first;
                EXPECT_EQ(chain.second->prohibited_ops.forward_scan, removed ? 0u : 1u) << chain.first;
            }
            const tt_srpt_t* titles = dvd.Open(0)->tt_srpt;
            for (int t = 0; t < titles->nr_of_srpts; ++t) {
                EXPECT_EQ(titles->title[t].pb_ty.title_or_time_play, removed ? 0u : 1u);
                EXPECT_EQ(titles->title[t].pb_ty.chapter_search_or_play, removed ? 0u : 1u);
                EXPECT_EQ(titles->title[t].pb_ty.jlc_exists_in_tt_dom, 1u);
            }
            EXPECT_TRUE(dvd.Log().empty()) << dvd.LogText();
        }
        fs::remove_all(root);
    }
}

// Each edit also plays in libdvdnav when it is there.
TEST_F(EverydayEditTest, LibdvdreadReadsEachEditWithoutAComplaint)
{
    struct Case {
        const char* name;
        const char* disc;
        std::function<bool(CDiscInfo&)> edit;
        std::function<void(DvdRead&)> expect;
    };
    const Word setStn = {0x51, 0, 0, 0x80, 0x80, 0, 0, 0};
    const std::vector<Case> cases = {
        {"regions 1, 2 and 4", "menus", [](CDiscInfo& d) { return d.SetRegions(0x0B); },
         [](DvdRead& dvd) { EXPECT_EQ((dvd.Open(0)->vmgi_mat->vmg_category >> 16) & 0xFF, 0xF4u); }},
        {"every region", "twosets",
         [](CDiscInfo& d) {
             // A disc of region 7 made to play everywhere.
             if (!d.SetRegions(0x40))
                 return false;
             d.SetRegionFree();
             return true;
         },
         [](DvdRead& dvd) { EXPECT_EQ((dvd.Open(0)->vmgi_mat->vmg_category >> 16) & 0xFF, 0u); }},
        {"first play title 2", "menus", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 2); },
         [](DvdRead& dvd) {
             const pgc_command_tbl_t* commands = dvd.Open(0)->first_play_pgc->command_tbl;
             ASSERT_EQ(commands->nr_of_pre, 1);
             EXPECT_EQ(Word(commands->pre_cmds[0].bytes, commands->pre_cmds[0].bytes + 8),
                       (Word{0x30, 0x02, 0, 0, 0, 0x02, 0, 0}));
             EXPECT_EQ(commands->nr_of_post, 0);
         }},
        {"first play title 2", "twosets", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 2); },
         [](DvdRead& dvd) {
             const pgc_command_tbl_t* commands = dvd.Open(0)->first_play_pgc->command_tbl;
             ASSERT_EQ(commands->nr_of_pre, 1);
             EXPECT_EQ(Word(commands->pre_cmds[0].bytes, commands->pre_cmds[0].bytes + 8),
                       (Word{0x30, 0x02, 0, 0, 0, 0x02, 0, 0}));
         }},
        {"first play title menu", "menus", [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE_MENU, 0); },
         [](DvdRead& dvd) {
             const pgc_command_tbl_t* commands = dvd.Open(0)->first_play_pgc->command_tbl;
             ASSERT_EQ(commands->nr_of_pre, 1);
             EXPECT_EQ(Word(commands->pre_cmds[0].bytes, commands->pre_cmds[0].bytes + 8),
                       (Word{0x30, 0x06, 0, 0, 0, 0x42, 0, 0}));
         }},
        {"first play root menu of set 1", "menus",
         [](CDiscInfo& d) { return d.SetFirstPlay(CDiscInfo::FIRST_PLAY_ROOT_MENU, 1); },
         [](DvdRead& dvd) {
             const pgc_command_tbl_t* commands = dvd.Open(0)->first_play_pgc->command_tbl;
             ASSERT_EQ(commands->nr_of_pre, 1);
             EXPECT_EQ(Word(commands->pre_cmds[0].bytes, commands->pre_cmds[0].bytes + 8),
                       (Word{0x30, 0x06, 0, 0x01, 0x01, 0x83, 0, 0}));
         }},
        {"streams of title 2 in set 2", "twosets",
         [](CDiscInfo& d) { return d.SetDefaultStreams(2, 0, CDiscInfo::NO_SUBPICTURE); },
         [setStn](DvdRead& dvd) {
             const pgc_t* chain = dvd.Open(2)->vts_pgcit->pgci_srp[0].pgc;
             ASSERT_EQ(chain->command_tbl->nr_of_pre, 1);
             EXPECT_EQ(Word(chain->command_tbl->pre_cmds[0].bytes, chain->command_tbl->pre_cmds[0].bytes + 8), setStn);
             EXPECT_EQ(chain->command_tbl->nr_of_post, 1);
             EXPECT_EQ(chain->nr_of_cells, 2);
         }},
        {"streams of title 1, with its pre-commands", "menus",
         [](CDiscInfo& d) { return d.SetDefaultStreams(1, 0, CDiscInfo::NO_SUBPICTURE); },
         [setStn](DvdRead& dvd) {
             const pgc_t* chain = dvd.Open(1)->vts_pgcit->pgci_srp[0].pgc;
             ASSERT_GE(chain->command_tbl->nr_of_pre, 1);
             EXPECT_EQ(Word(chain->command_tbl->pre_cmds[0].bytes, chain->command_tbl->pre_cmds[0].bytes + 8), setStn);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disc) + ": " + c.name);
        const std::string root = CopyDisc(c.disc);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        ASSERT_TRUE(c.edit(disc));
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        DvdRead dvd(root);
        ASSERT_TRUE(dvd.IsOpen());
        c.expect(dvd);
        for (int n = 1; n <= disc.GetVTSCount(); ++n)
            EXPECT_NE(dvd.Open(n), nullptr);
        EXPECT_TRUE(dvd.Log().empty()) << dvd.LogText();
        CDiscInfo reloaded;
        ASSERT_TRUE(reloaded.LoadFromFolder(root.c_str()));
        std::vector<std::string> findings;
        EXPECT_TRUE(reloaded.Check(findings)) << (findings.empty() ? std::string() : findings.front());
#ifdef ZERLIN_HAVE_DVDNAV
        const DvdNavPlayback played = PlayWithDvdNav(root, 400);
        EXPECT_EQ(played.failure, "");
        EXPECT_GT(played.blocks, 0);
#endif
        fs::remove_all(root);
    }
}
#endif

#ifdef ZERLIN_HAVE_DVDNAV
TEST_F(EverydayEditTest, LibdvdnavStartsTheTitleFirstPlayNames)
{
    struct Case {
        const char* disc;
        int title;       // 0: the fixture as it is
        int firstPlayed; // the title of the first block; 0 in a menu
    };
    const std::vector<Case> cases = {
        {"menus", 0, 0}, {"menus", 1, 1}, {"menus", 2, 2}, {"twosets", 0, 1}, {"twosets", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disc) + " title " + std::to_string(c.title));
        const std::string root = CopyDisc(c.disc);
        if (c.title > 0) {
            CDiscInfo disc;
            ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
            ASSERT_TRUE(disc.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, c.title));
            disc.AutoComplete();
            ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        }
        const DvdNavPlayback played = PlayWithDvdNav(root, 400);
        EXPECT_EQ(played.failure, "");
        EXPECT_GT(played.blocks, 0);
        EXPECT_EQ(played.firstTitle, c.firstPlayed);
        fs::remove_all(root);
    }
}

TEST_F(ProhibitedDiscTest, LibdvdnavPlaysWithoutRestrictionsAfterTheRemoval)
{
    for (const char* fixture : {"menus", "twosets"}) {
        SCOPED_TRACE(fixture);
        const std::string root = Prohibit(fixture);
        const DvdNavPlayback prohibited = PlayWithDvdNav(root, 400);
        EXPECT_EQ(prohibited.failure, "");
        EXPECT_TRUE(prohibited.restricted);

        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        ASSERT_TRUE(disc.RemoveUserOperations(UOP_ALL, root.c_str()));
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        const DvdNavPlayback removed = PlayWithDvdNav(root, 400);
        EXPECT_EQ(removed.failure, "");
        EXPECT_GT(removed.blocks, 0);
        EXPECT_FALSE(removed.restricted);
        fs::remove_all(root);
    }
}
#endif

// A chapter plays from its program's entry cell to the cell before the next chapter's, when that
// one begins in the same chain: what a listing of chapter lengths adds up.
TEST(DiscInfo, AChapterPlaysTheCellsFromItsProgramToTheNextChaptersInTheSameChain)
{
    struct Case {
        const char* what;
        std::function<void(CDiscInfo&)> edit; // null: the fixture as it is
        int title, chapter;
        bool found;
        int pgc, first, last;
    };
    // PTT_SRP k (from 1) of title n of VTS_01.
    const auto ptt = [](CDiscInfo& disc, int n, int k) {
        return disc.GetVTS(1)->GetTitleSRPTable().GetNode(n - 1)->GetNode(k - 1);
    };
    const std::vector<Case> cases = {
        {"a chapter of one cell", nullptr, 1, 1, true, 0, 1, 1},
        {"the last chapter ends with the chain", nullptr, 1, 3, true, 0, 3, 3},
        {"a chapter of two cells", nullptr, 2, 1, true, 1, 1, 2},
        {"the second chain's last chapter", nullptr, 2, 2, true, 1, 3, 3},
        {"no title 3", nullptr, 3, 1, false, -1, 1, 0},
        {"no title 0", nullptr, 0, 1, false, -1, 1, 0},
        {"no chapter 0", nullptr, 1, 0, false, -1, 1, 0},
        {"no chapter 4", nullptr, 1, 4, false, -1, 1, 0},
        {"the next chapter begins in another chain", [&](CDiscInfo& d) { ptt(d, 1, 3)->PGCN = 2; }, 1, 2, true, 0, 2, 3},
        {"the next chapter's program is missing", [&](CDiscInfo& d) { ptt(d, 1, 2)->PGN = 9; }, 1, 1, true, 0, 1, 3},
        {"the chapter's program is missing", [&](CDiscInfo& d) { ptt(d, 1, 2)->PGN = 9; }, 1, 2, true, 0, 4, 2},
        {"the chapter's search pointer is missing", [&](CDiscInfo& d) { ptt(d, 1, 1)->PGCN = 9; }, 1, 1, true, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
        if (c.edit)
            c.edit(disc);
        int pgc = 7, first = 7, last = 7;
        EXPECT_EQ(disc.GetChapterCells(c.title, c.chapter, pgc, first, last), c.found);
        EXPECT_EQ(pgc, c.pgc);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

} // namespace
