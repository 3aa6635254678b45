// CDiscInfo on a disc image: loading through the image's UDF file system, and saving the
// information files back into the sectors they occupy.
#include "zerlin/disc.h"

#include <cstring>
#include <memory>

#include "common/info_file.h"
#include "disc/image_source.h"
#include "disc/udf_image.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CDiscInfo";

// The record of an image that did not open: the image itself, or the file of its VIDEO_TS that
// is cut, with the system's words when a call failed.
void RecordImageFailure(tag_LOAD_FAILURE& failure, const CUDFImage& image, const char* path)
{
    RecordFailure(failure, image.GetCause(), path, image.GetSystemReason().c_str());
    std::strncpy(failure.TABLE, image.GetFailedFile().c_str(), sizeof failure.TABLE - 1);
}

} // namespace

bool CDiscInfo::LoadFromImage(const char* path) { return LoadFromImage(path, IMAGE_READ); }

bool CDiscInfo::LoadFromImage(const char* path, tag_IMAGE_ACCESS access)
{
    const char* given = path ? path : "";
    const bool loaded = RunReported(
        OWNER, "LoadFromImage",
        [&] {
            RecordFailure(m_LoadFailure, tag_LOAD_FAILURE::CAUSE_NONE, "", nullptr);
            const auto image = std::make_shared<CUDFImage>();
            if (!image->Open(given, access == IMAGE_WRITE)) {
                RecordImageFailure(m_LoadFailure, *image, given);
                RaiseFailure(image->GetError().c_str(), OWNER, "LoadFromImage");
            }
            CImageSource source(*image, given);
            LoadFiles(source, "LoadFromImage");
            for (const SImageFile& file : image->GetFiles())
                m_ImageFiles.push_back(tag_IMAGE_FILE{UpperCase(file.name), file.size, file.FirstSector()});
            m_ImagePath = given;
            m_Image = image;
        },
        &m_LoadFailure);
    if (!loaded)
        Clear();
    return loaded;
}

// Looks in the list made at load time without opening the image. Case does not matter, and size
// and sector keep their values when the name is not found, as after a load from a folder, which
// leaves the list empty.
bool CDiscInfo::GetImageFile(const char* name, std::uint64_t& size, std::uint32_t& sector) const
{
    const std::string wanted = UpperCase(name ? name : "");
    for (const tag_IMAGE_FILE& file : m_ImageFiles) {
        if (file.name == wanted) {
            size = file.size;
            sector = file.sector;
            return true;
        }
    }
    return false;
}

bool CDiscInfo::ReadImageFile(const char* name, std::vector<unsigned char>& bytes) const
{
    bytes.clear();
    return RunReported(OWNER, "ReadImageFile", [&] {
        if (!m_Image)
            RaiseFailure("no image (the disc was not loaded from one)", OWNER, "ReadImageFile");
        CUDFImage& image = *m_Image;
        if (!image.Ready(false))
            RaiseFailure(image.GetError().c_str(), OWNER, "ReadImageFile");
        const SImageFile* file = image.FindFile(name ? name : "");
        FileBytes read;
        const bool got = file && image.ReadFile(*file, read);
        if (file == nullptr)
            RaiseFailure("CreateFile()", OWNER, "ReadImageFile");
        if (!got)
            RaiseFailure(image.GetError().c_str(), OWNER, "ReadImageFile");
        bytes.assign(read.begin(), read.end());
    });
}

bool CDiscInfo::ReadImageInfoFile(const char* name, std::vector<unsigned char>& bytes) const
{
    bytes.clear();
    return RunReported(OWNER, "ReadImageInfoFile", [&] {
        if (!m_Image)
            RaiseFailure("no image (the disc was not loaded from one)", OWNER, "ReadImageInfoFile");
        if (!m_Image->Ready(false))
            RaiseFailure(m_Image->GetError().c_str(), OWNER, "ReadImageInfoFile");
        CImageSource source(*m_Image, m_ImagePath);
        FileBytes read;
        const ReadResult result = source.Read(UpperCase(name ? name : ""), read);
        if (result == ReadResult::OPEN_FAILED)
            RaiseFailure("CreateFile()", OWNER, "ReadImageInfoFile");
        if (result != ReadResult::OK)
            RaiseFailure("ReadFile()", OWNER, "ReadImageInfoFile");
        bytes.assign(read.begin(), read.end());
    });
}

bool CDiscInfo::SaveToImage()
{
    return RunReported(
        OWNER, "SaveToImage",
        [&] {
            // Refuses the save with what the library found, as the record's reason and the message.
            const auto refuse = [this](tag_LOAD_FAILURE::tag_CAUSE cause, const std::string& what) {
                RecordFailure(m_SaveFailure, cause, m_ImagePath, what.c_str());
                RaiseFailure(what.c_str(), OWNER, "SaveToImage");
            };
            RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_NONE, m_ImagePath, nullptr);
            if (!m_Image)
                refuse(tag_LOAD_FAILURE::CAUSE_OTHER, "no image (the disc was not loaded from one)");
            // Sectors found at load time are where the files are written: Ready refuses an image
            // rebuilt or rewritten since, whose sectors may now belong to other files.
            CUDFImage& image = *m_Image;
            if (!image.Ready(true)) {
                if (image.GetCause() == tag_LOAD_FAILURE::CAUSE_WRITE)
                    refuse(tag_LOAD_FAILURE::CAUSE_WRITE, image.GetError());
                RecordImageFailure(m_SaveFailure, image, m_ImagePath.c_str());
                // An image that does not open for writing is one that cannot be changed.
                if (m_SaveFailure.CAUSE == tag_LOAD_FAILURE::CAUSE_OPEN)
                    m_SaveFailure.CAUSE = tag_LOAD_FAILURE::CAUSE_CREATE;
                RaiseFailure(image.GetError().c_str(), OWNER, "SaveToImage");
            }

            std::vector<tag_DISC_FILE> files;
            m_SaveFailure.CAUSE = tag_LOAD_FAILURE::CAUSE_LAYOUT;
            MakeFiles(files, "SaveToImage");
            std::vector<SImageWrite> writes;
            // MakeFiles gives each IFO followed by its BUP; the BUP goes into the image first.
            for (std::size_t i = 0; i + 1 < files.size(); i += 2) {
                for (const tag_DISC_FILE* disc : {&files[i + 1], &files[i]}) {
                    const SImageFile* file = image.FindFile(disc->name);
                    if (file == nullptr)
                        refuse(tag_LOAD_FAILURE::CAUSE_WRITE, disc->name + " is not in the image");
                    writes.push_back(SImageWrite{file, disc->bytes->data(), disc->bytes->size()});
                }
            }
            // Each file is flushed before the next is written.
            if (!image.WriteInfoFiles(writes))
                refuse(tag_LOAD_FAILURE::CAUSE_WRITE, image.GetError());
            RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_NONE, "", nullptr);
            for (tag_SET_FILES& set : m_Files) {
                set.backup = BACKUP_SAME;
                set.backupNote.clear();
            }
        },
        &m_SaveFailure);
}

} // namespace ZERLIN
