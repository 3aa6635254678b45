// Writes seed inputs for vrm_info_fuzzer into the folder given: DVD+VR manager files built through
// the library (an empty one, one with a few chapters and recordings, a full one), each behind a
// mask byte that selects both tables.
#include <cstdio>
#include <string>
#include <vector>

#include "zerlin/zerlin.h"

using namespace ZERLIN;

namespace {

bool Write(const std::string& path, CVRMInfo& info)
{
    // Completes the caller's object first, so that the size and the bytes taken below belong to
    // the finished file.
    info.AutoComplete();
    // One byte more than the file: vrm_info_fuzzer reads byte 0 as the load mask and loads from
    // byte 1 on.
    std::vector<unsigned char> bytes(1 + info.GetDataSize());
    bytes[0] = 0x03;
    info.GetData(bytes.data() + 1);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result also counts, because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

void Fill(CVRMInfo& info, int chapters, int recordings)
{
    CVRMI_MAT& mat = info.GetMAT();
    mat.SetDiscName("zerlin seed");
    mat.SetLastChangeDate(2024, 5, 17);
    mat.SetLastChangeTime(12, 30, 5);
    mat.SetDiscKeyFrame(1, 0x1234);
    mat.SetFullTitleCount(static_cast<unsigned char>(recordings));
    for (int i = 0; i < chapters; ++i) {
        tag_VRCHPI* chapter = info.GetChapterTable().AddNode();
        chapter->CHP_DATA_0[3] = static_cast<unsigned char>(i);
        chapter->CHP_NUMBER = static_cast<std::uint32_t>(i + 1);
    }
    for (int i = 0; i < recordings; ++i) {
        CVRMRecording* rec = info.GetRecInfoTable().AddNode();
        rec->SetStatus(CVRMRecording::REC_VALID);
        // Days run from 1 to 28 and start over, so the date exists for every index: i = 27 gives
        // the 28th, i = 28 the 1st again.
        rec->SetRecDate(2024, 5, 1 + i % 28);
        rec->SetEndAddress(0x1000u * static_cast<unsigned>(i + 1));
        rec->SetChapterMarkerCount(static_cast<unsigned char>(i));
        rec->SetName("recording");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_vrm_seeds <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int shapes[][2] = {{0, 0}, {2, 3}, {CVRMChapterTable::MAX_CHAPTERS, CVRMRecInfoTable::MAX_RECORDINGS}};
    int n = 0;
    for (const auto& shape : shapes) {
        // Each shape needs a new object, because Fill appends to the tables and would otherwise
        // add to the entries of the shape before.
        CVRMInfo info;
        Fill(info, shape[0], shape[1]);
        if (!Write(dir + "/vrm-" + std::to_string(n++), info))
            return 1;
    }
    return 0;
}
