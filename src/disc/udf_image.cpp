// A DVD-Video image opened through libudfread, with every extent and read checked against the image.
#include "disc/udf_image.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#ifdef ZERLIN_HAVE_UDFREAD
#include <udfread/blockinput.h>
#include <udfread/udfread.h>
#endif

#include "disc/disc_source.h"

namespace ZERLIN {

namespace {

// How many sectors a read for libudfread takes at once, from the first one it asks for, and at
// most how many a check of the listing's sectors reads at once.
constexpr std::uint32_t READ_AHEAD_SECTORS = 8;

#ifdef ZERLIN_HAVE_UDFREAD

// A file entry takes one logical block; libudfread allocates as many bytes as the directory record
// that points to it claims (up to 1 GiB in 30 bits) before it reads them. Sixteen sectors leave
// room for any entry a mastering tool writes.
constexpr std::uint32_t MAX_FILE_ENTRY_BYTES = 16 * IMAGE_SECTOR_SIZE;

// The block input libudfread reads the image through: whole sectors at 64-bit offsets, never past
// the last whole sector of the image.
struct SBlockInput {
    udfread_block_input input; // first, so that the callbacks find the rest
    CFileInPlace* image;
    std::uint64_t sectors;
    // The sectors read last: libudfread asks for one or two sectors at a time, most of them close
    // together, and each is taken from here when it lies inside.
    FileBytes window;
    std::uint64_t windowLba = 0;
    std::function<void(std::uint32_t, const unsigned char*, std::uint32_t)> record;
    std::uint32_t refusedLength = 0; // the file entry length that made a read fail; 0 for none
    // While a file is opened: the last file entry read, whose allocation descriptors say where
    // the file's sectors lie; empty when none was read.
    bool capture = false;
    std::vector<unsigned char> entry;
};

std::uint32_t LoadLE32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

unsigned LoadLE16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

// Whether the 16-byte descriptor tag at p has identifier tag and a checksum that checks out.
bool IsTag(const unsigned char* p, unsigned tag)
{
    if (LoadLE16(p) != tag)
        return false;
    unsigned sum = 0;
    for (std::size_t i = 0; i < 16; ++i)
        sum += i == 4 ? 0 : p[i];
    return (sum & 0xFF) == p[4];
}

// Tags of a file entry and of an extended file entry, and where each keeps the length of its
// extended attributes, followed by the length of its allocation descriptors and the attributes.
constexpr unsigned FILE_ENTRY = 261, EXTENDED_FILE_ENTRY = 266;
constexpr std::size_t FILE_ENTRY_EA_LENGTH = 168, EXTENDED_FILE_ENTRY_EA_LENGTH = 208;

// The runs of a file's sectors as the allocation descriptors of its file entry (one sector) give
// them, numbered within their partition, covering the file's sectors sectors and no more. False
// for what this reading leaves to libudfread: descriptors that are not short or long, that
// continue in another sector, or extents that are not recorded or do not cover the file.
bool DescribedExtents(const std::vector<unsigned char>& entry, std::uint64_t sectors, std::vector<SImageExtent>& extents)
{
    extents.clear();
    if (entry.size() < IMAGE_SECTOR_SIZE)
        return false;
    const unsigned char* fe = entry.data();
    const bool extended = IsTag(fe, EXTENDED_FILE_ENTRY);
    if (!extended && !IsTag(fe, FILE_ENTRY))
        return false;
    const std::size_t lengths = extended ? EXTENDED_FILE_ENTRY_EA_LENGTH : FILE_ENTRY_EA_LENGTH;
    const std::uint64_t first = lengths + 8 + std::uint64_t(LoadLE32(fe + lengths));
    const std::uint64_t end = first + LoadLE32(fe + lengths + 4);
    if (end > IMAGE_SECTOR_SIZE)
        return false;
    // ICB tag flags, bits 0-2: 0 short descriptors (8 bytes), 1 long ones (16 bytes).
    const unsigned type = LoadLE16(fe + 34) & 7;
    if (type > 1)
        return false;
    const std::size_t step = type == 0 ? 8 : 16;
    std::uint64_t covered = 0;
    for (std::uint64_t at = first; at + step <= end && covered < sectors; at += step) {
        const std::uint32_t length = LoadLE32(fe + at);
        // The top two bits: 0 for an extent recorded and allocated.
        if (length >> 30 != 0 || length == 0)
            return false;
        const std::uint64_t count =
            std::min<std::uint64_t>((length + IMAGE_SECTOR_SIZE - 1) / IMAGE_SECTOR_SIZE, sectors - covered);
        extents.push_back(SImageExtent{LoadLE32(fe + at + 4), static_cast<std::uint32_t>(count)});
        covered += count;
    }
    return covered == sectors;
}

// The largest length of a file entry that the descriptors in bytes point to: the root of a file
// set descriptor (tag 256) and the entry of each file identifier descriptor (tag 257), whose tags
// check out. Descriptors start on 4-byte boundaries.
std::uint32_t LargestFileEntryClaim(const unsigned char* bytes, std::size_t size)
{
    std::uint32_t largest = 0;
    for (std::size_t at = 0; at + 16 <= size; at += 4) {
        // Tags 256 and 257: a second byte of 1 and a first of 0 or 1.
        if (bytes[at + 1] != 1 || bytes[at] > 1)
            continue;
        const unsigned tag = bytes[at] | bytes[at + 1] << 8;
        unsigned sum = 0;
        for (std::size_t i = 0; i < 16; ++i)
            sum += i == 4 ? 0 : bytes[at + i];
        if ((sum & 0xFF) != bytes[at + 4])
            continue;
        const std::size_t icb = at + (tag == 256 ? 400 : 20);
        if (icb + 4 <= size)
            largest = std::max(largest, LoadLE32(bytes + icb) & 0x3FFFFFFFu);
    }
    return largest;
}

int ReadImageBlocks(udfread_block_input* input, std::uint32_t lba, void* buffer, std::uint32_t count, int)
{
    SBlockInput* self = reinterpret_cast<SBlockInput*>(input);
    if (lba >= self->sectors)
        return 0;
    const std::uint64_t available = self->sectors - lba;
    const std::uint32_t blocks = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, available));
    const std::size_t bytes = static_cast<std::size_t>(blocks) * IMAGE_SECTOR_SIZE;
    const auto inWindow = [&] {
        return lba >= self->windowLba && lba + std::uint64_t(blocks) <= self->windowLba + self->window.size() / IMAGE_SECTOR_SIZE;
    };
    if (!inWindow() && blocks < READ_AHEAD_SECTORS) {
        const std::uint64_t ahead = std::min<std::uint64_t>(READ_AHEAD_SECTORS, available);
        self->window.resize(static_cast<std::size_t>(ahead) * IMAGE_SECTOR_SIZE);
        self->windowLba = lba;
        if (!self->image->ReadAt(std::uint64_t(lba) * IMAGE_SECTOR_SIZE, self->window.data(), self->window.size()))
            self->window.clear();
    }
    if (inWindow())
        std::memcpy(buffer, self->window.data() + (lba - self->windowLba) * IMAGE_SECTOR_SIZE, bytes);
    else if (!self->image->ReadAt(std::uint64_t(lba) * IMAGE_SECTOR_SIZE, static_cast<unsigned char*>(buffer), bytes))
        return 0;
    // A directory record that claims a huge file entry fails the read that brings it, before
    // libudfread allocates for the entry.
    const std::uint32_t claim =
        LargestFileEntryClaim(static_cast<const unsigned char*>(buffer), static_cast<std::size_t>(blocks) * IMAGE_SECTOR_SIZE);
    if (claim > MAX_FILE_ENTRY_BYTES) {
        self->refusedLength = claim;
        return 0;
    }
    self->record(lba, static_cast<const unsigned char*>(buffer), blocks);
    if (self->capture) {
        const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
        for (std::uint32_t k = 0; k < blocks; ++k) {
            const unsigned char* block = bytes + std::size_t(k) * IMAGE_SECTOR_SIZE;
            if (IsTag(block, FILE_ENTRY) || IsTag(block, EXTENDED_FILE_ENTRY))
                self->entry.assign(block, block + IMAGE_SECTOR_SIZE);
        }
    }
    return static_cast<int>(blocks);
}

