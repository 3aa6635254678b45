// libdvdread as an independent reader of the files the library writes: a disc folder in a
// temporary directory, and a reader that opens it with libdvdread and keeps what libdvdread logs
// while it reads the information files (its consistency checks report through the logger).
#ifndef ZERLIN_TEST_DVDREAD_READER_H
#define ZERLIN_TEST_DVDREAD_READER_H

#ifdef ZERLIN_HAVE_DVDREAD

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include "interop/disc_model.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

// A folder <temp>/<test name>.<pid>/VIDEO_TS that disappears with the object.
class DiscFolder {
public:
    DiscFolder()
    {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zerlin-interop.") + test->test_suite_name() + "." + test->name() + "." +
                           std::to_string(static_cast<long>(getpid()));
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_Root = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "VIDEO_TS");
    }
    DiscFolder(const DiscFolder&) = delete;
    DiscFolder& operator=(const DiscFolder&) = delete;
    ~DiscFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    // The folder that holds VIDEO_TS, as libdvdread opens it.
    std::string Root() const { return m_Root.string(); }
    // A file inside VIDEO_TS.
    std::string File(const std::string& name) const { return (m_Root / "VIDEO_TS" / name).string(); }

private:
    std::filesystem::path m_Root;
};

// One libdvdread reader of a disc folder. The information files it opens are closed with it.
class DvdRead {
public:
    explicit DvdRead(const std::string& root)
    {
        static const dvd_logger_cb logger = {&DvdRead::Collect};
        m_Dvd = DVDOpen2(this, &logger, root.c_str());
        // Opening logs the absence of a decryption library and of a device; neither concerns the
        // files, so only what is logged from here on counts.
        m_Log.clear();
    }
    DvdRead(const DvdRead&) = delete;
    DvdRead& operator=(const DvdRead&) = delete;
    ~DvdRead()
    {
        for (ifo_handle_t* ifo : m_Ifos)
            ifoClose(ifo);
        if (m_Dvd)
            DVDClose(m_Dvd);
    }

    bool IsOpen() const { return m_Dvd != nullptr; }

    // ifoOpen() of VIDEO_TS.IFO (0) or VTS_nn_0.IFO (nn); null when libdvdread refuses the file.
    ifo_handle_t* Open(int title)
    {
        if (!m_Dvd)
            return nullptr;
        ifo_handle_t* ifo = ifoOpen(m_Dvd, title);
        if (ifo)
            m_Ifos.push_back(ifo);
        return ifo;
    }

    // Every message libdvdread logged since the folder was opened: failed CHECK_VALUE and zero
    // checks, truncations, files it could not find.
    const std::vector<std::string>& Log() const { return m_Log; }
    std::string LogText() const
    {
        std::string text;
        for (const std::string& line : m_Log)
            text += "  " + line + "\n";
        return text;
    }

private:
    static void Collect(void* self, dvd_logger_level_t, const char* format, va_list args)
    {
        char line[1024];
        std::vsnprintf(line, sizeof line, format, args);
        static_cast<DvdRead*>(self)->m_Log.push_back(line);
    }

    dvd_reader_t* m_Dvd = nullptr;
    std::vector<ifo_handle_t*> m_Ifos;
    std::vector<std::string> m_Log;
};

namespace interop {

// What libdvdread read, in the terms of the disc description. A table libdvdread does not hold
// (its pointer is null) reads as empty; a program chain it could not read is a failure.
ChainModel ChainFrom(const pgc_t& pgc);
ChainTableModel ChainTableFrom(const pgcit_t* pgcit);
std::vector<MenuLanguageModel> MenusFrom(const pgci_ut_t* pgciUt);
CellAddrModel CellAddrFrom(const c_adt_t* cAdt);
std::vector<std::uint32_t> VobusFrom(const vobu_admap_t* map);
TitleSetModel TitleSetFrom(const ifo_handle_t& ifo);
VideoManagerModel VideoManagerFrom(const ifo_handle_t& ifo);

// The layout libdvdread reads from a VTSI management table is the one the library wrote: the same
// start sectors and last sector, and a last sector that ends the file of fileSize bytes.
void ExpectTitleSetLayout(const ifo_handle_t& ifo, const ZERLIN::tag_VTSI_MAT_HEADER& written, std::uintmax_t fileSize);
// The same for a VMGI management table; the file has no text data manager.
void ExpectVideoManagerLayout(const ifo_handle_t& ifo, const ZERLIN::tag_VMGI_MAT_HEADER& written, std::uintmax_t fileSize);

} // namespace interop

#endif

// Tests that need libdvdread report this when it is missing.
#define ZERLIN_NO_DVDREAD "libdvdread not found: install libdvdread-dev (pkg-config dvdread) to run the interoperability tests"

#endif
