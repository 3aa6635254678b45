// The named attribute fields read what libdvdread reads: every video, audio and sub-picture
// attribute of every management table and VTS_ATRT entry of the fixture discs, field by field.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <cstring>
#include <filesystem>
#include <string>

#include "support/bytes.h"
#include "zerlin/attributes.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;

// Reads the same fixture discs twice, once with this library and once with libdvdread, and
// compares the attribute records field by field. For each disc the test goes from the video
// manager's own menu attributes to the VTS_ATRT entries, and from each entry to the information
// file of the title set it stands for. The three Expect helpers hold the comparisons for one
// record, while Seen gathers over the whole run whether the fixtures contained anything but zeros.
// The names are folders under the fixture path, each with a VIDEO_TS folder inside.
const char* const DISCS[] = {"simple", "menus", "twosets", "discs/menus", "discs/stale", "discs/threesets", "discs/twosets"};

// The one-bit flags of libdvdread are turned into bool with != 0 to match accessors that answer
// yes or no; the other fields are compared as numbers.
void ExpectVideo(const tag_VIDEO_ATR& ours, const video_attr_t& theirs)
{
    EXPECT_EQ(GetMPEGVersion(ours), theirs.mpeg_version);
    EXPECT_EQ(GetVideoFormat(ours), theirs.video_format);
    EXPECT_EQ(GetDisplayAspect(ours), theirs.display_aspect_ratio);
    EXPECT_EQ(GetPermittedDisplayModes(ours), theirs.permitted_df);
    EXPECT_EQ(GetLine21Field1(ours), theirs.line21_cc_1 != 0);
    EXPECT_EQ(GetLine21Field2(ours), theirs.line21_cc_2 != 0);
    EXPECT_EQ(GetBitRateMode(ours), theirs.bit_rate);
    EXPECT_EQ(GetPictureSize(ours), theirs.picture_size);
    EXPECT_EQ(GetLetterboxed(ours), theirs.letterboxed != 0);
    EXPECT_EQ(GetFilmMode(ours), theirs.film_mode);
}

// The order says how the two language bytes lie in our record, since libdvdread gives the code as
// a host number. English is stored as 65 6E and must read 0x656E; on a little-endian host, taking
// the bytes in the wrong order would give 0x6E65.
void ExpectAudio(const tag_AUDIO_ATR& ours, LANG_CODE_ORDER order, const audio_attr_t& theirs)
{
    EXPECT_EQ(GetCodingMode(ours), theirs.audio_format);
    EXPECT_EQ(GetMultichannelExtension(ours), theirs.multichannel_extension != 0);
    EXPECT_EQ(GetLanguageType(ours), theirs.lang_type);
    EXPECT_EQ(GetApplicationMode(ours), theirs.application_mode);
    EXPECT_EQ(GetQuantization(ours), theirs.quantization);
    EXPECT_EQ(GetSampleFrequency(ours), theirs.sample_frequency);
    // The disc stores the number of channels less one, and libdvdread leaves it so: stereo is 1
    // there and 2 from GetChannelCount.
    EXPECT_EQ(GetChannelCount(ours), theirs.channels + 1u);
    EXPECT_EQ(GetLanguageCode(ours, order), theirs.lang_code);
    EXPECT_EQ(GetCodeExtension(ours), theirs.code_extension);
    // libdvdread reads the application byte into its karaoke view only; its surround view is
    // the same storage seen through other bit-fields, so it is no independent witness.
    EXPECT_EQ(GetKaraokeChannelAssignment(ours), theirs.app_info.karaoke.channel_assignment);
    EXPECT_EQ(GetKaraokeVersion(ours), theirs.app_info.karaoke.version);
    EXPECT_EQ(GetKaraokeMCIntro(ours), theirs.app_info.karaoke.mc_intro != 0);
    EXPECT_EQ(GetKaraokeMode(ours), theirs.app_info.karaoke.mode);
}