std::uint32_t ImageBlockCount(udfread_block_input* input)
{
    const SBlockInput* self = reinterpret_cast<const SBlockInput*>(input);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(self->sectors, std::numeric_limits<std::uint32_t>::max()));
}

// Closes what libudfread opened, on every path.
struct SUDFHandles {
    udfread* udf = nullptr;
    UDFDIR* root = nullptr;
    UDFDIR* folder = nullptr;
    ~SUDFHandles()
    {
        if (folder)
            udfread_closedir(folder);
        if (root)
            udfread_closedir(root);
        if (udf)
            udfread_close(udf);
    }
};

// The runs of image sectors that hold the file's sectors, from udfread_file_lba of each of them.
// False when a sector is not recorded (lba 0) or lies past the end of the image.
bool MapSectors(UDFFILE* handle, std::uint64_t sectors, std::uint64_t imageSectors, std::vector<SImageExtent>& extents)
{
    extents.clear();
    for (std::uint64_t block = 0; block < sectors; ++block) {
        const std::uint32_t lba = udfread_file_lba(handle, static_cast<std::uint32_t>(block));
        if (lba == 0 || lba >= imageSectors)
            return false;
        if (!extents.empty() && extents.back().lba + static_cast<std::uint64_t>(extents.back().sectors) == lba)
            ++extents.back().sectors;
        else
            extents.push_back(SImageExtent{lba, 1});
    }
    return true;
}

