// The menu stream attributes at 0x100-0x15B, laid out alike in the VMGI and the VTSI management
// tables: menu video attribute, menu audio count and attribute, menu sub-picture count and
// attribute. Both tables edit them through these functions, given the first byte of their header.
#ifndef ZERLIN_MENU_ATTRIBUTES_H
#define ZERLIN_MENU_ATTRIBUTES_H

#include "zerlin/common.h"

namespace ZERLIN {

const unsigned MENU_V_ATR = 0x100;
const unsigned MENU_AST_Ns = 0x102;
const unsigned MENU_AST_ATR = 0x104;
const unsigned MENU_SPST_Ns = 0x154;
const unsigned MENU_SPST_ATR = 0x156;

void SetMenuVideoAttr(unsigned char* header, const tag_VIDEO_ATR& attr);
void DeleteMenuVideoAttr(unsigned char* header);
// Copies the attribute and sets the menu audio count (bits 3-0 of byte 0x103) to 1.
void SetMenuAudioAttr(unsigned char* header, const tag_AUDIO_ATR& attr);
void DeleteMenuAudioAttr(unsigned char* header);
// Copies the attribute and sets the menu sub-picture count (bits 5-0 of byte 0x155) to 1.
void SetMenuSubPicAttr(unsigned char* header, const tag_SUB_PICTURE_ATR& attr);
void DeleteMenuSubPicAttr(unsigned char* header);

// Stream counts keep the bits around them: audio counts use bits 3-0, sub-picture counts bits 5-0.
const unsigned char AUDIO_COUNT_BITS = 0x0F;
const unsigned char SUBPIC_COUNT_BITS = 0x3F;
inline void SetCountBits(unsigned char& byte, unsigned char bits, unsigned char count)
{
    byte = static_cast<unsigned char>((byte & ~bits) | (count & bits));
}

} // namespace ZERLIN

#endif
