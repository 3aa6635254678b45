// The files of a disc in a DVD-Video image: CDiscInfo reads them through this source as it reads a
// folder, and saves them back in place.
#ifndef ZERLIN_IMAGE_SOURCE_H
#define ZERLIN_IMAGE_SOURCE_H

#include <string>

#include "disc/disc_source.h"
#include "disc/udf_image.h"

namespace ZERLIN {

class CImageSource : public CDiscSource {
public:
    explicit CImageSource(CUDFImage& image) : m_Image(image) {}
    ReadResult Read(const std::string& name, FileBytes& bytes) override;
    SizeResult Size(const std::string& name, unsigned long long& bytes) override;

private:
    CUDFImage& m_Image;
};

} // namespace ZERLIN

#endif
