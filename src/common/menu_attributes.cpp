// The menu stream attributes that the VMGI and VTSI management tables lay out alike.
#include "common/menu_attributes.h"

#include <cstring>

namespace ZERLIN {

// Copies or zeroes one attribute block in place in the caller's header, which must extend past
// that block; the audio and sub-picture functions also set the stream count to 1 or 0 to match,
// while video has no count.
void SetMenuVideoAttr(unsigned char* header, const tag_VIDEO_ATR& attr) { std::memcpy(header + MENU_V_ATR, &attr, sizeof attr); }

void DeleteMenuVideoAttr(unsigned char* header) { std::memset(header + MENU_V_ATR, 0, sizeof(tag_VIDEO_ATR)); }

void SetMenuAudioAttr(unsigned char* header, const tag_AUDIO_ATR& attr)
{
    std::memcpy(header + MENU_AST_ATR, &attr, sizeof attr);
    // Only the low four bits change: 0x53 becomes 0x51.
    SetCountBits(header[MENU_AST_Ns + 1], AUDIO_COUNT_BITS, 1);
}

void DeleteMenuAudioAttr(unsigned char* header)
{
    std::memset(header + MENU_AST_ATR, 0, sizeof(tag_AUDIO_ATR));
    SetCountBits(header[MENU_AST_Ns + 1], AUDIO_COUNT_BITS, 0);
}

void SetMenuSubPicAttr(unsigned char* header, const tag_SUB_PICTURE_ATR& attr)
{
    std::memcpy(header + MENU_SPST_ATR, &attr, sizeof attr);
    // Bits 7-6 survive the wider mask: 0xC2 becomes 0xC1.
    SetCountBits(header[MENU_SPST_Ns + 1], SUBPIC_COUNT_BITS, 1);
}

void DeleteMenuSubPicAttr(unsigned char* header)
{
    std::memset(header + MENU_SPST_ATR, 0, sizeof(tag_SUB_PICTURE_ATR));
    // Zero here matches the cleared attribute; 0xC1 becomes 0xC0.
    SetCountBits(header[MENU_SPST_Ns + 1], SUBPIC_COUNT_BITS, 0);
}

} // namespace ZERLIN
