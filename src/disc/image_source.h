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
    // path is the image's, for the names of its files in failure records.
    CImageSource(CUDFImage& image, const std::string& path) : m_Image(image), m_Path(path) {}
    // Reads an information file as far as its end address says, as a folder's are read.
    ReadResult Read(const std::string& name, FileBytes& bytes) override;
    // Compares a stretch of the file at a time, without a second whole-file buffer.
    ReadResult Matches(const std::string& name, const FileBytes& bytes, bool& same) override;
    SizeResult Size(const std::string& name, unsigned long long& bytes) override;
    std::string Where(const std::string& name) const override { return m_Path + "/VIDEO_TS/" + name; }
    std::string Reason() const override { return m_Reason; }

private:
    CUDFImage& m_Image;
    std::string m_Path;
    std::string m_Reason;
};

} // namespace ZERLIN

#endif
