// The everyday edits of a whole disc on its file objects.
#include "disc/disc_edits.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "zerlin/command_decode.h"
#include "zerlin/user_operations.h"

namespace ZERLIN {

namespace {

// A chain holds at most 128 commands, pre-, post- and cell commands together.
const int MAX_CHAIN_COMMANDS = 128;
// The line of Goto and SetTmpPML is one byte.
const unsigned LAST_LINE = 0xFF;

void ClearOperations(CPGCInfo& chain, std::uint32_t mask)
{
    const std::uint32_t operations = GetUserOperations(chain.GetHeader().PGC_UOP_CTL);
    if ((operations & mask) != 0)
        chain.SetUserOPCtrl(MakeUserOperations(operations & ~mask));
}

void ClearOperations(CMenuPGCIUnitTable& menus, std::uint32_t mask)
{
    for (int u = 0; u < menus.GetCount(); ++u) {
        CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
        for (int c = 0; c < unit.GetPGCCount(); ++c)
            ClearOperations(*unit.GetPGC(c), mask);
    }
}

// Goto and SetTmpPML name a line of the pre-commands.
bool IsGotoLine(const tag_CMD_DESCRIPTION& command)
{
    return command.Group == CMD_SPECIAL &&
           (command.Special.Option == CGotoObj::GOTO_LINE || command.Special.Option == CGotoObj::GOTO_SETTMPPML);
}

// A SetSTN on its own (no compare, no link), with immediate or register operands.
bool IsSetStreams(const tag_CMD_DESCRIPTION& command)
{
    return command.Group == CMD_SET_SYSTEM && command.SetSystem.Option == CSetSystemObj::SETSYS_STN &&
           command.Condition.Op == CCompareObj::CMP_NONE && command.Link.Option == 0;
}

// Whether word only sets registers, or sets them and links: set is then the word that sets them
// alone (word itself when it holds no link). Jumps, calls, links, go-tos and reserved words do not.
bool SetsRegistersOnly(const tag_NV_CMD& word, tag_NV_CMD& set)
{
    tag_CMD_DESCRIPTION command;
    if (!DecodeCommand(word, command))
        return false;
    const bool sets = command.Group == CMD_SET_SYSTEM || command.Group == CMD_SET || command.Group == CMD_SET_COMPARE_LINK ||
                      command.Group == CMD_COMPARE_SET_LINK || command.Group == CMD_COMPARE_SET_THEN_LINK;
    if (!sets)
        return false;
    // Types 2 and 3 hold a link or none; types 4 to 6 always hold a link sub-instruction, which
    // links nowhere as LinkNoLink.
    const bool compound = command.Group != CMD_SET_SYSTEM && command.Group != CMD_SET;
    const bool links = compound ? command.Link.SubIns != CLinkObj::LinkNoLink : command.Link.Option != 0;
    if (!links) {
        set = word;
        return true;
    }
    tag_CMD_DESCRIPTION alone = command;
    if (compound) {
        alone.Link.SubIns = CLinkObj::LinkNoLink;
    } else {
        alone.Link = tag_CMD_LINK{};
    }
    return EncodeCommand(alone, set, nullptr);
}

tag_CMD_OPERAND Number(int value) { return tag_CMD_OPERAND{CCommandOBJ::PARAM_VALUE, static_cast<std::uint16_t>(value)}; }

} // namespace

void RemoveUserOperations(CVMGInfo& vmg, std::uint32_t mask)
{
    if (!vmg.GetMAT().GetFirstPlayPGC().IsEmpty())
        ClearOperations(vmg.GetMAT().GetFirstPlayPGC(), mask);
    ClearOperations(vmg.GetMenuPGCIUnitTable(), mask);

    unsigned char titleBits = 0;
    if (mask & UOP_TITLE_OR_TIME_PLAY)
        titleBits |= TT_PB_TY_TITLE_OR_TIME_PLAY;
    if (mask & UOP_CHAPTER_SEARCH_OR_PLAY)
        titleBits |= TT_PB_TY_CHAPTER_SEARCH_OR_PLAY;
    CVMGTitleSRPTable& titles = vmg.GetTitleSRPTable();
    const bool vr = vmg.GetType() == CVMGInfo::VMG_DVD_VR;
    for (int i = 0; i < titles.GetCount(); ++i) {
        unsigned char cleared = titleBits;
        if (vr && titles.IsFreeSpaceTitle(i))
            cleared &= static_cast<unsigned char>(~TT_PB_TY_CHAPTER_SEARCH_OR_PLAY);
        titles.GetNode(i)->TT_PB_TY &= static_cast<unsigned char>(~cleared);
    }
}

void RemoveUserOperations(CVTSInfo& vts, std::uint32_t mask)
{
    CPGCInfoTable& chains = vts.GetPGCTable();
    for (int c = 0; c < chains.GetPGCCount(); ++c)
        ClearOperations(*chains.GetPGC(c), mask);
    ClearOperations(vts.GetMenuPGCIUnitTable(), mask);
}

bool SetFirstPlayCommand(CVMGInfo& vmg, const CDVDCommand& command, tag_FIRST_PLAY_COMMANDS& done)
{
    CPGCInfo& chain = vmg.GetMAT().GetFirstPlayPGC();
    CPGCCmdTable& commands = chain.GetCmdTable();
    done = tag_FIRST_PLAY_COMMANDS{};
    std::vector<tag_NV_CMD> kept;
    for (int i = 0; i < commands.GetPreCmdCount(); ++i) {
        tag_NV_CMD word = commands.GetNode(PGC_CMD_PRE, i)->GetCommand();
        tag_NV_CMD set = word;
        if (SetsRegistersOnly(word, set)) {
            done.unlinked += std::memcmp(&set, &word, sizeof word) != 0 ? 1 : 0;
            kept.push_back(set);
        } else {
            ++done.replaced;
        }
    }
    done.replaced += commands.GetPostCmdCount();
    const int cellCommands = chain.HasCellInfoTable() ? commands.GetCellCmdCount() : 0;
    if (static_cast<int>(kept.size()) + 1 + cellCommands > MAX_CHAIN_COMMANDS)
        return false;
    done.kept = static_cast<int>(kept.size());
    commands.ClearPreCmds();
    commands.ClearPostCmds();
    if (!chain.HasCellInfoTable())
        commands.ClearCellCmds();
    for (const tag_NV_CMD& word : kept)
        *commands.AddNode(PGC_CMD_PRE) = CDVDCommand(word);
    *commands.AddNode(PGC_CMD_PRE) = command;
    return true;
}

bool SetStreamsCommand(CPGCInfo& chain, int audio, int subpicture, std::string& reason)
{
    CPGCCmdTable& commands = chain.GetCmdTable();
    CDVDCommand* existing = commands.GetNode(PGC_CMD_PRE, 0);
    tag_CMD_DESCRIPTION first;
    const bool change = existing != nullptr && DecodeCommand(existing->GetCommand(), first) && IsSetStreams(first);

    tag_CMD_DESCRIPTION streams{};
    streams.Group = CMD_SET_SYSTEM;
    streams.SetSystem.Option = CSetSystemObj::SETSYS_STN;
    if (audio >= 0)
        streams.SetSystem.Audio = Number(audio);
    else if (change && first.SetSystem.Audio.Kind == CCommandOBJ::PARAM_VALUE)
        streams.SetSystem.Audio = first.SetSystem.Audio;
    streams.SetSystem.Subpicture = Number(subpicture >= 0 ? subpicture : 0);
    streams.SetSystem.SubpDisplay = subpicture >= 0;
    // A number cannot share the word with registers, so only an immediate angle is kept.
    if (change && first.SetSystem.Angle.Kind == CCommandOBJ::PARAM_VALUE)
        streams.SetSystem.Angle = first.SetSystem.Angle;
    tag_NV_CMD word;
    std::string error;
    if (!EncodeCommand(streams, word, &error)) {
        reason = "cannot hold the SetSTN: " + error;
        return false;
    }
    if (change) {
        *existing = CDVDCommand(word);
        return true;
    }

    const int total = commands.GetPreCmdCount() + commands.GetPostCmdCount() + commands.GetCellCmdCount();
    if (total >= MAX_CHAIN_COMMANDS) {
        reason = "holds " + std::to_string(MAX_CHAIN_COMMANDS) + " commands, no room for one more";
        return false;
    }
    // The go-to lines of pre-commands count pre-commands from 1; each moves down by one. Every
    // renumbered word is made before any is stored, so a line that cannot move leaves the chain
    // as it was.
    std::vector<std::pair<int, tag_NV_CMD>> renumbered;
    for (int i = 0; i < commands.GetPreCmdCount(); ++i) {
        tag_CMD_DESCRIPTION pre;
        if (!DecodeCommand(commands.GetNode(PGC_CMD_PRE, i)->GetCommand(), pre) || !IsGotoLine(pre))
            continue;
        const std::string name = "pre-command " + std::to_string(i + 1);
        if (pre.Special.Line == LAST_LINE) {
            reason = "has " + name + " going to line " + std::to_string(LAST_LINE) + ", which cannot move down a line";
            return false;
        }
        ++pre.Special.Line;
        tag_NV_CMD moved;
        if (!EncodeCommand(pre, moved, &error)) {
            reason = "cannot renumber " + name + ": " + error;
            return false;
        }
        renumbered.emplace_back(i, moved);
    }
    // The new command goes in first: the insert is the step that allocates, and the renumbered
    // lines are stored only once it has succeeded, one place further down.
    CDVDCommand* inserted = commands.GetPreCmdCount() == 0 ? commands.AddNode(PGC_CMD_PRE) : commands.InsertNode(PGC_CMD_PRE, 0);
    *inserted = CDVDCommand(word);
    for (const auto& entry : renumbered)
        *commands.GetNode(PGC_CMD_PRE, entry.first + 1) = CDVDCommand(entry.second);
    return true;
}

} // namespace ZERLIN
