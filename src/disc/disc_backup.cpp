// The fields of an information file that say which disc, and which place on it, the file was
// written for: what a load weighs when an IFO and its BUP differ.
#include "disc/disc_backup.h"

#include "disc/disc_jumps.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "disc/disc_jumps.h"
#include "disc/disc_layout.h"

namespace ZERLIN {

namespace {

std::string Number(std::uint64_t value) { return std::to_string(value); }

// The sectors of the VOB files first .. last of a set; unknown when one cannot be read.
CSector VOBSectors(const CDiscInfo& disc, int vts, int first, int last)
{
    std::uint64_t sectors = 0;
    for (int number = first; number <= last; ++number) {
        if (disc.GetVOBState(vts, number) == CDiscInfo::VOB_UNREADABLE)
            return CSector{false, 0};
        sectors += disc.GetVOBSectors(vts, number);
    }
    return CSector{sectors <= 0xFFFFFFFFull, static_cast<std::uint32_t>(sectors)};
}

void CheckCells(const CPGCInfo& pgc, const std::string& chain, CSector vobSectors, const char* vobFiles, const std::string& file,
                std::vector<std::string>& out)
{
    // Without its VOB files (a folder of information files only) a set gives no sizes to weigh
    // a copy by.
    if (!vobSectors.known || vobSectors.value == 0)
        return;
    const CPGCCellTable& cells = pgc.GetCellTable();
    for (int c = 0; c < cells.GetCount(); ++c) {
        const std::uint32_t end = cells.GetNode(c)->C_LVOBU_EA;
        if (end >= vobSectors.value)
            out.push_back(file + ": " + chain + " cell " + std::to_string(c + 1) + " ends at sector " + Number(end) +
                          ", past the " + Number(vobSectors.value) + " sectors of " + vobFiles);
    }
}

void CheckMenuCells(const CMenuPGCIUnitTable& menus, CSector vobSectors, const char* vobFile, const std::string& file,
                    std::vector<std::string>& out)
{
    for (int u = 0; u < menus.GetCount(); ++u) {
        const CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
        for (int p = 0; p < unit.GetPGCCount(); ++p)
            CheckCells(*unit.GetPGC(p), MenuChainName(menus.GetNode(u)->LANG_CD, p + 1), vobSectors, vobFile, file, out);
    }
}

// The room between two sectors of a file's own layout, first .. end inclusive, when video of
// vobSectors lies there; a finding when the VOB files take more.
void CheckRoom(std::int64_t room, const char* fields, CSector vobSectors, const char* vobFiles, const std::string& file,
               std::vector<std::string>& out)
{
    if (vobSectors.known && vobSectors.value > 0 && room < std::int64_t{vobSectors.value})
        out.push_back(file + ": " + fields + " leave room for " + std::to_string(room < 0 ? 0 : room) + " sectors of video, " +
                      vobFiles + " take " + Number(vobSectors.value));
}

// The attribute block of a VTS_ATRT entry (VTSI_MAT bytes 0x100-0x3FF) laid into a management
// table, so that its fields are read by their names.
tag_VTSI_MAT_HEADER AttributesAsTable(const tag_VTS_ATR_DETAIL& detail)
{
    tag_VTSI_MAT_HEADER mat;
    std::memset(&mat, 0, sizeof mat);
    std::memcpy(reinterpret_cast<unsigned char*>(&mat) + offsetof(tag_VTSI_MAT_HEADER, VTSM_V_ATR), detail.ATR_BLOCK,
                sizeof detail.ATR_BLOCK);
    return mat;
}

std::string Hex(const unsigned char* bytes, std::size_t size)
{
    std::string text = "0x";
    for (std::size_t i = 0; i < size; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

// The stream layout of a title set against its VTS_ATRT entry: the fields that describe the
// video the VOB files hold, which an edit of the information file does not change. Languages
// and the other labels may differ; completion copies them into VTS_ATRT.
void CheckStreamLayout(const tag_VTS_ATR_DETAIL& set, const tag_VTS_ATR_DETAIL& entry, int n, const std::string& file,
                       std::vector<std::string>& out)
{
    const tag_VTSI_MAT_HEADER own = AttributesAsTable(set);
    const tag_VTSI_MAT_HEADER recorded = AttributesAsTable(entry);
    struct Field {
        const char* name;
        const unsigned char* own;
        const unsigned char* recorded;
        std::size_t size;
    };
    std::vector<Field> fields = {
        {"VTS_CAT", set.VTS_CAT, entry.VTS_CAT, sizeof set.VTS_CAT},
        {"VTSM_V_ATR", own.VTSM_V_ATR.ATTR, recorded.VTSM_V_ATR.ATTR, sizeof own.VTSM_V_ATR},
        {"VTSM_AST_Ns", own.VTSM_AST_Ns, recorded.VTSM_AST_Ns, sizeof own.VTSM_AST_Ns},
        {"VTSM_SPST_Ns", own.VTSM_SPST_Ns, recorded.VTSM_SPST_Ns, sizeof own.VTSM_SPST_Ns},
        {"VTS_V_ATR", own.VTS_V_ATR.ATTR, recorded.VTS_V_ATR.ATTR, sizeof own.VTS_V_ATR},
        {"VTS_AST_Ns", own.VTS_AST_Ns, recorded.VTS_AST_Ns, sizeof own.VTS_AST_Ns},
        {"VTS_SPST_Ns", own.VTS_SPST_Ns, recorded.VTS_SPST_Ns, sizeof own.VTS_SPST_Ns},
    };
    // The coding, quantization, sample rate and channels of each audio stream, where the stream
    // counts agree.
    static const char* const AUDIO[] = {"audio stream 0 coding", "audio stream 1 coding", "audio stream 2 coding",
                                        "audio stream 3 coding", "audio stream 4 coding", "audio stream 5 coding",
                                        "audio stream 6 coding", "audio stream 7 coding"};
    const int audio = own.VTS_AST_Ns[1] & 0x0F;
    for (int a = 0; a < audio && a < 8; ++a)
        fields.push_back({AUDIO[a], own.VTS_AST_ATRT[a].ATTR, recorded.VTS_AST_ATRT[a].ATTR, sizeof own.VTS_AST_ATRT[a].ATTR});
    for (const Field& field : fields) {
        if (std::memcmp(field.own, field.recorded, field.size) != 0) {
            out.push_back(file + ": " + field.name + " is " + Hex(field.own, field.size) + ", VTS_ATRT entry " +
                          std::to_string(n) + " has " + Hex(field.recorded, field.size));
            return; // one field tells; the others follow from the same mix-up
        }
    }
}

} // namespace

void SetDisagreements(const CDiscInfo& disc, const CVMGInfo& vmg, int n, const CVTSInfo& vts, const std::string& file,
                      std::vector<std::string>& out)
{
    const CVTSAttrTable& attributes = vmg.GetVTSAttrTable();
    if (n <= attributes.GetCount())
        CheckStreamLayout(SetAttributes(vts), *attributes.GetNode(n - 1), n, file, out);

    const CVMGTitleSRPTable& titles = vmg.GetTitleSRPTable();
    const int units = vts.GetTitleSRPTable().GetCount();
    for (int i = 0; i < titles.GetCount(); ++i) {
        const tag_TT_SRP& title = *titles.GetNode(i);
        if (title.VTSN == n && (title.VTS_TTN < 1 || title.VTS_TTN > units))
            out.push_back(file + ": title " + std::to_string(i + 1) + " of TT_SRPT is its title " + Number(title.VTS_TTN) +
                          ", but it has " + std::to_string(units) + (units == 1 ? " title" : " titles"));
    }

    const CSector menuVOB = VOBSectors(disc, n, 0, 0);
    const CSector titleVOBs = VOBSectors(disc, n, 1, CDiscInfo::VOB_FILES_PER_SET - 1);
    const CPGCInfoTable& chains = vts.GetPGCTable();
    for (int p = 0; p < chains.GetPGCCount(); ++p)
        CheckCells(*chains.GetPGC(p), TitleChainName(p + 1), titleVOBs, "the title VOB files", file, out);
    CheckMenuCells(vts.GetMenuPGCIUnitTable(), menuVOB, "the menu VOB file", file, out);

    // The title video lies from VTSTT_VOBS_SA to the BUP, which is as long as the IFO; the menu
    // video from VTSM_VOBS_SA to the title video.
    const tag_VTSI_MAT_HEADER& mat = vts.GetMAT().GetHeader();
    if (mat.VTSTT_VOBS_SA != 0)
        CheckRoom(std::int64_t{mat.VTS_EA} + 1 - mat.VTSTT_VOBS_SA - (std::int64_t{mat.VTSI_EA} + 1), "VTSTT_VOBS_SA and VTS_EA",
                  titleVOBs, "the title VOB files", file, out);
    if (mat.VTSM_VOBS_SA != 0 && mat.VTSTT_VOBS_SA != 0)
        CheckRoom(std::int64_t{mat.VTSTT_VOBS_SA} - mat.VTSM_VOBS_SA, "VTSM_VOBS_SA and VTSTT_VOBS_SA", menuVOB,
                  "the menu VOB file", file, out);
}

void ManagerDisagreements(const CDiscInfo& disc, const CVMGInfo& vmg, int sets, const std::string& file,
                          std::vector<std::string>& out)
{
    const tag_VMGI_MAT_HEADER& mat = vmg.GetMAT().GetHeader();
    if (mat.VTS_Ns[1] != sets)
        out.push_back(file + ": VTS_Ns is " + std::to_string(mat.VTS_Ns[1]) + ", the disc has " + std::to_string(sets) +
                      (sets == 1 ? " title set" : " title sets"));
    const CVMGTitleSRPTable& titles = vmg.GetTitleSRPTable();
    for (int i = 0; i < titles.GetCount(); ++i) {
        const int set = titles.GetNode(i)->VTSN;
        if (set < 1 || set > sets)
            out.push_back(file + ": title " + std::to_string(i + 1) + " is in title set " + std::to_string(set) +
                          ", which the disc does not have");
    }
    const CSector menuVOB = VOBSectors(disc, 0, 0, 0);
    CheckMenuCells(vmg.GetMenuPGCIUnitTable(), menuVOB, "VIDEO_TS.VOB", file, out);
    if (mat.VMGM_VOBS_SA != 0)
        CheckRoom(std::int64_t{mat.VMG_EA} + 1 - mat.VMGM_VOBS_SA - (std::int64_t{mat.VMGI_EA} + 1), "VMGM_VOBS_SA and VMG_EA",
                  menuVOB, "VIDEO_TS.VOB", file, out);
}

} // namespace ZERLIN
