// libdvdread's side of the benchmarks: opening a saved folder and reading one information file with it.
#include "dvdread_side.h"

#ifdef ZERLIN_BENCH_HAVE_DVDREAD

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <dvdread/version.h>

namespace zerlin_bench {

// Compares against libdvdread in two ways: timed reads that log nothing, and an untimed summary
// that keeps the messages and counts the table entries. DvdreadDisc opens the folder once, so
// ReadInfo pays only for ifoOpen and ifoClose, while DvdreadOpenAndReadInfo pays for the whole
// sequence. DvdreadSummarise reads through a collecting logger with standard error caught, then
// walks the handle's tables before closing it. A build without the library gets stubs that report
// failure or return empty results.
bool HaveDvdread() { return true; }

std::string DvdreadVersion() { return DVDREAD_VERSION_STRING; }

namespace {

// The timed calls log nothing: DVDOpen notes on every call that a folder has no device name,
// and printing that would be timed with it.
void Silent(void*, dvd_logger_level_t, const char*, va_list) {}
dvd_logger_cb g_Silent = {Silent};

} // namespace

// A failed open leaves m_Reader null, which is what IsOpen reports.
DvdreadDisc::DvdreadDisc(const std::string& folder) : m_Reader(DVDOpen2(nullptr, &g_Silent, folder.c_str())) {}

DvdreadDisc::~DvdreadDisc()
{
    if (m_Reader)
        DVDClose(static_cast<dvd_reader_t*>(m_Reader));
}

bool DvdreadDisc::ReadInfo(int title)
{
    // m_Reader is not tested here, so the caller checks IsOpen first.
    ifo_handle_t* ifo = ifoOpen(static_cast<dvd_reader_t*>(m_Reader), title);
    if (!ifo)
        return false;
    ifoClose(ifo);
    return true;
}

bool DvdreadOpenAndReadInfo(const std::string& folder, int title)
{
    dvd_reader_t* reader = DVDOpen2(nullptr, &g_Silent, folder.c_str());
    if (!reader)
        return false;
    ifo_handle_t* ifo = ifoOpen(reader, title);
    const bool read = ifo != nullptr;
    if (ifo)
        ifoClose(ifo);
    // The information file is closed before the reader it was opened from; the result was taken
    // from the pointer before that.
    DVDClose(reader);
    return read;
}

namespace {

// Messages are kept only while ifoOpen reads: DVDOpen's own notes (no CSS library, no device
// name for a folder) are about the machine, not about the file.
struct Collector {
    // Not owned: points at the summary being built in DvdreadSummarise, which outlives the reader.
    DvdreadSummary* summary;
    bool reading;
};

void CollectMessage(void* collector, dvd_logger_level_t, const char* format, va_list args)
{
    Collector* c = static_cast<Collector*>(collector);
    if (!c->reading)
        return;
    char text[512];
    // A message is cut at 511 characters; vsnprintf still terminates it.
    std::vsnprintf(text, sizeof text, format, args);
    c->summary->messages += std::string(text) + "\n";
}

// Runs read with standard error caught in a temporary file; returns what was printed.
template <class Read> std::string CatchStandardError(Read read)
{
    // Text already buffered goes to the real standard error before descriptor 2 is redirected.
    std::fflush(stderr);
    std::FILE* caught = std::tmpfile();
    // Keeps the original descriptor for restoring. When there is no temporary file or dup fails,
    // saved is -1 and read still runs, only uncaught.
    const int saved = caught ? ::dup(2) : -1;
    if (saved >= 0)
        ::dup2(::fileno(caught), 2);
    read();
    // Must come before descriptor 2 is restored, or buffered text would miss the file.
    std::fflush(stderr);
    std::string text;
    if (saved >= 0) {
        ::dup2(saved, 2);
        ::close(saved);
    }
    if (caught) {
        // The duplicated descriptor shares its offset with the file, which therefore stands at the
        // end of what was printed.
        std::rewind(caught);
        char line[512];
        while (std::fgets(line, sizeof line, caught))
            text += line;
        std::fclose(caught);
    }
    return text;
}

// Adds to the counts, so calls with the same prefix, one per menu language, sum up. pgcit must not
// be null.
void CountPGCs(const pgcit_t* pgcit, const std::string& prefix, std::map<std::string, long>& counts)
{
    counts[prefix + " search pointers"] += pgcit->nr_of_pgci_srp;
    for (int i = 0; i < pgcit->nr_of_pgci_srp; ++i) {
        const pgc_t* pgc = pgcit->pgci_srp[i].pgc;
        // A search pointer without a loaded PGC counts as a pointer only.
        if (!pgc)
            continue;
        counts[prefix + " programs"] += pgc->nr_of_programs;
        counts[prefix + " cells"] += pgc->nr_of_cells;
        if (pgc->command_tbl)
            counts[prefix + " commands"] +=
                pgc->command_tbl->nr_of_pre + pgc->command_tbl->nr_of_post + pgc->command_tbl->nr_of_cell;
    }
}

long CellAddresses(const c_adt_t* c_adt)
{
    // last_byte is the offset of the last byte, so the size is one more: 8 header bytes and two
    // 12-byte entries give last_byte 31, and (31 + 1 - 8) / 12 = 2.
    return c_adt ? static_cast<long>((c_adt->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t)) : 0;
}
long VOBUEntries(const vobu_admap_t* map) { return map ? static_cast<long>((map->last_byte + 1 - VOBU_ADMAP_SIZE) / 4) : 0; }

} // namespace

DvdreadSummary DvdreadSummarise(const std::string& folder, int title)
{
    DvdreadSummary summary;
    Collector collector{&summary, false};
    dvd_logger_cb logger = {CollectMessage};
    dvd_reader_t* reader = DVDOpen2(&collector, &logger, folder.c_str());
    if (!reader) {
        summary.messages = "DVDOpen failed\n";
        return summary;
    }
    ifo_handle_t* ifo = nullptr;
    collector.reading = true;
    // Logged messages arrive during the call, so the caught standard error text follows them.
    summary.messages += CatchStandardError([&] { ifo = ifoOpen(reader, title); });
    collector.reading = false;
    summary.opened = ifo != nullptr;
    if (ifo) {
        std::map<std::string, long>& c = summary.counts;
        if (ifo->tt_srpt)
            c["TT_SRPT titles"] = ifo->tt_srpt->nr_of_srpts;
        if (ifo->ptl_mait) {
            c["PTL_MAIT countries"] = ifo->ptl_mait->nr_of_countries;
            c["PTL_MAIT title sets"] = ifo->ptl_mait->nr_of_vtss;
        }
        if (ifo->vts_atrt)
            c["VTS_ATRT title sets"] = ifo->vts_atrt->nr_of_vtss;
        if (ifo->first_play_pgc)
            c["first-play cells"] = ifo->first_play_pgc->nr_of_cells;
        if (ifo->vts_ptt_srpt) {
            c["PTT_SRPT titles"] = ifo->vts_ptt_srpt->nr_of_srpts;
            for (int i = 0; i < ifo->vts_ptt_srpt->nr_of_srpts; ++i)
                c["PTT_SRPT parts"] += ifo->vts_ptt_srpt->title[i].nr_of_ptts;
        }
        if (ifo->vts_pgcit)
            CountPGCs(ifo->vts_pgcit, "PGCIT", c);
        if (ifo->pgci_ut) {
            c["PGCI_UT languages"] = ifo->pgci_ut->nr_of_lus;
            for (int i = 0; i < ifo->pgci_ut->nr_of_lus; ++i)
                if (ifo->pgci_ut->lu[i].pgcit)
                    CountPGCs(ifo->pgci_ut->lu[i].pgcit, "PGCI_UT", c);
        }
        if (ifo->vts_tmapt) {
            c["TMAPT maps"] = ifo->vts_tmapt->nr_of_tmaps;
            for (int i = 0; i < ifo->vts_tmapt->nr_of_tmaps; ++i)
                c["TMAPT entries"] += ifo->vts_tmapt->tmap[i].nr_of_entries;
        }
        // These four keys are set even when the table is absent, with 0; the keys above appear
        // only when their table was read.
        c["menu C_ADT entries"] = CellAddresses(ifo->menu_c_adt);
        c["menu VOBU_ADMAP entries"] = VOBUEntries(ifo->menu_vobu_admap);
        c["C_ADT entries"] = CellAddresses(ifo->vts_c_adt);
        c["VOBU_ADMAP entries"] = VOBUEntries(ifo->vts_vobu_admap);
        ifoClose(ifo);
    }
    DVDClose(reader);
    return summary;
}

} // namespace zerlin_bench

#else

namespace zerlin_bench {

bool HaveDvdread() { return false; }
std::string DvdreadVersion() { return ""; }
// m_Reader keeps its null default, so IsOpen is false.
DvdreadDisc::DvdreadDisc(const std::string&) {}
DvdreadDisc::~DvdreadDisc() = default;
bool DvdreadDisc::ReadInfo(int) { return false; }
bool DvdreadOpenAndReadInfo(const std::string&, int) { return false; }
DvdreadSummary DvdreadSummarise(const std::string&, int) { return DvdreadSummary(); }

} // namespace zerlin_bench

#endif
