// Generated VR manager files at the largest sizes the format allows, built through the library.
#include "generate.h"
#include "generate_parts.h"

namespace zerlin_bench {

using namespace parts;

// Fills one CVRMInfo in a single pass, first the management fields, then chapters and recordings,
// completes it and returns its bytes with the record count and a description; expected stays
// empty.
Generated GenerateRecorder(const RecorderShape& s)
{
    Generated g;
    CVRMInfo vrm;
    CVRMI_MAT& mat = vrm.GetMAT();
    mat.SetID("DVD_RTR_VRMI");
    mat.SetVersion(0x10);
    mat.SetDiscStatus(1);
    mat.SetLastChangeDate(2024, 5, 17);
    mat.SetLastChangeTime(20, 15, 0);
    mat.SetDiscName("zerlin benchmark disc");
    mat.SetManufacturerID("ZERLIN");
    mat.SetFullTitleCount(static_cast<unsigned char>(s.recordings));
    mat.SetDiscPBSeqCount(static_cast<unsigned char>(s.recordings));
    // The entries stop at 99 while the counts above do not: 120 recordings give entries 1 to 99.
    for (int i = 0; i < s.recordings && i < 99; ++i)
        mat.SetDiscPBSeqEntry(i, static_cast<unsigned char>(i + 1));
    CVRMChapterTable& chapters = vrm.GetChapterTable();
    for (int c = 0; c < s.chapters; ++c) {
        tag_VRCHPI* chapter = chapters.AddNode();
        // Five chapters in a row share a value: c = 0 to 4 give 1, c = 5 gives 2.
        chapter->CHP_DATA_0[0] = static_cast<unsigned char>(c / 5 + 1);
        chapter->CHP_NUMBER = static_cast<std::uint32_t>(c + 1);
    }
    CVRMRecInfoTable& recordings = vrm.GetRecInfoTable();
    for (int r = 0; r < s.recordings; ++r) {
        CVRMRecording* recording = recordings.AddNode();
        recording->SetStatus(CVRMRecording::REC_VALID);
        // Wrapping at 28 keeps the day valid in any month: r = 30 gives day 3.
        recording->SetRecDate(2024, 5, 1 + r % 28);
        recording->SetRecTime(r % 24, 0, 0);
        recording->SetPlayBackTime(FPS_25, 3600000);
        recording->SetEndAddress(100000u * static_cast<std::uint32_t>(r + 1));
        const std::string name = "Recording " + std::to_string(r + 1);
        recording->SetName(name.c_str());
    }
    g.entries = 1 + s.chapters + s.recordings;
    // Runs after the last record is added and before Image, which takes the buffer size from the
    // object.
    vrm.AutoComplete();
    g.bytes = Image(vrm);
    g.shape = Plural(s.recordings, "recording", "recordings") + ", " + Plural(s.chapters, "chapter", "chapters");
    return g;
}

} // namespace zerlin_bench
