// A disc image as a source of a disc's files, read through its checked listing.
#include "disc/image_source.h"

namespace ZERLIN {

ReadResult CImageSource::Read(const std::string& name, FileBytes& bytes)
{
    bytes.clear();
    const SImageFile* file = m_Image.FindFile(name);
    if (file == nullptr) {
        m_Reason = "not in the image";
        return ReadResult::OPEN_FAILED;
    }
    if (m_Image.ReadFile(*file, bytes))
        return ReadResult::OK;
    m_Reason = "cannot be read from the image";
    return ReadResult::READ_FAILED;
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
