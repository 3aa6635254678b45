#include "disc/disc_edits.h"

#include "zerlin/user_operations.h"

namespace ZERLIN {

namespace {

// A chain holds at most 128 commands, pre-, post- and cell commands together.
const int MAX_CHAIN_COMMANDS = 128;

// Command word bits: the type in bits 7-5 of byte 0, the instruction of a special command (type 0)
// in bits 3-0 of byte 1, its line in byte 7.
const unsigned char COMMAND_TYPE_MASK = 0xE0;
const unsigned char TYPE_SPECIAL = 0x00;
const unsigned char SPECIAL_GOTO = 1;
const unsigned char SPECIAL_SETTMPPML = 3;   // sets the parental level, then goes to a line
const unsigned char SET_STN_MASK = 0xEF;     // byte 0 without the immediate bit 4
const unsigned char SET_STN = 0x41;          // type 2, set-system option 1
const unsigned char IMMEDIATE = 0x10;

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

bool IsGotoLine(const tag_NV_CMD& command)
{
    const unsigned char instruction = command.bytes[1] & 0x0F;
    return (command.bytes[0] & COMMAND_TYPE_MASK) == TYPE_SPECIAL &&
           (instruction == SPECIAL_GOTO || instruction == SPECIAL_SETTMPPML);
}

// A SetSTN on its own (no compare, no link), with immediate or register operands.
bool IsSetStreams(const tag_NV_CMD& command)
{
    return (command.bytes[0] & SET_STN_MASK) == SET_STN && command.bytes[1] == 0 && command.bytes[6] == 0 &&
           command.bytes[7] == 0;
}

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

void SetFirstPlayCommand(CVMGInfo& vmg, const CDVDCommand& command)
{
    CPGCInfo& chain = vmg.GetMAT().GetFirstPlayPGC();
    CPGCCmdTable& commands = chain.GetCmdTable();
    commands.ClearPreCmds();
    commands.ClearPostCmds();
    if (!chain.HasCellInfoTable())
        commands.ClearCellCmds();
    *commands.AddNode(PGC_CMD_PRE) = command;
}

bool SetStreamsCommand(CPGCInfo& chain, int audio, int subpicture)
{
    CPGCCmdTable& commands = chain.GetCmdTable();
    CDVDCommand* existing = commands.GetNode(PGC_CMD_PRE, 0);
    const bool change = existing != nullptr && IsSetStreams(existing->GetCommand());

    CSetSystemObj::PARAMLIST params;
    params.STN.Immediate = 1;
    params.STN.AudioOn = 1;
    params.STN.Audio = static_cast<unsigned char>(audio);
    params.STN.SubpOn = 1;
    params.STN.SubpDisplay = subpicture >= 0 ? 1 : 0;
    params.STN.Subp = static_cast<unsigned char>(subpicture >= 0 ? subpicture : 0);
    if (change && (existing->GetCommand().bytes[0] & IMMEDIATE)) {
        // bytes[5]: bit 7 sets the angle, bits 3-0 the angle number.
        const unsigned char angle = existing->GetCommand().bytes[5];
        params.STN.AngleOn = angle >> 7;
        params.STN.Angle = angle & 0x0F;
    }
    CSetSystemObj setStreams(CSetSystemObj::SETSYS_STN, params);
    CDVDCommand word;
    if (!word.COMM_SetSystem(setStreams))
        return false;
    if (change) {
        *existing = word;
        return true;
    }

    const int total = commands.GetPreCmdCount() + commands.GetPostCmdCount() + commands.GetCellCmdCount();
    if (total >= MAX_CHAIN_COMMANDS)
        return false;
    // The go-to lines of pre-commands count pre-commands from 1; each moves down by one.
    for (int i = 0; i < commands.GetPreCmdCount(); ++i) {
        CDVDCommand* pre = commands.GetNode(PGC_CMD_PRE, i);
        tag_NV_CMD bytes = pre->GetCommand();
        if (IsGotoLine(bytes)) {
            ++bytes.bytes[7];
            *pre = CDVDCommand(bytes);
        }
    }
    CDVDCommand* inserted = commands.GetPreCmdCount() == 0 ? commands.AddNode(PGC_CMD_PRE)
                                                          : commands.InsertNode(PGC_CMD_PRE, 0);
    *inserted = word;
    return true;
}

} // namespace ZERLIN
