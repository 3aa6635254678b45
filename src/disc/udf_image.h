// A DVD-Video disc image (an ISO file with a UDF file system) opened for reading its VIDEO_TS files
// and for patching them in place. libudfread finds the files; the sectors they occupy come from the
// allocation descriptors of their file entries, as libudfread reads them through this library's
// block reader, and libudfread places the ends of each run. Every read and write then goes
// through one handle of this library, at 64-bit offsets, so nothing is read or written past the
// image or outside the sectors a file occupies, and images past 4 GiB work. The UDF and ISO 9660 directory records are never
// written: a patched file keeps its size and its sectors.
#ifndef ZERLIN_UDF_IMAGE_H
#define ZERLIN_UDF_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/platform.h"
#include "zerlin/common.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

// A disc image's sectors are the DVD sectors of the files in it.
constexpr std::uint32_t IMAGE_SECTOR_SIZE = DVD_SECTOR_SIZE;

// One file of the image's VIDEO_TS folder.
struct SImageFile {
    std::string name;                  // as the image spells it, for example "VTS_01_0.IFO"
    std::uint64_t size = 0;            // bytes, from its UDF file entry
    std::vector<SImageExtent> extents; // where its sectors lie, in file order

    // The sector where the file starts in the image (udfread_file_lba of its first block); 0 for
    // an empty file.
    std::uint32_t FirstSector() const { return extents.empty() ? 0 : extents.front().lba; }
    // The number of sectors the file occupies.
    std::uint64_t SectorCount() const { return (size + IMAGE_SECTOR_SIZE - 1) / IMAGE_SECTOR_SIZE; }
};

// One information file (IFO or BUP) to write into its own sectors.
struct SImageWrite {
    const SImageFile* file;
    const unsigned char* data;
    std::size_t size;
};

class CUDFImage {
public:
    CUDFImage() = default;
    CUDFImage(const CUDFImage&) = delete;
    CUDFImage& operator=(const CUDFImage&) = delete;

    // True when this build can open images (it was built with libudfread).
    static bool IsSupported();

    // Opens the image at path, read-only or for patching, and lists its VIDEO_TS folder; the image
    // stays open for the reads and writes that follow, until Release or the object's end. False,
    // with GetError() saying why, when the file cannot be opened (for patching: is read-only), is
    // no UDF image, has no VIDEO_TS folder, or a file of that folder has sectors that lie past the
    // end of the image or are not recorded.
    bool Open(const char* path, bool forPatching);
    // Opens the image this object listed again, read-only or for patching, without listing it
    // again: the sectors the listing was read from are read once more and must hold the same
    // bytes, and the image must have the same size, or this fails with "the image changed since
    // it was loaded" (CAUSE_WRITE). A save or a read of its files after the load costs those
    // sectors, not a second walk through the UDF file system.
    bool Reopen(bool forPatching);
    // Makes the handle this object holds ready for reads, and for writes with forWriting: the
    // handle the listing was read through, when it is open (for writing, when it was opened so),
    // else the image opened again as Reopen does. Before writes through a handle held since the
    // listing, the path must still name the same file and the listing's sectors hold the same
    // bytes, or this fails with "the image changed since it was loaded" (CAUSE_WRITE).
    bool Ready(bool forWriting);
    // Closes the image and keeps the listing; Ready and Reopen open it again. False when what was
    // written cannot be flushed.
    bool Release() { return m_Image.Close(); }
    // Opens view on a file of the listing through the handle this object holds (see
    // CFileInPlace::OpenWithin), so that reading or patching the file opens nothing.
    bool OpenFile(const SImageFile& file, CFileInPlace& view);

    // What the last failed operation found, as the "what" of a library message.
    const std::string& GetError() const { return m_Error; }
    // The same as a failure record's cause (CAUSE_OPEN, CAUSE_NOT_IMAGE, CAUSE_IMAGE_CUT, ...),
    // the system's words when a call failed, and the file of VIDEO_TS the failure is about ("" for
    // the image itself).
    tag_LOAD_FAILURE::tag_CAUSE GetCause() const { return m_Cause; }
    const std::string& GetSystemReason() const { return m_SystemReason; }
    const std::string& GetFailedFile() const { return m_FailedFile; }

    std::uint64_t GetSectorCount() const { return m_Sectors; }
    const std::vector<SImageFile>& GetFiles() const { return m_Files; }
    // The file of VIDEO_TS with this name, upper or lower case; null when there is none. Compares
    // the names where they are, without copies.
    const SImageFile* FindFile(const std::string& name) const;

    // Reads the whole file; false for a file of more than 4 GiB (no information file is that
    // large) or when the image cannot be read.
    bool ReadFile(const SImageFile& file, FileBytes& bytes);
    // Reads count sectors of the file from its sector first into out (count × 2048 bytes); false
    // when they are not all inside the file.
    bool ReadSectors(const SImageFile& file, std::uint64_t first, std::uint32_t count, unsigned char* out);
    // Writes size bytes at byte offset of the file, into the sectors it occupies; false when they
    // are not all inside the file or the write fails. Nothing is flushed.
    bool WriteBytes(const SImageFile& file, std::uint64_t offset, const unsigned char* data, std::size_t size);
    // Flushes the writes so far to the medium.
    bool Flush();

    // Writes information files in place, in the order given, each write flushed before the next
    // begins (a BUP, then its IFO, so that a crash between them leaves one whole copy). Every file
    // is checked first: a file whose new bytes would not fill exactly the sectors it occupies fails
    // the whole write before any byte is written, and GetError() names the file and the sectors.
    bool WriteInfoFiles(const std::vector<SImageWrite>& writes);

private:
    bool Fail(const std::string& what, tag_LOAD_FAILURE::tag_CAUSE cause = tag_LOAD_FAILURE::CAUSE_OTHER,
              const std::string& file = std::string());
    // Fail with the platform layer's words for the call that just failed.
    bool FailCall(const std::string& what, tag_LOAD_FAILURE::tag_CAUSE cause);
    bool ListVideoFolder();
    // Fails when two files of the listing, or two extents of one file, name the same sector: a
    // write into one would change the other, and a file that names its sectors again and again
    // makes a small image claim huge files.
    bool RefuseSharedSectors();
    // Whether the open image has the size and the listing's sectors hold the bytes the listing
    // read.
    bool Unchanged();

    // Remembers sectors libudfread read while listing, for Reopen to compare.
    void RecordListingRead(std::uint32_t lba, const unsigned char* bytes, std::uint32_t count);

    CFileInPlace m_Image; // the whole image
    std::string m_Path;
    // The runs of sectors the listing was read from, in the order read, and their bytes one run
    // after the other.
    std::vector<SImageExtent> m_ListingRuns;
    std::vector<unsigned char> m_ListingBytes;
    std::uint64_t m_Sectors = 0;
    std::vector<SImageFile> m_Files;
    std::string m_Error;
    tag_LOAD_FAILURE::tag_CAUSE m_Cause = tag_LOAD_FAILURE::CAUSE_NONE;
    std::string m_SystemReason;
    std::string m_FailedFile;
};

} // namespace ZERLIN

#endif
