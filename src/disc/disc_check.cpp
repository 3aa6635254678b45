// The findings of CDiscInfo::Check(): what one file of a disc says about another and does not
// hold, and what the sizes of the files say and the information files do not.
#include <cstdio>
#include <cstring>
#include <string>

#include "disc/disc_jumps.h"
#include "disc/disc_layout.h"
#include "disc/disc_source.h"

namespace ZERLIN {

namespace {

std::string Number(std::uint32_t value) { return std::to_string(value); }

// "1 title", "2 titles".
std::string Count(long count, const char* thing) { return std::to_string(count) + " " + thing + (count == 1 ? "" : "s"); }

// "<file>: <field> is <stored>, the files give <expected>" when a known value differs.
void CompareField(std::vector<std::string>& findings, const std::string& file, const char* field, std::uint32_t stored,
                  const CSector& expected)
{
    // An unknown expected value yields no finding. One VOB file that cannot be read is thus
    // reported once, on its own, and not again for each sector that follows from its size.
    if (expected.known && stored != expected.value)
        findings.push_back(file + ": " + field + " is " + Number(stored) + ", the file sizes give " + Number(expected.value));
}

// The start sector of a video object set (video names it: "menu", "title"). One at a sector of
// its own information file, whose last sector infoEnd is, is a finding of its own; any other is
// compared with the sector the file sizes give.
void CheckVideoStart(std::vector<std::string>& findings, const std::string& file, const char* video, const char* field,
                     std::uint32_t start, const char* endField, std::uint32_t infoEnd, const CSector& expected)
{
    // A start of 0 is no position inside the information file, so it goes to the comparison and is
    // still a finding when the file sizes give another sector. With infoEnd 11, a start of 8 or 11
    // is reported here, while 12 is compared with the expected sector. A start gets one finding at
    // most.
    if (start != 0 && start <= infoEnd)
        findings.push_back(file + ": the " + video + " video starts inside the information file (" + field + " " + Number(start) +
                           ", " + endField + " " + Number(infoEnd) + ")");
    else
        CompareField(findings, file, field, start, expected);
}

// Cells whose last sector lies past the sectors of the VOB files they play from.
void CheckCells(std::vector<std::string>& findings, const std::string& file, const std::string& chain, const CPGCInfo& pgc,
                const CSector& vobSectors, const std::string& vobFiles)
{
    // Only an unknown size skips the chain. A known size of 0 is weighed like any other, and every
    // cell then ends past it.
    if (!vobSectors.known)
        return;
    const CPGCCellTable& cells = pgc.GetCellTable();
    for (int c = 0; c < cells.GetCount(); ++c) {
        const tag_C_INFO& cell = *cells.GetNode(c);
        // The end sector counts from 0, so the last one that fits is the sector count less one: of
        // 1000 sectors, a cell may end at 999, and one that ends at 1000 is a finding.
        if (cell.C_LVOBU_EA >= vobSectors.value)
            findings.push_back(file + ": " + chain + " cell " + std::to_string(c + 1) + " ends at sector " +
                               Number(cell.C_LVOBU_EA) + ", past the " + Number(vobSectors.value) + " sectors of " + vobFiles);
    }
}

void CheckMenuCells(std::vector<std::string>& findings, const std::string& file, const CMenuPGCIUnitTable& menus,
                    const CSector& vobSectors, const std::string& vobFile)
{
    for (int u = 0; u < menus.GetCount(); ++u) {
        const CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
        for (int p = 0; p < unit.GetPGCCount(); ++p)
            CheckCells(findings, file, MenuChainName(menus.GetNode(u)->LANG_CD, p + 1), *unit.GetPGC(p), vobSectors, vobFile);
    }
}

} // namespace

// Both public checks run the same pass. They differ only in whether the backup states that a save
// puts right are reported.
bool CDiscInfo::Check(std::vector<std::string>& findings) const { return Findings(findings, true); }

bool CDiscInfo::CheckUnrepaired(std::vector<std::string>& findings) const { return Findings(findings, false); }

// Appends to findings and leaves what the caller already has there. The result is true when this
// call added nothing, whatever the list held before.
bool CDiscInfo::Findings(std::vector<std::string>& findings, bool backups) const
{
    const std::size_t before = findings.size();
    const int count = GetVTSCount();
    // The expected sectors are worked out once, before any comparison, and every check below reads
    // them from here. layout.sets counts from 0, so title set n is at n - 1.
    const CDiscLayout layout = LayOutDisc(*this);

    // The files themselves: temporaries that interrupted saves left, backups and VOB files of
    // unknown size. A save writes every IFO with a BUP of the same bytes, so of the backups only a
    // pair it cannot tell right from wrong stays a finding after it.
    for (const std::string& name : m_RemovedTemporaries)
        findings.push_back(name + ": left behind by a save that was interrupted; removed");
    // Index 0 is the video manager and 1 to count are the title sets, so m_Files must hold count +
    // 1 entries.
    for (int vts = 0; vts <= count; ++vts) {
        const tag_SET_FILES& files = m_Files[static_cast<std::size_t>(vts)];
        const std::string ifo = InfoFileName(vts, false), bup = InfoFileName(vts, true);
        switch (files.backup) {
        case BACKUP_SAME: break;
        case BACKUP_DIFFERS:
            if (backups)
                findings.push_back(ifo + ": differs from " + bup);
            break;
        case BACKUP_MISSING:
            if (backups)
                findings.push_back(bup + ": missing or unreadable");
            break;
        case BACKUP_LOADED:
            if (backups)
                findings.push_back(ifo + ": could not be loaded; " + bup + " was loaded in its place");
            break;
        case BACKUP_CHOSEN:
            if (backups)
                findings.push_back(ifo + ": differs from " + bup + " and disagrees with the disc (" + files.backupNote + "); " +
                                   bup + ", which agrees, was loaded in its place");
            break;
        case BACKUP_UNRESOLVED:
            findings.push_back(ifo + ": differs from " + bup + ", and neither agrees with the disc (" + files.backupNote + "); " +
                               ifo + " was loaded");
            break;
        }
        // The video manager has a single VOB file, number 0. A title set has its menu file at 0
        // and its title files from 1 up.
        const int last = vts == 0 ? 0 : VOB_FILES_PER_SET - 1;
        for (int number = 0; number <= last; ++number) {
            if (GetVOBState(vts, number) == VOB_UNREADABLE)
                findings.push_back(VOBFileName(vts, number) +
                                   ": size unknown (the file cannot be read); the sectors that follow from it are not checked");
        }
    }

    // The video manager against the title sets.
    const std::string vmgFile = InfoFileName(0, false);
    const tag_VMGI_MAT_HEADER& vmgi = m_VMG.GetMAT().GetHeader();
    if (m_VMG.GetMAT().GetVTSCount() != count)
        findings.push_back(vmgFile + ": VTS_Ns is " + Number(m_VMG.GetMAT().GetVTSCount()) + ", the disc has " +
                           Count(count, "title set"));
    CheckVideoStart(findings, vmgFile, "menu", "VMGM_VOBS_SA", vmgi.VMGM_VOBS_SA, "VMGI_EA", vmgi.VMGI_EA, layout.VMGM_VOBS_SA);
    CompareField(findings, vmgFile, "VMG_EA", vmgi.VMG_EA, layout.VMG_EA);

    const CVTSAttrTable& attributes = m_VMG.GetVTSAttrTable();
    if (attributes.GetCount() != count)
        findings.push_back(vmgFile + ": VTS_ATRT has " + Count(attributes.GetCount(), "entry") + " for " +
                           Count(count, "title set"));
    // The loop stops at the shorter of the two counts, because it reads both a title set and an
    // entry for each n. Sets or entries left over are covered by the count finding above.
    for (int n = 1; n <= count && n <= attributes.GetCount(); ++n) {
        // The entry is built afresh from the title set as loaded and compared whole, so any byte
        // that differs, labels included, is a finding.
        const tag_VTS_ATR_DETAIL expected = SetAttributes(*GetVTS(n));
        const tag_VTS_ATR_DETAIL& stored = *attributes.GetNode(n - 1);
        const unsigned char* a = reinterpret_cast<const unsigned char*>(&stored);
        const unsigned char* b = reinterpret_cast<const unsigned char*>(&expected);
        std::size_t first = 0;
        // Stops at the first byte that differs, or at the size of the entry when none does. The
        // bound is tested first, so neither entry is read past its end.
        while (first < sizeof expected && a[first] == b[first])
            ++first;
        if (first == sizeof expected)
            continue;
        char where[64];
        // The offset is turned into a place the reader can look up. The attribute block follows
        // VTS_CAT and is a copy of VTSI_MAT from byte 0x100, so a difference two bytes after
        // VTS_CAT is named as byte 0x102.
        if (first < sizeof expected.VTS_CAT)
            std::snprintf(where, sizeof where, "VTS_CAT");
        else
            std::snprintf(where, sizeof where, "the attributes from VTSI_MAT byte 0x%03zX on",
                          first - sizeof expected.VTS_CAT + 0x100);
        findings.push_back(vmgFile + ": VTS_ATRT entry " + std::to_string(n) + " differs from " + InfoFileName(n, false) +
                           " in " + where);
    }

    // One slot more than there are sets, so that a set number indexes it directly; slot 0 is not
    // read.
    std::vector<bool> reached(static_cast<std::size_t>(count) + 1, false);
    const CVMGTitleSRPTable& titles = m_VMG.GetTitleSRPTable();
    for (int i = 0; i < titles.GetCount(); ++i) {
        const tag_TT_SRP& title = *titles.GetNode(i);
        const std::string name = vmgFile + ": title " + std::to_string(i + 1);
        // This lookup has to come before reached and layout.sets are indexed by VTSN, since the
        // number comes from the disc and may name no set.
        const CVTSInfo* vts = GetVTS(title.VTSN);
        if (vts == nullptr) {
            findings.push_back(name + " is in title set " + Number(title.VTSN) + ", which the disc does not have");
            continue;
        }
        // Marked before the title number is checked: a title with a wrong VTS_TTN still names this
        // set, and the set is not also reported as having no title.
        reached[title.VTSN] = true;
        const CVTSTitleSRPTable& units = vts->GetTitleSRPTable();
        // VTS_TTN counts from 1 and the nodes from 0, so title 3 of the set is node 2. Without a
        // unit there is no chapter count to compare, and the title is left after one finding.
        const CTitleUnit* unit = units.GetNode(title.VTS_TTN - 1);
        if (unit == nullptr) {
            findings.push_back(name + " is title " + Number(title.VTS_TTN) + " of " + SetName(title.VTSN) + ", which has " +
                               Count(units.GetCount(), "title"));
            continue;
        }
        if (title.PTT_Ns != unit->GetCount())
            findings.push_back(name + ": PTT_Ns is " + Number(title.PTT_Ns) + ", but title " + Number(title.VTS_TTN) + " of " +
                               InfoFileName(title.VTSN, false) + " has " + Count(unit->GetCount(), "chapter"));
        // The title's name stands in for the file name here, so the finding says which title holds
        // the wrong start sector. Titles of the same set are each compared with the same sector.
        CompareField(findings, name, "VTS_SA", title.VTS_SA, layout.sets[title.VTSN - 1u].VTS_SA);
    }
    for (int n = 1; n <= count; ++n) {
        if (!reached[static_cast<std::size_t>(n)])
            findings.push_back(InfoFileName(n, false) + ": no title of TT_SRPT is in this title set");
    }
    CheckMenuCells(findings, vmgFile, m_VMG.GetMenuPGCIUnitTable(), layout.menuVOBSectors, VOBFileName(0, 0));

    // Each title set against its VOB files.
    for (int n = 1; n <= count; ++n) {
        const CVTSInfo& vts = *GetVTS(n);
        const CSetLayout& set = layout.sets[static_cast<std::size_t>(n - 1)];
        const std::string file = InfoFileName(n, false);
        const tag_VTSI_MAT_HEADER& vtsi = vts.GetMAT().GetHeader();
        CheckVideoStart(findings, file, "menu", "VTSM_VOBS_SA", vtsi.VTSM_VOBS_SA, "VTSI_EA", vtsi.VTSI_EA, set.VTSM_VOBS_SA);
        CheckVideoStart(findings, file, "title", "VTSTT_VOBS_SA", vtsi.VTSTT_VOBS_SA, "VTSI_EA", vtsi.VTSI_EA, set.VTSTT_VOBS_SA);
        CompareField(findings, file, "VTS_EA", vtsi.VTS_EA, set.VTS_EA);

        // Title cells are weighed against the title VOB files taken together, not against one
        // file, and menu cells against VOB file 0 alone.
        const CPGCInfoTable& chains = vts.GetPGCTable();
        for (int p = 0; p < chains.GetPGCCount(); ++p)
            CheckCells(findings, file, TitleChainName(p + 1), *chains.GetPGC(p), set.titleVOBSectors, "the title VOB files");
        CheckMenuCells(findings, file, vts.GetMenuPGCIUnitTable(), set.menuVOBSectors, VOBFileName(n, 0));
    }
    // The jump findings go into the same list, so this call must stay ahead of the size comparison
    // that decides the result.
    CheckJumps(*this, findings);
    return findings.size() == before;
}

} // namespace ZERLIN
