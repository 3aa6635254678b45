// What `ifotool check` looks for in one loaded information file.
#include "check.h"
#include "stream_check.h"

#include <algorithm>

#include "decode.h"

namespace ifotool {

using namespace ZERLIN;

namespace {

using Findings = std::vector<std::string>;

// Collects, as sentences, the places where one information file contradicts itself. Check looks at
// the table extents and streams first, then runs CheckVTS or CheckVMG, and last compares the
// stored layout with that of a copy completed by AutoComplete(). CheckVTS and CheckVMG put what
// the file knows into a Domain, which travels down through CheckMenus, CheckChains, CheckPGC and
// CheckCommands to CheckCommand. A count left at -1 there switches its test off, so a target that
// lies in another file is not reported. Findings are appended to one list in the order of the
// checks.
std::string N(std::uint32_t value) { return std::to_string(value); }

// What the commands of one program chain can refer to; -1 (or null) where the file does not tell.
struct Domain {
    // CheckChains rewrites this for each chain; it starts the text of the findings about that
    // chain.
    std::string name;        // "title PGC 2", "menu en PGC 1", "first-play PGC"
    NAV_DOMAIN nav = TT_DOM; // where the chain's commands run
    bool rules = true;       // whether to report instructions the domain or place does not allow
    // Set by CheckChains to the number of search pointers, since that is what a link counts.
    int chains = -1;         // chains a LinkPGCN can reach
    int titles = -1;         // titles of this title set (JumpVTS_TT, JumpVTS_PTT)
    int discTitles = -1;     // titles of the disc (JumpTT)
    int managerChains = -1;  // chains of the video manager menus (JumpSS/CallSS VMGM PGC)
    int titleSets = -1;      // title sets of the disc (JumpSS VTSM vts)
    // Taken from chainParts for each chain in turn; -1 for a chain that no chapter plays.
    int parts = -1;          // chapters of the titles this chain plays (LinkPTTN)
    int firstPlay = -1;      // 1 when the file has a first-play PGC (JumpSS/CallSS FP), else 0
    int managerMenus = -1;   // bit 2 set when the video manager has an entry PGC for its title menu
    int titleSetMenus = -1;  // bit m set when the title set has an entry PGC for menu m (3-7)
    // Points into the CVTSInfo being checked and is not owned. It stays null for the video
    // manager, where chapter jumps are then not tested.
    CVTSTitleSRPTable* titleParts = nullptr;
    // Indexed by chain, not by search pointer. Menu chains leave it empty.
    std::vector<int> chainParts; // parts for each chain of the table being checked
    bool jumps = true;           // the jumps and calls are checked here, not by the disc's check
};

// The entry menus of the language units: bit m for menu type m (2 title, 3 root ... 7 ptt).
int EntryMenus(CMenuPGCIUnitTable& menus)
{
    // Bits from all language units are combined, so a menu counts as present when any one unit has
    // an entry chain for it. Menu type 3, for example, sets the value 8.
    int found = 0;
    for (int u = 0; u < menus.GetCount(); ++u) {
        CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
        for (int i = 0; i < unit.GetSRPCount(); ++i) {
            const tag_MENU_PGC_CAT* srp = unit.GetSRP(i);
            if (srp->PGC_CAT[0] & PGC_CAT_ENTRY)
                found |= 1 << (srp->PGC_CAT[0] & 0x0F);
        }
    }
    return found;
}

// "title" for menu 2, "root" ... "ptt" for the title set menus 3-7.
const char* MenuName(int menu)
{
    static const char* const names[8] = {nullptr, nullptr, "title", "root", "subpicture", "audio", "angle", "ptt"};
    return menu >= 0 && menu < 8 ? names[menu] : "unknown";
}

// A number that must be 1..count, where count is known.
bool Outside(unsigned number, int count) { return count >= 0 && (number < 1 || number > unsigned(count)); }

// The findings of one decoded command: each target it names that the file does not have.
void CheckCommand(const tag_CMD_DESCRIPTION& d, int lines, int programs, int cells, const Domain& domain,
                  const std::string& where, Findings& out)
{
    if (d.Group == CMD_SPECIAL && (d.Special.Option == CGotoObj::GOTO_LINE || d.Special.Option == CGotoObj::GOTO_SETTMPPML) &&
        Outside(d.Special.Line, lines))
        out.push_back(where + " goes to line " + N(d.Special.Line) + " of " + N(lines));

    // A set command can carry a link as well, so all three groups are tested. For other groups the
    // link part is not read.
    const bool linked = d.Group == CMD_LINK || d.Group == CMD_SET_SYSTEM || d.Group == CMD_SET;
    const tag_CMD_LINK& link = d.Link;
    if (linked && link.Option == CLinkObj::LINK_PGCN && Outside(link.Target, domain.chains))
        out.push_back(where + " links to PGC " + N(link.Target) + " of " + N(domain.chains));
    if (linked && link.Option == CLinkObj::LINK_PTTN && Outside(link.Target, domain.parts))
        out.push_back(where + " links to chapter " + N(link.Target) + " of " + N(domain.parts));
    // Programs and cells belong to the chain itself, so these two counts are known even when those
    // of the domain are not.
    if (linked && link.Option == CLinkObj::LINK_PGN && Outside(link.Target, programs))
        out.push_back(where + " links to program " + N(link.Target) + " of " + N(programs));
    if (linked && link.Option == CLinkObj::LINK_CN && Outside(link.Target, cells))
        out.push_back(where + " links to cell " + N(link.Target) + " of " + N(cells));
    // From here on only jumps and calls are left. They are skipped when the check of the whole
    // disc covers them.
    if (d.Group != CMD_JUMP || !domain.jumps)
        return;

    const tag_CMD_JUMP& j = d.Jump;
    switch (j.Option) {
    case CJumpObj::JUMP_TT:
        // Known only in the video manager's file; in a title set discTitles stays -1 and the jump
        // passes.
        if (Outside(j.Number, domain.discTitles))
            out.push_back(where + " jumps to title " + N(j.Number) + " of " + N(domain.discTitles));
        break;
    case CJumpObj::JUMP_VTS_TT:
        if (Outside(j.Number, domain.titles))
            out.push_back(where + " jumps to title " + N(j.Number) + " of " + N(domain.titles));
        break;
    case CJumpObj::JUMP_VTS_PTT:
        if (domain.titleParts != nullptr) {
            // The test for 1 keeps title 0 from asking for node -1. A title past the end also
            // gives null, so one message serves both.
            CTitleUnit* unit = j.Number >= 1 ? domain.titleParts->GetNode(j.Number - 1) : nullptr;
            if (unit == nullptr)
                out.push_back(where + " jumps to title " + N(j.Number) + " of " + N(domain.titleParts->GetCount()));
            else if (Outside(j.SubNumber, unit->GetCount()))
                out.push_back(where + " jumps to chapter " + N(j.SubNumber) + " of " + N(unit->GetCount()));
        }
        break;
    case CJumpObj::JUMP_SS:
    case CJumpObj::JUMP_CALLSS:
        switch (j.Domain) {
        case CJumpObj::DOMAIN_FP:
            // Compared with 0 and not just tested for false, because -1 means that this file
            // cannot tell.
            if (domain.firstPlay == 0)
                out.push_back(where + " goes to the first-play PGC, which the file does not have");
            break;
        case CJumpObj::DOMAIN_VMGM_PGC:
            if (Outside(j.SubNumber, domain.managerChains))
                out.push_back(where + " goes to video manager menu PGC " + N(j.SubNumber) + " of " + N(domain.managerChains));
            break;
        default: {
            const bool titleSetMenu = j.Domain == CJumpObj::DOMAIN_VTSM;
            // A jump into title set menus names its title set (whose menus are in its own file); a
            // call goes to a menu of the title set it is made from.
            if (titleSetMenu && j.Option == CJumpObj::JUMP_SS && Outside(j.Number, domain.titleSets))
                out.push_back(where + " goes to title set " + N(j.Number) + " of " + N(domain.titleSets));
            // Chooses whose menus the target is looked up in. A call into title set menus uses the
            // set being checked, a jump into them gives -1 and is not tested, and any other target
            // uses the video manager's menus.
            const int menus =
                titleSetMenu ? (j.Option == CJumpObj::JUMP_CALLSS ? domain.titleSetMenus : -1) : domain.managerMenus;
            // With menus 0x28, bits 3 and 5, the root and audio menus have entry chains. A call to
            // menu 4 tests 0x28 & 0x10, finds 0 and is reported.
            if (menus >= 0 && !(menus & (1 << j.Menu)))
                out.push_back(where + " goes to the " + MenuName(j.Menu) + " menu, which has no entry PGC");
            break;
        }
        }
        break;
    default: break;
    }
}

void CheckCommands(CPGCInfo& pgc, const Domain& domain, Findings& out)
{
    const int programs = pgc.GetProgramMap().GetCount();
    const int cells = pgc.GetCellTable().GetCount();
    CPGCCmdTable& table = pgc.GetCmdTable();
    // One row for each command list, keeping the kind that selects its nodes, the place its rules
    // depend on, its name and its length together.
    const struct {
        unsigned char kind;
        CMD_PLACE place;
        const char* name;
        int count;
    } lists[3] = {{PGC_CMD_PRE, PLACE_PRE, "pre", table.GetPreCmdCount()},
                  {PGC_CMD_POST, PLACE_POST, "post", table.GetPostCmdCount()},
                  {PGC_CMD_CELL, PLACE_CELL, "cell", table.GetCellCmdCount()}};
    for (const auto& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            tag_CMD_DESCRIPTION command;
            // When decoding returns false the domain and place rules are skipped, but the target
            // checks below still run on the result.
            const bool named = DecodeCommand(table.GetNode(list.kind, i)->GetCommand(), command);
            const std::string where =
                domain.name + " " + list.name + " command " + N(i + 1) + " (" + FormatCommand(command) + ")";
            std::string reason;
            if (domain.rules && named && !IsCommandAllowed(domain.nav, list.place, command, &reason))
                out.push_back(where + ": " + reason);
            // list.count is passed as the number of lines, so a goto in the post commands is
            // measured against the post commands alone.
            CheckCommand(command, list.count, programs, cells, domain, where, out);
        }
    }
}

// The program map and the cells of one chain, then its commands.
void CheckPGC(CPGCInfo& pgc, const Domain& domain, Findings& out)
{
    const CPGCProgramMap& programs = pgc.GetProgramMap();
    const CPGCCellTable& cells = pgc.GetCellTable();
    for (int p = 0; p < programs.GetCount(); ++p) {
        // The program map stores cell numbers that count from 1, so 0 is as wrong as a number past
        // the last cell.
        const int cell = *programs.GetNode(p);
        if (cell < 1 || cell > cells.GetCount())
            out.push_back(domain.name + " program " + N(p + 1) + " starts at cell " + N(cell) + " of " + N(cells.GetCount()));
    }
    const int cellCommands = pgc.GetCmdTable().GetCellCmdCount();
    for (int c = 0; c < cells.GetCount(); ++c) {
        // The number of the cell command to run. 0 means none, so only a number that is too large
        // is reported.
        const int command = cells.GetNode(c)->C_CAT[3];
        if (command > cellCommands)
            out.push_back(domain.name + " cell " + N(c + 1) + " runs cell command " + N(command) + " of " + N(cellCommands));
    }
    CheckCommands(pgc, domain, out);
}

// Search pointers of a chain table, then every chain.
template <class Table, class SRP> void CheckChains(Table& table, Domain domain, const std::string& prefix, Findings& out)
{
    for (int i = 0; i < table.GetSRPCount(); ++i) {
        // Preset to -1, so a search pointer for which GetSRP fills in nothing is reported as well.
        int chain = -1;
        table.GetSRP(i, &chain);
        if (chain < 0 || chain >= table.GetPGCCount())
            out.push_back(prefix + " search pointer " + N(i + 1) + " names no PGC");
    }
    // domain is this function's own copy, so the count set for one table does not reach the next.
    domain.chains = table.GetSRPCount();
    const std::vector<int> chainParts = domain.chainParts;
    for (int i = 0; i < table.GetPGCCount(); ++i) {
        domain.name = prefix + " PGC " + N(i + 1);
        // Chains beyond the list, which for menus means all of them, get -1 and their chapter
        // links are not tested.
        domain.parts = i < static_cast<int>(chainParts.size()) ? chainParts[i] : -1;
        CheckPGC(*table.GetPGC(i), domain, out);
    }
}

// The entry chains of a language unit against the menus its search record says it has.
void CheckMenus(CMenuPGCIUnitTable& menus, bool videoManager, Domain domain, Findings& out)
{
    // By menu type (PGC_CAT_MENU_TYPE) from 2 to 7: its bit in MENU_EXIST_FLAG.
    static const unsigned char bits[8] = {
        0, 0, MENU_EXIST_TITLE, MENU_EXIST_ROOT, MENU_EXIST_SUBPICTURE, MENU_EXIST_AUDIO, MENU_EXIST_ANGLE, MENU_EXIST_PTT};
    for (int u = 0; u < menus.GetCount(); ++u) {
        tag_MENU_LU_INFO* unit = menus.GetNode(u);
        const std::string prefix = "menu " + LanguageFromHost(unit->LANG_CD);
        // Collects the flags that the entry chains of this unit would justify, in the same bits as
        // MENU_EXIST_FLAG.
        unsigned char entries = 0;
        for (int i = 0; i < unit->languageUnit.GetSRPCount(); ++i) {
            const tag_MENU_PGC_CAT* srp = unit->languageUnit.GetSRP(i);
            const unsigned type = srp->PGC_CAT[0] & PGC_CAT_MENU_TYPE;
            // A title menu (type 2) belongs to the video manager and types 3 to 7 to a title set.
            // In the video manager a root entry, type 3, gives false == true and is left out.
            if ((srp->PGC_CAT[0] & PGC_CAT_ENTRY) && type >= 2 && type <= 7 && (type == 2) == videoManager)
                entries |= bits[type];
        }
        // Runs over type 2 alone for the video manager and over 3 to 7 for a title set, so flag
        // bits of the other kind are not judged.
        for (unsigned type = videoManager ? 2 : 3; type <= (videoManager ? 2u : 7u); ++type) {
            const unsigned char bit = bits[type];
            // The two tests are the two directions of one rule: a flag without an entry chain,
            // then an entry chain without its flag.
            if ((unit->MENU_EXIST_FLAG & bit) && !(entries & bit))
                out.push_back(prefix + " says it has a " + MenuName(type) + " menu, but no entry PGC is that menu");
            if (!(unit->MENU_EXIST_FLAG & bit) && (entries & bit))
                out.push_back(prefix + " has an entry PGC for the " + MenuName(type) +
                              " menu, but its menu flags do not list it");
        }
        // The template arguments are written out because SRP appears in no parameter and cannot be
        // deduced.
        CheckChains<CLanguageUnit, tag_MENU_PGC_CAT>(unit->languageUnit, domain, prefix, out);
    }
}

// A run of whole sectors; both numbers count sectors from the start of the file.
struct Extent {
    std::string name;
    std::uint32_t first; // first sector
    std::uint32_t count; // sectors
};

void CheckExtents(InfoFile& file, Findings& out)
{
    std::vector<Extent> extents;
    for (const tag_TABLE_EXTENT& t : file.Tables()) {
        const std::string name = t.TABLE->FULL_NAME;
        // Such a table has a start sector but no length. It comes out as 0 sectors below, so it
        // takes no part in the overlap test.
        if (t.TABLE->KEPT && t.BYTES == 0 && t.SECTOR != 0)
            out.push_back(name + " at sector " + N(t.SECTOR) + " holds no entries");
        // Rounds up to whole sectors: 2048 bytes take 1 and 2049 take 2. A table that is not KEPT
        // counts as one sector.
        const std::uint32_t sectors = t.TABLE->KEPT ? (t.BYTES + DVD_SECTOR_SIZE - 1) / DVD_SECTOR_SIZE : 1;
        if (sectors != 0)
            extents.push_back(Extent{name, t.SECTOR, sectors});
    }
    const std::uint64_t size = file.Bytes().size();
    for (std::size_t i = 0; i < extents.size(); ++i) {
        const Extent& a = extents[i];
        // Computed in 64 bits, since sector 2097152 times 2048 already passes the range of 32. end
        // is one past the last byte, so a table that ends exactly with the file is accepted.
        const std::uint64_t end = (std::uint64_t(a.first) + a.count) * DVD_SECTOR_SIZE;
        if (end > size)
            out.push_back(a.name + " (sectors " + N(a.first) + "-" + N(a.first + a.count - 1) +
                          ") reaches past the end of the file (" + std::to_string(size) + " bytes)");
        // Starting at i + 1 compares each pair once and no table with itself.
        for (std::size_t j = i + 1; j < extents.size(); ++j) {
            const Extent& b = extents[j];
            // Ranges that merely touch do not overlap: sectors 1-2 followed by sector 3 give 3 < 1
            // + 2, which is false.
            if (a.first < b.first + b.count && b.first < a.first + a.count)
                out.push_back(a.name + " (sectors " + N(a.first) + "-" + N(a.first + a.count - 1) + ") overlaps " + b.name +
                              " (sectors " + N(b.first) + "-" + N(b.first + b.count - 1) + ")");
        }
    }
}

// Gives findings such as "layout: VTSI_EA is 20, AutoComplete() makes it 18". Equal values add
// nothing.
void Compare(const char* field, std::uint32_t stored, std::uint32_t completed, Findings& out)
{
    if (stored != completed)
        out.push_back(std::string("layout: ") + field + " is " + N(stored) + ", AutoComplete() makes it " + N(completed));
}

// The start sector of every table of the file against the one AutoComplete() gives it.
template <class Info> void CompareStartSectors(const Info& file, const Info& completed, Findings& out)
{
    std::size_t count = 0;
    // The list belongs to the type and not to one file, so index i means the same table in both.
    const tag_FILE_TABLE* tables = Info::GetFileTables(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Tables without a sector field have no start sector to compare.
        if (tables[i].SECTOR_FIELD != nullptr)
            Compare(tables[i].SECTOR_FIELD, file.GetStartSector(i), completed.GetStartSector(i), out);
    }
}

void CheckVTSLayout(CVTSInfo& file, Findings& out)
{
    // AutoComplete() changes the object it runs on, so it works on a copy and the stored values
    // stay available for comparison.
    CVTSInfo completed(file);
    completed.AutoComplete();
    const tag_VTSI_MAT_HEADER& a = file.GetMAT().GetHeader();
    const tag_VTSI_MAT_HEADER& b = completed.GetMAT().GetHeader();
    Compare("VTSI_EA", a.VTSI_EA, b.VTSI_EA, out);
    Compare("VTSI_MAT_EA", a.VTSI_MAT_EA, b.VTSI_MAT_EA, out);
    CompareStartSectors(file, completed, out);
}

void CheckVMGLayout(CVMGInfo& file, Findings& out)
{
    CVMGInfo completed(file);
    completed.AutoComplete();
    const tag_VMGI_MAT_HEADER& a = file.GetMAT().GetHeader();
    const tag_VMGI_MAT_HEADER& b = completed.GetMAT().GetHeader();
    Compare("VMGI_EA", a.VMGI_EA, b.VMGI_EA, out);
    Compare("VMGI_MAT_EA", a.VMGI_MAT_EA, b.VMGI_MAT_EA, out);
    // The first-play chain's position is compared here by name, next to the two end addresses.
    Compare("FP_PGCI_SA", a.FP_PGCI_SA, b.FP_PGCI_SA, out);
    CompareStartSectors(file, completed, out);
}

// The size can differ even when every start sector agrees, for instance through extra bytes after
// the last table.
void CheckLayoutSize(InfoFile& file, std::uint32_t completedSize, Findings& out)
{
    if (file.Bytes().size() != completedSize)
        out.push_back("layout: the file is " + std::to_string(file.Bytes().size()) + " bytes, AutoComplete() lays it out in " +
                      N(completedSize));
}

// First follows each chapter to its chain and program, then prepares one Domain for title chains
// and one for menu chains and has the commands checked with them.
void CheckVTS(InfoFile& info, bool rules, bool jumps, Findings& out)
{
    CVTSInfo& f = info.VTS();
    CVTSTitleSRPTable& ptt = f.GetTitleSRPTable();
    CPGCInfoTable& pgcs = f.GetPGCTable();
    for (int t = 0; t < ptt.GetCount(); ++t) {
        CTitleUnit* unit = ptt.GetNode(t);
        for (int c = 0; c < unit->GetCount(); ++c) {
            const tag_PTT_SRP* part = unit->GetNode(c);
            const std::string where = "title " + N(t + 1) + " chapter " + N(c + 1);
            // A PGC number counts search pointers; each names its chain.
            int chain = -1;
            // The range is tested before GetSRP is asked. A number out of range leaves chain at
            // -1, and the code relies on GetPGC giving null for that.
            if (part->PGCN >= 1 && part->PGCN <= pgcs.GetSRPCount())
                pgcs.GetSRP(part->PGCN - 1, &chain);
            CPGCInfo* pgc = pgcs.GetPGC(chain);
            if (pgc == nullptr)
                out.push_back(where + " points to PGC " + N(part->PGCN) + " of " + N(pgcs.GetSRPCount()));
            else if (part->PGN < 1 || part->PGN > pgc->GetProgramMap().GetCount())
                out.push_back(where + " points to program " + N(part->PGN) + " of PGC " + N(part->PGCN) + ", which has " +
                              N(pgc->GetProgramMap().GetCount()));
            // The category below is read through the search pointer of PGCN, which may not exist
            // when no chain was found.
            if (pgc == nullptr)
                continue;
            // A chain's category names the title it belongs to (0: none, as dvdauthor gives the
            // chains it makes for no title); a player that plays the chapter plays a chain that
            // is not the title's.
            const unsigned owner = pgcs.GetSRP(part->PGCN - 1)->PGC_CAT[0] & PGC_CAT_TITLE_NUMBER;
            if (owner != unsigned(t + 1))
                out.push_back(where + " points to PGC " + N(part->PGCN) + ", which its category (VTS_PGC_CAT) gives " +
                              (owner == 0 ? std::string("to no title") : "to title " + N(owner)));
        }
    }
    // The counts that describe the whole disc stay at -1, because a title set's file does not hold
    // them.
    Domain titles;
    titles.rules = rules;
    titles.jumps = jumps;
    titles.titles = ptt.GetCount();
    titles.titleParts = &ptt;
    titles.titleSetMenus = EntryMenus(f.GetMenuPGCIUnitTable());
    // Copied before chainParts is filled, so menu chains carry no chapter counts. The jump targets
    // set above are shared.
    Domain menus = titles;
    menus.nav = VTSM_DOM;
    // A title chain may link to the chapters of the titles that play it.
    titles.chainParts.assign(pgcs.GetPGCCount(), -1);
    for (int t = 0; t < ptt.GetCount(); ++t) {
        CTitleUnit* unit = ptt.GetNode(t);
        for (int c = 0; c < unit->GetCount(); ++c) {
            int chain = -1;
            const unsigned pgcn = unit->GetNode(c)->PGCN;
            if (pgcn >= 1 && pgcn <= static_cast<unsigned>(pgcs.GetSRPCount()))
                pgcs.GetSRP(pgcn - 1, &chain);
            // Several titles may play one chain, and the longest decides: with titles of 5 and 12
            // chapters, links up to chapter 12 are accepted.
            if (chain >= 0 && chain < pgcs.GetPGCCount())
                titles.chainParts[chain] = std::max(titles.chainParts[chain], unit->GetCount());
        }
    }
    CheckChains<CPGCInfoTable, tag_VTS_PGC_CAT>(pgcs, titles, "title", out);
    CheckMenus(f.GetMenuPGCIUnitTable(), false, menus, out);
}

// The country blocks of PTL_MAIT as the file lays them out: each holds eight levels of 2 + 2 x
// VTS_Ns bytes, so its length tells how many title-set masks its levels really have.
void CheckParentalBlocks(InfoFile& info, Findings& out)
{
    CVMGInfo& f = info.VMG();
    const std::vector<unsigned char>& bytes = info.Bytes();
    // PTL_MAIT_SA counts sectors, while the offsets inside the table below count bytes from this
    // position.
    const std::uint64_t start = std::uint64_t(f.GetMAT().GetHeader().PTL_MAIT_SA) * DVD_SECTOR_SIZE;
    CParentalMgrTable& ptl = f.GetParentalMgrTable();
    // The count is taken from the second byte of the field, here and for VMGI_MAT, so both sides
    // of the comparison are read alike.
    const unsigned vtsCount = ptl.GetHeader().VTS_Ns[1];
    if (vtsCount != f.GetMAT().GetHeader().VTS_Ns[1])
        out.push_back("PTL_MAIT counts " + N(vtsCount) + " title sets, VMGI_MAT " + N(f.GetMAT().GetHeader().VTS_Ns[1]));
    // PTL_MAIT_EA is the offset of the table's last byte, so one more gives the position just past
    // it.
    const std::uint64_t tableEnd = start + std::uint64_t(ptl.GetHeader().PTL_MAIT_EA) + 1;
    // The blocks are measured only when the whole table lies within the file.
    if (ptl.IsEmpty() || tableEnd > bytes.size())
        return;
    for (int c = 0; c < ptl.GetCount(); ++c) {
        const std::uint64_t from = start + ptl.GetNode(c)->PTL_MAI_SA;
        // A block has no length of its own: it ends where the next one starts, and the last ends
        // with the table. This takes the blocks to be stored in the order of their entries.
        const std::uint64_t to = c + 1 < ptl.GetCount() ? start + ptl.GetNode(c + 1)->PTL_MAI_SA : tableEnd;
        // For 3 title sets a level takes 2 + 6 = 8 bytes and a block 64.
        const std::uint64_t expected = 8 * (2 + 2 * std::uint64_t(vtsCount));
        if (to < from || to - from != expected) {
            const std::string country = LanguageFromHost(ptl.GetNode(c)->CTY_CD);
            // Reverses that sum. A block with n masks per level has 16 x (1 + n) bytes, so other
            // lengths fit no whole number of masks. 48 bytes give 48 / 8 = 6 for a level, less 2
            // is 4, which is 2 masks.
            std::string held = to >= from && (to - from) % 16 == 0 && (to - from) >= 16
                                   ? N(static_cast<std::uint32_t>(((to - from) / 8 - 2) / 2)) + " title-set masks per level"
                                   : "levels that are no whole masks";
            out.push_back("PTL_MAIT country " + country + " block is " + std::to_string(to - from) + " bytes, " + held +
                          ", but VTS_Ns says " + N(vtsCount));
        }
    }
}

// Checks the title list and the two optional tables against the number of title sets, then the
// first-play chain and the menus.
void CheckVMG(InfoFile& info, bool rules, bool jumps, Findings& out)
{
    CVMGInfo& f = info.VMG();
    const unsigned titleSets = f.GetMAT().GetHeader().VTS_Ns[1];
    CVMGTitleSRPTable& tt = f.GetTitleSRPTable();
    for (int t = 0; t < tt.GetCount(); ++t) {
        const tag_TT_SRP* title = tt.GetNode(t);
        if (title->VTSN < 1 || title->VTSN > titleSets)
            out.push_back("title " + N(t + 1) + " is in title set " + N(title->VTSN) + " of " + N(titleSets));
        // Only 0 can be refused here, since the number of titles in a title set is stored in that
        // set's own file.
        if (title->VTS_TTN < 1)
            out.push_back("title " + N(t + 1) + " names title 0 of its title set");
    }
    if (f.HasParentalMgrTable())
        CheckParentalBlocks(info, out);
    if (f.HasVTSAttrTable() && static_cast<unsigned>(f.GetVTSAttrTable().GetCount()) != titleSets)
        out.push_back("VTS_ATRT holds " + N(f.GetVTSAttrTable().GetCount()) + " title sets, VMGI_MAT counts " + N(titleSets));

    int managerChains = 0;
    // The language units may differ in length, and the longest sets the limit: units with 4 and 6
    // chains accept a jump to chain 6.
    CMenuPGCIUnitTable& menus = f.GetMenuPGCIUnitTable();
    for (int u = 0; u < menus.GetCount(); ++u)
        managerChains = std::max(managerChains, menus.GetNode(u)->languageUnit.GetSRPCount());
    // titles, titleParts and titleSetMenus stay unknown, because the video manager's file says
    // nothing about them.
    Domain domain;
    domain.nav = VMGM_DOM;
    domain.rules = rules;
    domain.jumps = jumps;
    domain.discTitles = tt.GetCount();
    domain.managerChains = managerChains;
    domain.titleSets = static_cast<int>(titleSets);
    // 0 and not -1 when there is none: this file does know, so a jump to a first-play chain it
    // lacks is reported.
    domain.firstPlay = f.GetMAT().HasFirstPlayPGC() ? 1 : 0;
    domain.managerMenus = EntryMenus(menus);
    if (f.GetMAT().HasFirstPlayPGC()) {
        // A copy, so that the menus below keep VMGM_DOM. chains is still -1 here, so links to
        // other chains are not measured for this one.
        Domain first = domain;
        first.name = "first-play PGC";
        first.nav = FP_DOM;
        CheckPGC(f.GetMAT().GetFirstPlayPGC(), first, out);
    }
    CheckMenus(menus, true, domain, out);
}

} // namespace

