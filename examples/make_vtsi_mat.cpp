// Builds the management table of a title set with a few setters, writes its 2048 bytes to a file
// and prints what it wrote.
#include <cstdio>
#include <vector>

#include "zerlin/zerlin.h"

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "vtsi_mat.bin";

    ZERLIN::CVTSI_MAT mat;
    mat.SetID("dvdvideo-vts");
    mat.SetVersion(0x11);
    mat.SetVTSTT_VOBS_SA(18);
    mat.SetVTS_EA(2047);
    mat.SetVTSI_EA(17);

    ZERLIN::tag_VIDEO_ATR video = {{0x4D, 0x00}}; // MPEG-2, PAL, 16:9
    mat.SetVideoAttr(video);
    // The language code packs two letters into 16 bits, the first in the high byte: 0x65 and 0x6E
    // give 0x656E. The last printf splits it the same way.
    ZERLIN::tag_AUDIO_ATR audio = {{0x04, 0x00}, ('e' << 8) | 'n', {0, 0, 0, 0}}; // AC-3 stereo, English
    mat.SetAudioAttr(0, audio);
    mat.SetAudioStreamCount(1);
    // Has to run before the size and the bytes are taken, so that whatever it fills in reaches the
    // file.
    mat.AutoComplete();

    // GetData is given no length, so the buffer must already hold GetDataSize() bytes.
    std::vector<unsigned char> bytes(mat.GetDataSize());
    mat.GetData(bytes.data());
    std::FILE* file = std::fopen(path, "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::fclose(file);

    const ZERLIN::tag_VTSI_MAT_HEADER& header = mat.GetHeader();
    std::printf("%s: %zu bytes\n", path, bytes.size());
    // The precision of 12 ends the print after the 12 characters of the identifier, so no
    // terminating zero is needed.
    std::printf("  VTS_ID        %.12s\n", reinterpret_cast<const char*>(header.VTS_ID));
    std::printf("  version       %u.%u\n", header.VERN[1] >> 4, header.VERN[1] & 0x0F);
    std::printf("  VTSI_MAT_EA   %u\n", static_cast<unsigned>(header.VTSI_MAT_EA));
    std::printf("  VTSTT_VOBS_SA %u\n", static_cast<unsigned>(header.VTSTT_VOBS_SA));
    std::printf("  audio streams %u, first in %c%c\n", header.VTS_AST_Ns[1] & 0x0F, header.VTS_AST_ATRT[0].LANG_CODE >> 8,
                header.VTS_AST_ATRT[0].LANG_CODE & 0xFF);
    return 0;
}
