#include "disc/image_source.h"

namespace ZERLIN {

ReadResult CImageSource::Read(const std::string& name, FileBytes& bytes)
{
    bytes.clear();
    const SImageFile* file = m_Image.FindFile(name);
    if (file == nullptr)
        return ReadResult::OPEN_FAILED;
    return m_Image.ReadFile(*file, bytes) ? ReadResult::OK : ReadResult::READ_FAILED;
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
