// CImageSource: the files of a disc read from the image it was loaded from, through the
// handle the image was listed through.
#include "disc/image_source.h"

#include "common/info_file.h"

namespace ZERLIN {

ReadResult CImageSource::Read(const std::string& name, FileBytes& bytes)
{
    bytes.clear();
    const SImageFile* file = m_Image.FindFile(name);
    if (file == nullptr) {
        m_Reason = "not in the image";
        return ReadResult::OPEN_FAILED;
    }
    CFileInPlace view;
    if (m_Image.OpenFile(*file, view) && ReadInformationFile(view, bytes) == ReadResult::OK)
        return ReadResult::OK;
    bytes.clear();
    m_Reason = "cannot be read from the image";
    return ReadResult::READ_FAILED;
}

ReadResult CImageSource::Matches(const std::string& name, const FileBytes& bytes, bool& same)
{
    same = false;
    const SImageFile* file = m_Image.FindFile(name);
    if (file == nullptr) {
        m_Reason = "not in the image";
        return ReadResult::OPEN_FAILED;
    }
    CFileInPlace view;
    const ReadResult result =
        m_Image.OpenFile(*file, view) ? InformationFileMatches(view, bytes.data(), bytes.size(), same) : ReadResult::READ_FAILED;
    if (result != ReadResult::OK)
        m_Reason = "cannot be read from the image";
    return result;
}

SizeResult CImageSource::Size(const std::string& name, unsigned long long& bytes)
{
    bytes = 0;
    const SImageFile* file = m_Image.FindFile(name);
    if (file == nullptr)
        return SizeResult::MISSING;
    bytes = file->size;
    return SizeResult::OK;
}

} // namespace ZERLIN
