// Sector access to the VOB files of one video object set, in a folder or in a disc image.
#include "buttons/vob_set.h"

#include "disc/disc_source.h"
#include "disc/udf_image.h"
#include "zerlin/common.h"
#include "zerlin/disc.h"

namespace ZERLIN {

bool CVOBSet::Open(const CDiscInfo& disc, const char* folder, int vts, bool titles, bool writable, std::string& error)
{
    // The object can be opened again: files of an earlier set are closed and forgotten first.
    Close();
    m_Files.clear();
    m_Sectors = 0;
    const std::string& imagePath = disc.GetImagePath();
    // The listing the load read says where the files lie, and its handle reads and writes them;
    // Ready refuses to write into an image changed since.
    CUDFImage* image = disc.m_Image.get();
    if (image != nullptr && !image->Ready(writable)) {
        error = imagePath + ": " + image->GetError();
        return false;
    }
    const CFolderSource files(VideoTSFolder(folder ? folder : ""));
    const int first = titles ? 1 : 0;
    const int last = titles ? CDiscInfo::VOB_FILES_PER_SET - 1 : 0;
    // Stops at the first gap: with numbers 1, 2 and 4 on the disc, only 1 and 2 are opened. If the
    // first is absent, the result is true with no sectors.
    for (int number = first; number <= last && disc.GetVOBState(vts, number) != CDiscInfo::VOB_ABSENT; ++number) {
        CFile file;
        file.name = VOBFileName(vts, number);
        bool opened = false;
        if (image == nullptr) {
            opened = file.handle->Open(files.PathOf(file.name).c_str(), writable) == ReadResult::OK;
        } else {
            const SImageFile* stored = image->FindFile(file.name);
            opened = stored && image->OpenFile(*stored, *file.handle);
        }
        if (!opened) {
            error = file.name + (writable ? ": cannot open for writing" : ": cannot open");
            Close();
            return false;
        }
        // A partial sector at the end of a file is not counted. The ends add up over the files:
        // 100 and 50 sectors give ends 100 and 150.
        m_Sectors += static_cast<std::uint32_t>(file.handle->Size() / DVD_SECTOR_SIZE);
        file.end = m_Sectors;
        m_Files.push_back(std::move(file));
    }
    return true;
}

// With ends 100 and 150, sector 120 lies in the second file with first 100, so it is that file's
// sector 20. Null for 150 and above.
CVOBSet::CFile* CVOBSet::Locate(std::uint32_t sector, std::uint32_t& first)
{
    first = 0;
    for (CFile& file : m_Files) {
        if (sector < file.end)
            return &file;
        first = file.end;
    }
    return nullptr;
}

std::string CVOBSet::Where(std::uint32_t sector) const
{
    std::uint32_t first = 0;
    for (const CFile& file : m_Files) {
        if (sector < file.end)
            return file.name + " sector " + std::to_string(sector - first);
        first = file.end;
    }
    return (m_Files.empty() ? std::string("VOB") : m_Files.back().name) + " sector " + std::to_string(sector - first);
}

bool CVOBSet::ReadSector(std::uint32_t sector, unsigned char* out)
{
    std::uint32_t first = 0;
    CFile* file = Locate(sector, first);
    // Widened to 64 bits before multiplying, because at 2048 bytes a sector the position passes 32
    // bits from sector 2097152 on.
    return file && file->handle->ReadAt(std::uint64_t(sector - first) * DVD_SECTOR_SIZE, out, DVD_SECTOR_SIZE);
}

bool CVOBSet::Write(std::uint32_t sector, std::size_t offset, const unsigned char* data, std::size_t size)
{
    std::uint32_t first = 0;
    CFile* file = Locate(sector, first);
    // The data must end within the sector, so a write cannot run on into the next one; filling it
    // exactly is allowed.
    return file && offset + size <= DVD_SECTOR_SIZE &&
           file->handle->WriteAt(std::uint64_t(sector - first) * DVD_SECTOR_SIZE + offset, data, size);
}

bool CVOBSet::Close()
{
    bool closed = true;
    for (CFile& file : m_Files) {
        // A failure does not stop the loop, so the other files are still closed. Files already
        // closed are passed over, which allows a second call.
        if (file.handle->IsOpen() && !file.handle->Close())
            closed = false;
    }
    return closed;
}

} // namespace ZERLIN