std::vector<std::string> PaddingFindings(const CDiscInfo& disc, const DiscFolder& files)
{
    Findings out;
    // 0 is the video manager and title sets count from 1, so the last set is included.
    for (int vts = 0; vts <= disc.GetVTSCount(); ++vts) {
        const std::uint32_t lastSector =
            vts == 0 ? disc.GetVMG().GetMAT().GetHeader().VMGI_EA : disc.GetVTS(vts)->GetMAT().GetHeader().VTSI_EA;
        // The end address names the last sector itself, hence the + 1: with 19 the contents end at
        // 20 x 2048 = 40960, and a file of 43008 bytes has 2048 bytes past it.
        const std::uint64_t end = (std::uint64_t(lastSector) + 1) * DVD_SECTOR_SIZE;
        // The file and its backup are measured against the same end, the one from the tables that
        // were loaded.
        for (const bool backup : {false, true}) {
            const std::string name = InfoFileName(vts, backup);
            std::uint64_t size = 0;
            // A file whose size cannot be had is passed over, and so is one that ends at or before
            // that address.
            if (!files.Size(name, size) || size <= end)
                continue;
            out.push_back(name + ": " + std::to_string(size - end) + " bytes past its end address (" +
                          (vts == 0 ? "VMGI_EA " : "VTSI_EA ") + N(lastSector) + ": the file ends at byte " +
                          std::to_string(end) + " of " + std::to_string(size) + "), never read");
        }
    }
    return out;
}