// Takes the language order for the same reason as ExpectAudio: the same record type occurs with
// its code in either order.
void ExpectSubPicture(const tag_SUB_PICTURE_ATR& ours, LANG_CODE_ORDER order, const subp_attr_t& theirs)
{
    EXPECT_EQ(GetCodingMode(ours), theirs.code_mode);
    EXPECT_EQ(GetLanguageType(ours), theirs.type);
    EXPECT_EQ(GetLanguageCode(ours, order), theirs.lang_code);
    EXPECT_EQ(GetCodeExtension(ours), theirs.code_extension);
}

// A record copied out of a block of stored bytes, as a host program reads VTS_ATRT.
template <typename Record> Record At(const unsigned char* block, std::size_t offset)
{
    // Copying the bytes avoids reading the block through a pointer of another type, which might be
    // misaligned. Nothing checks the length, so offset plus the record's size must stay inside the
    // block.
    Record record;
    std::memcpy(&record, block + offset, sizeof record);
    return record;
}

// The fixtures must hold the values that make the comparison worth something: more than one
// coding, a language, both standards' fields set somewhere.
struct Seen {
    unsigned languages = 0;
    unsigned codingModes = 0; // one bit per audio coding mode
    unsigned nonZeroVideo = 0;
};

TEST(AttributeInterop, EveryAttributeOfEveryFixtureReadsAsLibdvdreadReadsIt)
{
    // Declared outside the loop, because the values have to occur somewhere among the fixtures,
    // not on each disc.
    Seen seen;
    for (const char* disc : DISCS) {
        SCOPED_TRACE(disc);
        DvdRead read(FixturePath(disc));
        ASSERT_TRUE(read.IsOpen());
        CVMGInfo vmg;
        ASSERT_TRUE(
            vmg.LoadFromFile(FixturePath(std::string(disc) + "/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
        // Number 0 opens the video manager; 1 and up open the title set with that number.
        const ifo_handle_t* manager = read.Open(0);
        ASSERT_NE(manager, nullptr) << read.LogText();
        const tag_VMGI_MAT_HEADER& vmgMat = vmg.GetMAT().GetHeader();
        {
            SCOPED_TRACE("VMGI_MAT");
            ExpectVideo(vmgMat.VMGM_V_ATR, manager->vmgi_mat->vmgm_video_attr);
            ExpectAudio(vmgMat.VMGM_AST_ATR, LANG_CODE_AS_STORED, manager->vmgi_mat->vmgm_audio_attr);
            ExpectSubPicture(vmgMat.VMGM_SPST_ATR, LANG_CODE_AS_STORED, manager->vmgi_mat->vmgm_subp_attr);
        }

        const CVTSAttrTable& table = vmg.GetVTSAttrTable();
        ASSERT_NE(manager->vts_atrt, nullptr);
        // With equal counts, one index serves both tables in the loop below.
        ASSERT_EQ(static_cast<int>(manager->vts_atrt->nr_of_vtss), table.GetCount());
        // An empty table would let the loop pass without comparing anything.
        ASSERT_GT(table.GetCount(), 0);
        for (int i = 0; i < table.GetCount(); ++i) {
            SCOPED_TRACE("VTS_ATRT entry " + std::to_string(i + 1));
            // The block repeats a title set's attributes from its menu video onwards, so the
            // offsets are relative to that. The title streams follow at fixed strides, 8 bytes for
            // audio and 6 for sub-pictures: the last sub-picture, number 31, starts at 0x156 + 186
            // = 0x210.
            const unsigned char* block = table.GetNode(i)->ATR_BLOCK;
            const vts_attributes_t& theirs = manager->vts_atrt->vts[i];
            ExpectVideo(At<tag_VIDEO_ATR>(block, 0x000), theirs.vtsm_vobs_attr);
            ExpectAudio(At<tag_AUDIO_ATR>(block, 0x004), LANG_CODE_AS_STORED, theirs.vtsm_audio_attr);
            ExpectSubPicture(At<tag_SUB_PICTURE_ATR>(block, 0x056), LANG_CODE_AS_STORED, theirs.vtsm_subp_attr);
            ExpectVideo(At<tag_VIDEO_ATR>(block, 0x100), theirs.vtstt_vobs_video_attr);
            // All eight slots are compared, used or not, so stray bytes in an unused slot must
            // read alike too.
            for (int a = 0; a < 8; ++a) {
                SCOPED_TRACE("title audio " + std::to_string(a));
                ExpectAudio(At<tag_AUDIO_ATR>(block, 0x104 + 8 * a), LANG_CODE_AS_STORED, theirs.vtstt_audio_attr[a]);
            }
            for (int s = 0; s < 32; ++s) {
                SCOPED_TRACE("title sub-picture " + std::to_string(s));
                ExpectSubPicture(At<tag_SUB_PICTURE_ATR>(block, 0x156 + 6 * s), LANG_CODE_AS_STORED, theirs.vtstt_subp_attr[s]);
            }

            // Entries count from 0 and title sets from 1, so entry 0 leads to VTS_01_0.IFO and to
            // number 1 in libdvdread.
            const int title = i + 1;
            CVTSInfo vts;
            char name[32];
            std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", title);
            ASSERT_TRUE(vts.LoadFromFile(FixturePath(std::string(disc) + "/VIDEO_TS/" + name).c_str(), CVTSInfo::LOAD_ALL));
            const ifo_handle_t* set = read.Open(title);
            ASSERT_NE(set, nullptr) << read.LogText();
            const tag_VTSI_MAT_HEADER& mat = vts.GetMAT().GetHeader();
            const vtsi_mat_t& their = *set->vtsi_mat;
            // This trace stays in force until the end of the iteration, so it labels both stream
            // loops below.
            SCOPED_TRACE(std::string("VTSI_MAT of ") + name);
            ExpectVideo(mat.VTSM_V_ATR, their.vtsm_video_attr);
            ExpectAudio(mat.VTSM_AST_ATR, LANG_CODE_AS_STORED, their.vtsm_audio_attr);
            ExpectSubPicture(mat.VTSM_SPST_ATR, LANG_CODE_AS_STORED, their.vtsm_subp_attr);
            ExpectVideo(mat.VTS_V_ATR, their.vts_video_attr);
            // Adds 1 for a title set whose two video attribute bytes are not both zero.
            seen.nonZeroVideo += (mat.VTS_V_ATR.ATTR[0] | mat.VTS_V_ATR.ATTR[1]) != 0;
            for (int a = 0; a < 8; ++a) {
                SCOPED_TRACE("title audio " + std::to_string(a));
                // In the loaded VTSI_MAT the title streams carry their language code in host
                // order, unlike the menu streams above and the raw VTS_ATRT block.
                ExpectAudio(mat.VTS_AST_ATRT[a], LANG_CODE_HOST_ORDER, their.vts_audio_attr[a]);
                // Only streams the disc declares are tallied. An empty slot has coding mode 0 and
                // would set bit 0, so the final check on codingModes would pass without a real
                // stream.
                if (a < their.nr_of_vts_audio_streams) {
                    seen.codingModes |= 1u << GetCodingMode(mat.VTS_AST_ATRT[a]);
                    seen.languages += GetLanguageCode(mat.VTS_AST_ATRT[a], LANG_CODE_HOST_ORDER) != 0;
                }
            }
            for (int s = 0; s < 32; ++s) {
                SCOPED_TRACE("title sub-picture " + std::to_string(s));
                ExpectSubPicture(mat.VTS_SPST_ATRT[s], LANG_CODE_HOST_ORDER, their.vts_subp_attr[s]);
                // No stream count is needed here, because an empty slot has language code 0 and
                // adds nothing.
                seen.languages += GetLanguageCode(mat.VTS_SPST_ATRT[s], LANG_CODE_HOST_ORDER) != 0;
            }
        }
    }
    // If these fail, the readers may still agree, but the fixtures no longer hold enough to make
    // that agreement mean something.
    EXPECT_GT(seen.nonZeroVideo, 0u);
    EXPECT_GT(seen.languages, 0u);
    EXPECT_NE(seen.codingModes, 0u);
}

} // namespace

#else

// Keeps the suite and test name of the real test, so a build without libdvdread reports it as
// skipped instead of lacking it.
TEST(AttributeInterop, EveryAttributeOfEveryFixtureReadsAsLibdvdreadReadsIt) { GTEST_SKIP() << "libdvdread is not installed"; }

#endif
