// The jumps of a disc's navigation commands that leave their file: to a title, a title set, a
// menu or a chain of the video manager. Check() reports those whose target the disc does not
// have, whatever condition guards them, and every command whose instruction its domain or its
// place in the chain does not allow.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command/command_text.h"
#include "disc/disc_jumps.h"
#include "disc/disc_source.h"
#include "zerlin/command_decode.h"
#include "zerlin/command_rules.h"

namespace ZERLIN {

namespace {

// "1 title", "2 titles".
std::string Count(long count, const char* thing) { return std::to_string(count) + " " + thing + (count == 1 ? "" : "s"); }

// Whether a menu PGCI unit table has an entry chain of the given menu type in some language.
bool HasMenu(const CMenuPGCIUnitTable& menus, unsigned menu)
{
    for (int u = 0; u < menus.GetCount(); ++u) {
        const CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
        for (int s = 0; s < unit.GetSRPCount(); ++s) {
            const tag_MENU_PGC_CAT* pointer = unit.GetSRP(s);
            if ((pointer->PGC_CAT[0] & 0x80) && (pointer->PGC_CAT[0] & 0x0F) == menu)
                return true;
        }
    }
    return false;
}

// The most chains any language unit of the video manager menus has.
int MenuChains(const CMenuPGCIUnitTable& menus)
{
    int most = 0;
    for (int u = 0; u < menus.GetCount(); ++u)
        most = std::max(most, menus.GetNode(u)->languageUnit.GetSRPCount());
    return most;
}

class CJumpChecker {
public:
    CJumpChecker(const CDiscInfo& disc, std::vector<std::string>& findings) : m_Disc(disc), m_Findings(findings) {}

    // Every command of chain, whose commands run in domain of title set vts (0: the video manager).
    void Chain(const std::string& where, const CPGCInfo& pgc, NAV_DOMAIN domain, int vts)
    {
        static const char* const LISTS[] = {"pre", "post", "cell"};
        static const CMD_PLACE PLACES[] = {PLACE_PRE, PLACE_POST, PLACE_CELL};
        const CPGCCmdTable& table = pgc.GetCmdTable();
        const int counts[] = {table.GetPreCmdCount(), table.GetPostCmdCount(), table.GetCellCmdCount()};
        for (unsigned char kind = PGC_CMD_PRE; kind <= PGC_CMD_CELL; ++kind) {
            for (int i = 0; i < counts[kind]; ++i)
                Command(where + " " + LISTS[kind] + " command " + std::to_string(i + 1), table.GetNode(kind, i)->GetCommand(),
                        domain, PLACES[kind], vts);
        }
    }

    void Command(const std::string& where, const tag_NV_CMD& command, NAV_DOMAIN domain, CMD_PLACE place, int vts)
    {
        // A reserved word names no instruction and no target; its bits are not this check's business.
        tag_CMD_DESCRIPTION description;
        if (!DecodeCommand(command, description))
            return;
        std::string reason;
        if (!IsCommandAllowed(domain, place, description, &reason))
            Found(where, FormatCommand(description) + ": " + reason);
        // Only a jump or call between domains leaves its file.
        if (description.Group != CMD_JUMP)
            return;
        const tag_CMD_JUMP& jump = description.Jump;
        const int titles = m_Disc.GetVMG().GetTitleSRPTable().GetCount();
        const CVTSInfo* set = m_Disc.GetVTS(vts);
        const int setTitles = set ? set->GetTitleSRPTable().GetCount() : 0;
        const unsigned title = jump.Number;
        switch (jump.Option) {
        case CJumpObj::JUMP_TT:
            if (title < 1 || title > unsigned(titles))
                Found(where, "JumpTT " + std::to_string(title) + ", but the disc has " + Count(titles, "title"));
            break;
        case CJumpObj::JUMP_VTS_TT:
            if (set && (title < 1 || title > unsigned(setTitles)))
                Found(where, "JumpVTS_TT " + std::to_string(title) + ", but the title set has " + Count(setTitles, "title"));
            break;
        case CJumpObj::JUMP_VTS_PTT: {
            const unsigned part = jump.SubNumber;
            const CTitleUnit* unit = set ? set->GetTitleSRPTable().GetNode(int(title) - 1) : nullptr;
            if (set && unit == nullptr)
                Found(where,
                      "JumpVTS_PTT title " + std::to_string(title) + ", but the title set has " + Count(setTitles, "title"));
            else if (unit && (part < 1 || part > unsigned(unit->GetCount())))
                Found(where, "JumpVTS_PTT title " + std::to_string(title) + " part " + std::to_string(part) +
                                 ", but the title has " + Count(unit->GetCount(), "chapter"));
            break;
        }
        case CJumpObj::JUMP_SS:
        case CJumpObj::JUMP_CALLSS: Target(where, jump, domain, vts); break;
        default: break;
        }
    }

private:
    void Found(const std::string& where, const std::string& what) { m_Findings.push_back(where + ": " + what); }