// Runs the checks every kind of file shares, then those of its kind. A file that is neither a
// title set nor a video manager gets the shared checks alone.
std::vector<std::string> Check(InfoFile& file, bool commandRules, bool jumps)
{
    Findings out;
    // Without loaded tables there is nothing to compare, so the load failure is all that is
    // returned.
    if (!file.Loaded()) {
        out.push_back("load failed: " + file.LoadMessage());
        const std::string reason = file.LoadReason();
        if (!reason.empty())
            out.push_back("load failed because " + reason);
        return out;
    }
    CheckExtents(file, out);
    CheckStreamCounts(file, out);
    CheckStreamUse(file, out);
    if (file.GetKind() == Kind::TitleSet) {
        CheckVTS(file, commandRules, jumps, out);
        CheckVTSLayout(file.VTS(), out);
        // A second completed copy, because CheckVTSLayout keeps its own to itself; this one only
        // supplies the size.
        CVTSInfo completed(file.VTS());
        completed.AutoComplete();
        CheckLayoutSize(file, completed.GetDataSize(), out);
    } else if (file.IsVideoManager()) {
        CheckVMG(file, commandRules, jumps, out);
        CheckVMGLayout(file.VMG(), out);
        // The same for the video manager: completing a copy leaves the tables of file as they were
        // loaded.
        CVMGInfo completed(file.VMG());
        completed.AutoComplete();
        CheckLayoutSize(file, completed.GetDataSize(), out);
    }
    return out;
}

} // namespace ifotool