// The runs of image sectors that hold the file's sectors. Its file entry's allocation descriptors
// give them at the cost of the descriptors, not of the sectors: libudfread places the first and
// the last sector of each run, which fixes where the partition starts and proves that it reads
// the file from the same runs. A file whose entry this does not read, or whose runs libudfread
// places elsewhere, is mapped sector by sector. False as MapSectors.
bool MapExtents(UDFFILE* handle, const std::vector<unsigned char>& entry, std::uint64_t sectors, std::uint64_t imageSectors,
                std::vector<SImageExtent>& extents)
{
    std::vector<SImageExtent> described;
    if (sectors == 0 || !DescribedExtents(entry, sectors, described))
        return MapSectors(handle, sectors, imageSectors, extents);
    const std::uint32_t firstLba = udfread_file_lba(handle, 0);
    bool placed = firstLba >= described.front().lba;
    const std::uint64_t partition = placed ? firstLba - described.front().lba : 0;
    std::uint64_t block = 0;
    extents.clear();
    for (const SImageExtent& run : described) {
        if (!placed)
            break;
        const std::uint64_t lba = partition + run.lba;
        placed = lba != 0 && lba + run.sectors <= imageSectors &&
                 udfread_file_lba(handle, static_cast<std::uint32_t>(block)) == lba &&
                 udfread_file_lba(handle, static_cast<std::uint32_t>(block + run.sectors - 1)) == lba + run.sectors - 1;
        if (!extents.empty() && std::uint64_t(extents.back().lba) + extents.back().sectors == lba)
            extents.back().sectors += run.sectors;
        else
            extents.push_back(SImageExtent{static_cast<std::uint32_t>(lba), run.sectors});
        block += run.sectors;
    }
    return placed || MapSectors(handle, sectors, imageSectors, extents);
}

#endif

} // namespace

bool CUDFImage::IsSupported()
{
#ifdef ZERLIN_HAVE_UDFREAD
    return true;
#else
    return false;
#endif
}

bool CUDFImage::Fail(const std::string& what, tag_LOAD_FAILURE::tag_CAUSE cause, const std::string& file)
{
    m_Error = what;
    m_Cause = cause;
    m_SystemReason.clear();
    m_FailedFile = file;
    return false;
}

bool CUDFImage::FailCall(const std::string& what, tag_LOAD_FAILURE::tag_CAUSE cause)
{
    Fail(what, cause);
    m_SystemReason = LastSystemError();
    return false;
}

bool CUDFImage::Open(const char* path, bool forPatching)
{
    m_Image.Close();
    m_Path = path ? path : "";
    m_ListingRuns.clear();
    m_ListingBytes.clear();
    m_Sectors = 0;
    m_Files.clear();
    m_Error.clear();
    m_Cause = tag_LOAD_FAILURE::CAUSE_NONE;
    m_SystemReason.clear();
    m_FailedFile.clear();
    if (!IsSupported())
        return Fail("no image support (built without libudfread)", tag_LOAD_FAILURE::CAUSE_NO_IMAGES);
    // A FIFO, a device or a folder named like an image opens (or not) but is never read.
    const ReadResult opened = m_Image.Open(path, forPatching);
    if (opened == ReadResult::OPEN_FAILED)
        return FailCall(forPatching ? "CreateFile() for writing (the image is missing or read-only)" : "CreateFile()",
                        tag_LOAD_FAILURE::CAUSE_OPEN);
    if (opened != ReadResult::OK)
        return FailCall("ReadFile()", tag_LOAD_FAILURE::CAUSE_READ);
    m_Sectors = m_Image.Size() / IMAGE_SECTOR_SIZE;
    return ListVideoFolder();
}