    // The target of JumpSS or CallSS made from domain.
    void Target(const std::string& where, const tag_CMD_JUMP& jump, NAV_DOMAIN domain, int vts)
    {
        const bool call = jump.Option == CJumpObj::JUMP_CALLSS;
        const std::string name = call ? "CallSS" : "JumpSS";
        const CVMGInfo& vmg = m_Disc.GetVMG();
        switch (jump.Domain) {
        case CJumpObj::DOMAIN_FP:
            if (vmg.GetMAT().GetFirstPlayPGC().IsEmpty())
                Found(where, name + " FP, but the disc has no first-play chain");
            break;
        case CJumpObj::DOMAIN_VMGM:
            // The title menu is the only menu of the video manager a jump can name.
            if (!HasMenu(vmg.GetMenuPGCIUnitTable(), jump.Menu))
                Found(where, name + " VMGM menu title, but the video manager has no such menu");
            break;
        case CJumpObj::DOMAIN_VTSM: {
            // JumpSS names its title set; CallSS goes to the menus of the set it is called from.
            const int target = call ? vts : jump.Number;
            const CVTSInfo* set = m_Disc.GetVTS(target);
            if (!call && set == nullptr)
                Found(where, name + " VTSM vts " + std::to_string(target) + ", but the disc has " +
                                 Count(m_Disc.GetVTSCount(), "title set"));
            // From a title set menu the only title set menus in reach are its own: players keep the
            // title set they play from until a jump through the video manager changes it.
            else if (!call && domain == VTSM_DOM && target != vts)
                Found(where, name + " VTSM vts " + std::to_string(target) + ", but a menu of " + SetName(vts) +
                                 " reaches only the menus of its own title set");
            else if (set && !HasMenu(set->GetMenuPGCIUnitTable(), jump.Menu))
                Found(where, name + " VTSM menu " + VTSMenuName(jump.Menu) + ", but " + SetName(target) + " has no such menu");
            break;
        }
        case CJumpObj::DOMAIN_VMGM_PGC: {
            const unsigned chain = jump.SubNumber;
            const int chains = MenuChains(vmg.GetMenuPGCIUnitTable());
            if (chain < 1 || chain > unsigned(chains))
                Found(where, name + " VMGM PGC " + std::to_string(chain) + ", but the video manager menus have " +
                                 Count(chains, "chain"));
            break;
        }
        }
    }

    const CDiscInfo& m_Disc;
    std::vector<std::string>& m_Findings;
};

void MenuChainsOf(CJumpChecker& checker, const std::string& file, const CMenuPGCIUnitTable& menus, int vts)
{
    const NAV_DOMAIN domain = vts == 0 ? VMGM_DOM : VTSM_DOM;
    for (int u = 0; u < menus.GetCount(); ++u) {
        const CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
        for (int p = 0; p < unit.GetPGCCount(); ++p)
            checker.Chain(file + ": " + MenuChainName(menus.GetNode(u)->LANG_CD, p + 1), *unit.GetPGC(p), domain, vts);
    }
}

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

void CheckJump(const CDiscInfo& disc, const std::string& where, const tag_NV_CMD& command, NAV_DOMAIN domain, CMD_PLACE place,
               int vts, std::vector<std::string>& findings)
{
    CJumpChecker(disc, findings).Command(where, command, domain, place, vts);
}

const char* const FIRST_PLAY_CHAIN_NAME = "first-play PGC";

std::string TitleChainName(int chain) { return "title PGC " + std::to_string(chain); }

std::string MenuChainName(std::uint16_t language, int chain)
{
    const unsigned char first = static_cast<unsigned char>(language >> 8);
    const unsigned char second = static_cast<unsigned char>(language & 0xFF);
    std::string code;
    if (IsLetter(first) && IsLetter(second)) {
        code = {static_cast<char>(first), static_cast<char>(second)};
    } else if (first != 0 || second != 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X", first, second);
        code = hex;
    }
    return "menu " + code + " PGC " + std::to_string(chain);
}

void CheckJumps(const CDiscInfo& disc, std::vector<std::string>& findings)
{
    CJumpChecker checker(disc, findings);
    const CVMGInfo& vmg = disc.GetVMG();
    const std::string vmgFile = InfoFileName(0, false);
    if (!vmg.GetMAT().GetFirstPlayPGC().IsEmpty())
        checker.Chain(vmgFile + ": " + FIRST_PLAY_CHAIN_NAME, vmg.GetMAT().GetFirstPlayPGC(), FP_DOM, 0);
    MenuChainsOf(checker, vmgFile, vmg.GetMenuPGCIUnitTable(), 0);
    for (int n = 1; n <= disc.GetVTSCount(); ++n) {
        const CVTSInfo& vts = *disc.GetVTS(n);
        const std::string file = InfoFileName(n, false);
        MenuChainsOf(checker, file, vts.GetMenuPGCIUnitTable(), n);
        const CPGCInfoTable& chains = vts.GetPGCTable();
        for (int p = 0; p < chains.GetPGCCount(); ++p)
            checker.Chain(file + ": " + TitleChainName(p + 1), *chains.GetPGC(p), TT_DOM, n);
    }
}

} // namespace ZERLIN
