// libdvdread as the comparison: opening a saved disc folder and reading one information file with
// ifoOpen, and a summary of what it read, so that the benchmark can check that libdvdread read the
// whole of each input before it is timed. Everything here is a no-op when the bench is built
// without libdvdread.
#ifndef ZERLIN_BENCH_DVDREAD_SIDE_H
#define ZERLIN_BENCH_DVDREAD_SIDE_H

#include <map>
#include <string>

namespace zerlin_bench {

bool HaveDvdread();
std::string DvdreadVersion();

// A disc folder opened with DVDOpen for as long as the object lives.
class DvdreadDisc {
public:
    explicit DvdreadDisc(const std::string& folder);
    DvdreadDisc(const DvdreadDisc&) = delete;
    DvdreadDisc& operator=(const DvdreadDisc&) = delete;
    ~DvdreadDisc();
    bool IsOpen() const { return m_Reader != nullptr; }
    // ifoOpen of title set `title` (0: the video manager) then ifoClose; false when ifoOpen failed.
    bool ReadInfo(int title);

private:
    void* m_Reader = nullptr;
};

// DVDOpen of the folder, ifoOpen, ifoClose, DVDClose: a whole load as a libdvdread host does it.
bool DvdreadOpenAndReadInfo(const std::string& folder, int title);

// What ifoOpen read from one information file: entry counts by table ("PGCIT cells", "VOBU_ADMAP
// entries", ...), and every message libdvdread logged while it read (empty for a clean file).
struct DvdreadSummary {
    bool opened = false;
    std::map<std::string, long> counts;
    std::string messages;
};
DvdreadSummary DvdreadSummarise(const std::string& folder, int title);

} // namespace zerlin_bench

#endif