bool CUDFImage::ListVideoFolder()
{
#ifdef ZERLIN_HAVE_UDFREAD
    SBlockInput input{
        {nullptr, ReadImageBlocks, ImageBlockCount},
        &m_Image,
        m_Sectors,
        {},
        0,
        [this](std::uint32_t lba, const unsigned char* bytes, std::uint32_t count) { RecordListingRead(lba, bytes, count); },
        0,
        false,
        {}};
    SUDFHandles handles;
    handles.udf = udfread_init();
    if (!handles.udf)
        return Fail("udfread_init()");
    const auto refused = [&] {
        return Fail("a directory record of the image claims a file entry of " + std::to_string(input.refusedLength) +
                        " bytes; file entries take " + std::to_string(MAX_FILE_ENTRY_BYTES) + " at most",
                    tag_LOAD_FAILURE::CAUSE_OTHER);
    };
    if (udfread_open_input(handles.udf, &input.input) < 0) {
        if (input.refusedLength)
            return refused();
        // Volume descriptors at sector 16 ("CD001", "BEA01") whose UDF file system cannot be read:
        // an image that ends before its anchor at sector 256, or whose anchor (tag 2) is there
        // but not what it points to. A plain ISO 9660 image has no anchor.
        unsigned char sector[IMAGE_SECTOR_SIZE];
        const bool described = m_Sectors > 16 && m_Image.ReadAt(16ull * IMAGE_SECTOR_SIZE, sector, sizeof sector) &&
                               (std::memcmp(sector + 1, "CD001", 5) == 0 || std::memcmp(sector + 1, "BEA01", 5) == 0);
        const bool anchored = m_Sectors > 256 && m_Image.ReadAt(256ull * IMAGE_SECTOR_SIZE, sector, sizeof sector) &&
                              sector[0] == 2 && sector[1] == 0;
        return Fail("no UDF file system in the image", described && (m_Sectors <= 256 || anchored)
                                                           ? tag_LOAD_FAILURE::CAUSE_IMAGE_CUT
                                                           : tag_LOAD_FAILURE::CAUSE_NOT_IMAGE);
    }

    handles.root = input.refusedLength ? nullptr : udfread_opendir(handles.udf, "/");
    std::string folderName;
    udfread_dirent entry;
    while (handles.root && udfread_readdir(handles.root, &entry)) {
        if (entry.d_type == UDF_DT_DIR && UpperCase(entry.d_name) == "VIDEO_TS") {
            folderName = entry.d_name;
            break;
        }
    }
    if (input.refusedLength)
        return refused();
    if (!folderName.empty())
        handles.folder = udfread_opendir_at(handles.root, folderName.c_str());
    if (input.refusedLength)
        return refused();
    if (!handles.folder)
        return Fail("no VIDEO_TS folder in the image", tag_LOAD_FAILURE::CAUSE_NO_VIDEO_TS);

    while (udfread_readdir(handles.folder, &entry)) {
        if (entry.d_type != UDF_DT_REG)
            continue;
        input.entry.clear();
        input.capture = true;
        UDFFILE* handle = udfread_file_openat(handles.folder, entry.d_name);
        input.capture = false;
        if (input.refusedLength) {
            if (handle)
                udfread_file_close(handle);
            return refused();
        }
        if (!handle)
            return Fail(std::string(entry.d_name) + " cannot be opened in the image");
        SImageFile file;
        file.name = entry.d_name;
        const std::int64_t size = udfread_file_size(handle);
        bool mapped = size >= 0;
        // Files hold sectors of their own, so none can need more than the image has: a file
        // entry that claims more (allocation descriptors repeated, a length made up) is refused
        // before its sectors are looked up one by one.
        const bool claimsTooMuch = mapped && static_cast<std::uint64_t>(size) / IMAGE_SECTOR_SIZE > m_Sectors;
        if (mapped && !claimsTooMuch) {
            file.size = static_cast<std::uint64_t>(size);
            mapped = file.SectorCount() <= std::numeric_limits<std::uint32_t>::max() &&
                     MapExtents(handle, input.entry, file.SectorCount(), m_Sectors, file.extents);
        }
        udfread_file_close(handle);
        if (claimsTooMuch)
            return Fail(file.name + " claims " + std::to_string(size) + " bytes, more than the image holds");
        if (!mapped)
            return Fail(file.name + " has sectors past the end of the image or not recorded in it",
                        tag_LOAD_FAILURE::CAUSE_IMAGE_CUT, file.name);
        m_Files.push_back(std::move(file));
    }
    if (input.refusedLength)
        return refused();
    return RefuseSharedSectors();
#else
    return Fail("no image support (built without libudfread)", tag_LOAD_FAILURE::CAUSE_NO_IMAGES);
#endif
}

