// The VOB files of one video object set of a disc, as one run of sectors: read and written a
// sector at a time, in a folder or inside the image the disc was loaded from.
#ifndef ZERLIN_VOB_SET_H
#define ZERLIN_VOB_SET_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/platform.h"

namespace ZERLIN {

class CDiscInfo;

class CVOBSet {
public:
    CVOBSet() = default;
    CVOBSet(const CVOBSet&) = delete;
    CVOBSet& operator=(const CVOBSet&) = delete;

    // Opens the menu VOB of title set vts (0: VIDEO_TS.VOB) or, with titles, its title VOBs from
    // number 1 up to the first one missing; in folder or in the disc's image. False, with the
    // reason in error, when a file cannot be opened (for writing, with writable), or the image is
    // no longer as the disc found it.
    bool Open(const CDiscInfo& disc, const char* folder, int vts, bool titles, bool writable, std::string& error);
    // Whole sectors over all files.
    std::uint32_t GetSectorCount() const { return m_Sectors; }
    // "VTS_01_1.VOB sector 7": the file holding sector of the set, and its sector there.
    std::string Where(std::uint32_t sector) const;
    bool ReadSector(std::uint32_t sector, unsigned char* out);
    // Writes size bytes at offset of sector.
    bool Write(std::uint32_t sector, std::size_t offset, const unsigned char* data, std::size_t size);
    // Flushes and closes every file; false when one fails.
    bool Close();

private:
    struct CFile {
        std::string name;
        std::unique_ptr<CFileInPlace> handle{new CFileInPlace};
        std::uint32_t end = 0; // one past its last whole sector, in the set
    };
    // The file holding sector, and its first sector in the set.
    CFile* Locate(std::uint32_t sector, std::uint32_t& first);

    std::vector<CFile> m_Files;
    std::uint32_t m_Sectors = 0;
};

} // namespace ZERLIN

#endif
