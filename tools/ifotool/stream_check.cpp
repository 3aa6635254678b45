// The check of stream counts against the room their management table has for attributes.
#include "stream_check.h"

#include "decode.h"

namespace ifotool {

using namespace ZERLIN;

namespace {

// Compares the stream counts of a loaded information file with two things: the room of its
// attribute tables and the streams its program chains switch on. CheckStreamCounts runs the count
// tables below over raw bytes through Check, for the management table and, in a video manager, for
// each VTS_ATRT entry. CheckStreamUse takes the counts from the typed header and passes them down
// to CheckChainStreams, for menus by way of CheckMenuStreams. Everything found is appended to the
// caller's list as text, and a file that is neither a title set nor a video manager adds nothing.
struct StreamCount {
    const char* field;
    std::size_t at;     // offset of the 2-byte count field in the attribute block (0x100 on)
    // Bits outside this mask are ignored: 0x0F leaves a count of 0 to 15, 0x3F one of 0 to 63.
    unsigned char bits; // the count bits of its second byte
    int room;
    const char* what; // "menu audio stream"
};

// The counts of the attribute block, at their offsets from its start: byte 0x100 of a management
// table, the first byte of the copy (ATR_BLOCK) in a VTS_ATRT entry.
const StreamCount kMenuCounts[] = {
    {"AST_Ns", 0x002, 0x0F, 1, "menu audio stream"},
    {"SPST_Ns", 0x054, 0x3F, 1, "menu sub-picture stream"},
};
// These offsets also start at byte 0x100, so VTS_AST_Ns at 0x102 is byte 0x202 of the management
// table.
const StreamCount kTitleCounts[] = {
    {"VTS_AST_Ns", 0x102, 0x0F, 8, "audio stream"},
    {"VTS_SPST_Ns", 0x154, 0x3F, 32, "sub-picture stream"},
};

// Reads one count and reports it when it exceeds its room. The caller must pass a block that
// reaches at least to c.at + 1, as no length is checked here.
void Check(const unsigned char* block, const StreamCount& c, const std::string& prefix, const std::string& where,
           std::vector<std::string>& out)
{
    // The count is big-endian and fits in its low byte, so the first byte is not read. Bytes 00 09
    // under the mask 0x0F give 9, which exceeds the 8 audio streams of VTSI_MAT, while exactly 8
    // passes.
    const int count = block[c.at + 1] & c.bits;
    if (count > c.room)
        out.push_back(prefix + c.field + " is " + std::to_string(count) + ", but " + where + " has room for " +
                      std::to_string(c.room) + " " + c.what + (c.room == 1 ? "" : "s"));
}

// The counts argument is the start of the field name in the message: "VTS_" gives "VTS_AST_Ns".
void CheckChainStreams(const CPGCInfo& chain, int audio, int subpictures, const std::string& where, const char* counts,
                       std::vector<std::string>& out)
{
    // The loop covers all 8 audio controls rather than stopping at the count, because the streams
    // past the count are the ones to find.
    for (int i = 0; i < 8; ++i) {
        if (chain.GetAudioStreamUse(i, audio) == STREAM_UNDESCRIBED)
            out.push_back(where + " makes audio stream " + std::to_string(i) + " available, but " + counts + "AST_Ns describes " +
                          std::to_string(audio));
    }
    for (int i = 0; i < 32; ++i) {
        if (chain.GetSubPicStreamUse(i, subpictures) == STREAM_UNDESCRIBED)
            out.push_back(where + " makes sub-picture stream " + std::to_string(i) + " available, but " + counts +
                          "SPST_Ns describes " + std::to_string(subpictures));
    }
}

// Applies the same two menu counts to every chain of every language unit, since a file has one set
// of menu counts for all its languages.
void CheckMenuStreams(CMenuPGCIUnitTable& menus, int audio, int subpictures, const char* counts, std::vector<std::string>& out)
{
    for (int u = 0; u < menus.GetCount(); ++u) {
        const auto& unit = *menus.GetNode(u);
        const std::string language = LanguageFromHost(unit.LANG_CD);
        // The chain index runs from 0, but findings name chains from 1.
        for (int c = 0; c < unit.languageUnit.GetPGCCount(); ++c)
            CheckChainStreams(*unit.languageUnit.GetPGC(c), audio, subpictures,
                              "menu " + language + " PGC " + std::to_string(c + 1), counts, out);
    }
}

} // namespace

void CheckStreamUse(InfoFile& file, std::vector<std::string>& out)
{
    if (file.GetKind() == Kind::TitleSet) {
        CVTSInfo& vts = file.VTS();
        const tag_VTSI_MAT_HEADER& mat = vts.GetMAT().GetHeader();
        const CPGCInfoTable& chains = vts.GetPGCTable();
        // The masks must match those of kTitleCounts and kMenuCounts, or the two checks would read
        // different counts from the same field.
        for (int c = 0; c < chains.GetPGCCount(); ++c)
            CheckChainStreams(*chains.GetPGC(c), mat.VTS_AST_Ns[1] & 0x0F, mat.VTS_SPST_Ns[1] & 0x3F,
                              "title PGC " + std::to_string(c + 1), "VTS_", out);
        CheckMenuStreams(vts.GetMenuPGCIUnitTable(), mat.VTSM_AST_Ns[1] & 0x0F, mat.VTSM_SPST_Ns[1] & 0x3F, "VTSM_", out);
    } else if (file.IsVideoManager()) {
        const tag_VMGI_MAT_HEADER& mat = file.VMG().GetMAT().GetHeader();
        CheckMenuStreams(file.VMG().GetMenuPGCIUnitTable(), mat.VMGM_AST_Ns[1] & 0x0F, mat.VMGM_SPST_Ns[1] & 0x3F, "VMGM_", out);
    }
}

void CheckStreamCounts(InfoFile& file, std::vector<std::string>& out)
{
    if (file.GetKind() == Kind::TitleSet) {
        // The table offsets work on the header as raw bytes, so its struct must keep the byte
        // layout of the table on disc, without padding.
        const unsigned char* block = reinterpret_cast<const unsigned char*>(&file.VTS().GetMAT().GetHeader()) + 0x100;
        for (const StreamCount& c : kMenuCounts)
            Check(block, c, "VTSM_", "VTSI_MAT", out);
        // The title fields already carry "VTS_" in their names, hence the empty prefix; the menu
        // fields get theirs from the caller, as they serve both VTSM_ and VMGM_.
        for (const StreamCount& c : kTitleCounts)
            Check(block, c, "", "VTSI_MAT", out);
    } else if (file.IsVideoManager()) {
        const unsigned char* block = reinterpret_cast<const unsigned char*>(&file.VMG().GetMAT().GetHeader()) + 0x100;
        for (const StreamCount& c : kMenuCounts)
            Check(block, c, "VMGM_", "VMGI_MAT", out);
        CVTSAttrTable& atrt = file.VMG().GetVTSAttrTable();
        for (int v = 0; v < atrt.GetCount(); ++v) {
            const std::string prefix = "VTS_ATRT title set " + std::to_string(v + 1) + ": ";
            // ATR_BLOCK starts where byte 0x100 of the title set's own table does, so the same
            // offsets apply without adding 0x100.
            const unsigned char* copy = atrt.GetNode(v)->ATR_BLOCK;
            for (const StreamCount& c : kMenuCounts)
                Check(copy, c, prefix + "VTSM_", "its entry", out);
            for (const StreamCount& c : kTitleCounts)
                Check(copy, c, prefix, "its entry", out);
        }
    }
}

} // namespace ifotool