void CUDFImage::RecordListingRead(std::uint32_t lba, const unsigned char* bytes, std::uint32_t count)
{
    // libudfread reads some sectors more than once and many one after the other: a sector read
    // again is kept once, and a read that follows the last one extends its run.
    const std::uint64_t end = std::uint64_t(lba) + count;
    for (const SImageExtent& run : m_ListingRuns) {
        if (lba >= run.lba && end <= std::uint64_t(run.lba) + run.sectors)
            return;
    }
    if (!m_ListingRuns.empty() && std::uint64_t(m_ListingRuns.back().lba) + m_ListingRuns.back().sectors == lba)
        m_ListingRuns.back().sectors += count;
    else
        m_ListingRuns.push_back(SImageExtent{lba, count});
    m_ListingBytes.insert(m_ListingBytes.end(), bytes, bytes + std::size_t(count) * IMAGE_SECTOR_SIZE);
}

bool CUDFImage::Reopen(bool forPatching)
{
    m_Error.clear();
    m_Cause = tag_LOAD_FAILURE::CAUSE_NONE;
    m_SystemReason.clear();
    m_FailedFile.clear();
    m_Image.Close();
    if (m_Path.empty() || m_ListingRuns.empty())
        return Fail("no image (none was listed)");
    const ReadResult opened = m_Image.Open(m_Path.c_str(), forPatching);
    if (opened == ReadResult::OPEN_FAILED)
        return FailCall(forPatching ? "CreateFile() for writing (the image is missing or read-only)" : "CreateFile()",
                        tag_LOAD_FAILURE::CAUSE_OPEN);
    if (opened != ReadResult::OK)
        return FailCall("ReadFile()", tag_LOAD_FAILURE::CAUSE_READ);
    if (!Unchanged()) {
        m_Image.Close();
        return Fail("the image changed since it was loaded", tag_LOAD_FAILURE::CAUSE_WRITE);
    }
    return true;
}

bool CUDFImage::Ready(bool forWriting)
{
    if (!m_Image.IsOpen() || (forWriting && !m_Image.IsWritable()))
        return Reopen(forWriting);
    m_Error.clear();
    m_Cause = tag_LOAD_FAILURE::CAUSE_NONE;
    m_SystemReason.clear();
    m_FailedFile.clear();
    // Another process may have rebuilt or rewritten the image while this one held it: what is
    // written goes where the listing says only while the listing is still true.
    if (forWriting && !(m_Image.IsFileAt(m_Path.c_str()) && Unchanged()))
        return Fail("the image changed since it was loaded", tag_LOAD_FAILURE::CAUSE_WRITE);
    return true;
}

bool CUDFImage::Unchanged()
{
    std::uint64_t size = 0;
    if (!m_Image.CurrentSize(size) || size / IMAGE_SECTOR_SIZE != m_Sectors)
        return false;
    // The runs in image order, each with where its bytes lie in m_ListingBytes; runs close
    // together are read with one read, as the listing read them.
    struct Run {
        std::uint64_t lba, sectors;
        std::size_t at;
    };
    std::vector<Run> runs;
    std::size_t at = 0;
    for (const SImageExtent& run : m_ListingRuns) {
        runs.push_back(Run{run.lba, run.sectors, at});
        at += std::size_t(run.sectors) * IMAGE_SECTOR_SIZE;
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.lba < b.lba; });
    std::vector<unsigned char> sectors;
    for (std::size_t first = 0; first < runs.size();) {
        const std::uint64_t start = runs[first].lba;
        std::uint64_t end = start + runs[first].sectors;
        std::size_t last = first + 1;
        while (last < runs.size() && runs[last].lba + runs[last].sectors <= start + READ_AHEAD_SECTORS) {
            end = std::max(end, runs[last].lba + runs[last].sectors);
            ++last;
        }
        sectors.resize(static_cast<std::size_t>(end - start) * IMAGE_SECTOR_SIZE);
        if (!m_Image.ReadAt(start * IMAGE_SECTOR_SIZE, sectors.data(), sectors.size()))
            return false;
        for (std::size_t k = first; k < last; ++k) {
            if (std::memcmp(sectors.data() + (runs[k].lba - start) * IMAGE_SECTOR_SIZE, m_ListingBytes.data() + runs[k].at,
                            static_cast<std::size_t>(runs[k].sectors) * IMAGE_SECTOR_SIZE) != 0)
                return false;
        }
        first = last;
    }
    return true;
}

bool CUDFImage::OpenFile(const SImageFile& file, CFileInPlace& view)
{
    return view.OpenWithin(m_Image, file.extents, file.size) || Fail("ReadFile() (" + file.name + " lies outside the image)");
}

bool CUDFImage::RefuseSharedSectors()
{
    struct Run {
        std::uint64_t first;
        std::uint64_t end;
        const SImageFile* file;
    };
    std::vector<Run> runs;
    for (const SImageFile& file : m_Files) {
        for (const SImageExtent& extent : file.extents)
            runs.push_back(Run{extent.lba, std::uint64_t(extent.lba) + extent.sectors, &file});
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].first < runs[i - 1].end) {
            const std::string& a = runs[i - 1].file->name;
            const std::string& b = runs[i].file->name;
            return Fail(a == b ? a + " names some sectors of the image more than once"
                               : a + " and " + b + " share sectors of the image");
        }
    }
    return true;
}

const SImageFile* CUDFImage::FindFile(const std::string& name) const
{
    // The names of a disc are ASCII; folding only its letters keeps the comparison free of locales.
    const auto same = [](char a, char b) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return upper(a) == upper(b);
    };
    for (const SImageFile& file : m_Files) {
        if (file.name.size() == name.size() && std::equal(name.begin(), name.end(), file.name.begin(), same))
            return &file;
    }
    return nullptr;
}

bool CUDFImage::ReadFile(const SImageFile& file, FileBytes& bytes)
{
    bytes.clear();
    if (file.size > 0xFFFFFFFFull)
        return Fail("ReadFile() (" + file.name + " is larger than an information file can be)");
    bytes.resize(static_cast<std::size_t>(file.size));
    if (!m_Image.ReadInExtents(file.extents, 0, bytes.data(), bytes.size())) {
        bytes.clear();
        return Fail("ReadFile()");
    }
    return true;
}

bool CUDFImage::ReadSectors(const SImageFile& file, std::uint64_t first, std::uint32_t count, unsigned char* out)
{
    if (first > file.SectorCount() || count > file.SectorCount() - first)
        return Fail("ReadFile() (sectors past the end of " + file.name + ")");
    if (!m_Image.ReadInExtents(file.extents, first * IMAGE_SECTOR_SIZE, out, static_cast<std::size_t>(count) * IMAGE_SECTOR_SIZE))
        return Fail("ReadFile()");
    return true;
}

bool CUDFImage::WriteBytes(const SImageFile& file, std::uint64_t offset, const unsigned char* data, std::size_t size)
{
    if (offset > file.size || size > file.size - offset)
        return Fail("WriteFile() (bytes past the end of " + file.name + ")");
    if (!m_Image.WriteInExtents(file.extents, offset, data, size))
        return Fail("WriteFile() (" + file.name + ")");
    return true;
}

bool CUDFImage::Flush() { return m_Image.Flush() || Fail("WriteFile() (flushing the image)"); }

bool CUDFImage::WriteInfoFiles(const std::vector<SImageWrite>& writes)
{
    for (const SImageWrite& write : writes) {
        const std::uint64_t has = write.file->SectorCount();
        const std::uint64_t needs = (write.size + IMAGE_SECTOR_SIZE - 1) / IMAGE_SECTOR_SIZE;
        if (needs > has)
            return Fail(write.file->name + " needs " + std::to_string(needs - has) +
                        " more sector(s) than it occupies in the image");
        // A shorter file would leave the start sectors it records out of step with the files that
        // follow it in the image.
        if (needs < has)
            return Fail(write.file->name + " needs " + std::to_string(has - needs) +
                        " sector(s) fewer than it occupies in the image; files in an image keep their size");
        if (write.size != write.file->size)
            return Fail(write.file->name + " is " + std::to_string(write.file->size) + " bytes in the image and would become " +
                        std::to_string(write.size));
    }
    for (const SImageWrite& write : writes) {
        if (!WriteBytes(*write.file, 0, write.data, write.size) || !Flush())
            return false;
    }
    return true;
}

} // namespace ZERLIN
