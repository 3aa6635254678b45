// zerlin: the named fields of the video, audio and sub-picture attribute records of common.h.
#ifndef ZERLIN_ATTRIBUTES_H
#define ZERLIN_ATTRIBUTES_H

#include <cstdint>
#include <type_traits>

#include "zerlin/common.h"

namespace ZERLIN {

// The language accessors read a record's bytes through a pointer to the record.
static_assert(std::is_standard_layout<tag_AUDIO_ATR>::value && std::is_trivially_copyable<tag_AUDIO_ATR>::value,
              "tag_AUDIO_ATR is a plain record");
static_assert(std::is_standard_layout<tag_SUB_PICTURE_ATR>::value && std::is_trivially_copyable<tag_SUB_PICTURE_ATR>::value,
              "tag_SUB_PICTURE_ATR is a plain record");

// Each getter returns the field's number as the disc holds it, reserved values included (the
// channel count alone is given as a count); each setter writes the low bits of value into its
// field and leaves every other bit of the record as it was. Bits are numbered 7 (most
// significant) to 0 within the byte of the disc layout.

namespace detail {
inline unsigned AttrBits(unsigned char byte, int shift, int width) { return (byte >> shift) & ((1u << width) - 1u); }
inline void SetAttrBits(unsigned char& byte, int shift, int width, unsigned value)
{
    const unsigned mask = ((1u << width) - 1u) << shift;
    byte = static_cast<unsigned char>((byte & ~mask) | ((value << shift) & mask));
}
} // namespace detail

// --- Video attribute -----------------------------------------------------------------------------
// Byte 0: coding mode (7-6), video standard (5-4), display aspect (3-2), permitted display modes
// (1-0). Byte 1: line-21 captions in field 1 (7) and field 2 (6), bit rate mode (4), picture size
// (3-2), letterboxed (1), film mode (0).

// 0 MPEG-1, 1 MPEG-2.
inline unsigned GetMPEGVersion(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[0], 6, 2); }
inline void SetMPEGVersion(tag_VIDEO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 6, 2, value); }
// 0 525/60 (NTSC), 1 625/50 (PAL).
inline unsigned GetVideoFormat(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[0], 4, 2); }
inline void SetVideoFormat(tag_VIDEO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 4, 2, value); }
// 0 4:3, 3 16:9.
inline unsigned GetDisplayAspect(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[0], 2, 2); }
inline void SetDisplayAspect(tag_VIDEO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 2, 2, value); }
// Automatic display of a 16:9 picture on a 4:3 screen: 0 pan-scan and letterbox, 1 pan-scan
// only, 2 letterbox only, 3 neither.
inline unsigned GetPermittedDisplayModes(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[0], 0, 2); }
inline void SetPermittedDisplayModes(tag_VIDEO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 0, 2, value); }
// Line-21 closed caption data in the first or the second field of each frame (525/60 only).
inline bool GetLine21Field1(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[1], 7, 1) != 0; }
inline void SetLine21Field1(tag_VIDEO_ATR& a, bool on) { detail::SetAttrBits(a.ATTR[1], 7, 1, on ? 1u : 0u); }
inline bool GetLine21Field2(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[1], 6, 1) != 0; }
inline void SetLine21Field2(tag_VIDEO_ATR& a, bool on) { detail::SetAttrBits(a.ATTR[1], 6, 1, on ? 1u : 0u); }
// 0 variable bit rate, 1 constant bit rate.
inline unsigned GetBitRateMode(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[1], 4, 1); }
inline void SetBitRateMode(tag_VIDEO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[1], 4, 1, value); }
// 0 720 pixels wide, 1 704, 2 352, 3 352 at half the height (480 or 576 lines, 240 or 288 for 3).
inline unsigned GetPictureSize(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[1], 2, 2); }
inline void SetPictureSize(tag_VIDEO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[1], 2, 2, value); }
// A 4:3 picture that holds a letterboxed image.
inline bool GetLetterboxed(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[1], 1, 1) != 0; }
inline void SetLetterboxed(tag_VIDEO_ATR& a, bool on) { detail::SetAttrBits(a.ATTR[1], 1, 1, on ? 1u : 0u); }
// 625/50 source: 0 camera, 1 film.
inline unsigned GetFilmMode(const tag_VIDEO_ATR& a) { return detail::AttrBits(a.ATTR[1], 0, 1); }
inline void SetFilmMode(tag_VIDEO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[1], 0, 1, value); }

// --- Language codes ------------------------------------------------------------------------------
// A language code is given and taken as a 16-bit number, first ISO 639 letter in the high byte
// ('e' 'n' is 0x656E). Which form the record holds it in is the caller's knowledge: the title
// audio and sub-picture attributes of a loaded CVTSI_MAT header (VTS_AST_ATRT, VTS_SPST_ATRT)
// hold it in host order; every other record (the menu attributes of both management tables, the
// attribute blocks of VTS_ATRT, bytes copied from a file) holds the bytes as stored.
enum LANG_CODE_ORDER { LANG_CODE_AS_STORED, LANG_CODE_HOST_ORDER };

namespace detail {
inline std::uint16_t GetLangCode(const unsigned char* record, std::uint16_t held, LANG_CODE_ORDER order)
{
    if (order == LANG_CODE_HOST_ORDER)
        return held;
    return static_cast<std::uint16_t>((record[2] << 8) | record[3]);
}
inline void SetLangCode(unsigned char* record, std::uint16_t& held, std::uint16_t code, LANG_CODE_ORDER order)
{
    if (order == LANG_CODE_HOST_ORDER) {
        held = code;
        return;
    }
    record[2] = static_cast<unsigned char>(code >> 8);
    record[3] = static_cast<unsigned char>(code & 0xFF);
}
} // namespace detail

// --- Audio attribute -----------------------------------------------------------------------------
// Byte 0: coding mode (7-5), multichannel extension (4), language type (3-2), application mode
// (1-0). Byte 1: quantization or dynamic range control (7-6), sample frequency (5-4), channels
// less one (2-0). Bytes 2-3 language code, byte 5 code extension, byte 7 application information.

// 0 AC-3, 2 MPEG-1 (or MPEG-2 without extension), 3 MPEG-2 with extension, 4 LPCM, 6 DTS.
inline unsigned GetCodingMode(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR[0], 5, 3); }
inline void SetCodingMode(tag_AUDIO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 5, 3, value); }
inline bool GetMultichannelExtension(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR[0], 4, 1) != 0; }
inline void SetMultichannelExtension(tag_AUDIO_ATR& a, bool on) { detail::SetAttrBits(a.ATTR[0], 4, 1, on ? 1u : 0u); }
// 0 no language given, 1 the language code holds an ISO 639 code.
inline unsigned GetLanguageType(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR[0], 2, 2); }
inline void SetLanguageType(tag_AUDIO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 2, 2, value); }
// 0 none, 1 karaoke, 2 surround.
inline unsigned GetApplicationMode(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR[0], 0, 2); }
inline void SetApplicationMode(tag_AUDIO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 0, 2, value); }
// LPCM: 0 16 bits, 1 20 bits, 2 24 bits; MPEG: dynamic range control present when 1.
inline unsigned GetQuantization(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR[1], 6, 2); }
inline void SetQuantization(tag_AUDIO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[1], 6, 2, value); }
// 0 48 kHz, 1 96 kHz.
inline unsigned GetSampleFrequency(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR[1], 4, 2); }
inline void SetSampleFrequency(tag_AUDIO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[1], 4, 2, value); }
// The number of channels, 1 to 8; the field holds it less one.
inline unsigned GetChannelCount(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR[1], 0, 3) + 1u; }
inline void SetChannelCount(tag_AUDIO_ATR& a, unsigned count) { detail::SetAttrBits(a.ATTR[1], 0, 3, count - 1u); }
inline std::uint16_t GetLanguageCode(const tag_AUDIO_ATR& a, LANG_CODE_ORDER order)
{
    return detail::GetLangCode(reinterpret_cast<const unsigned char*>(&a), a.LANG_CODE, order);
}
inline void SetLanguageCode(tag_AUDIO_ATR& a, std::uint16_t code, LANG_CODE_ORDER order)
{
    detail::SetLangCode(reinterpret_cast<unsigned char*>(&a), a.LANG_CODE, code, order);
}
// 0 not given, 1 normal, 2 for the visually impaired, 3 and 4 director's comments.
inline unsigned GetCodeExtension(const tag_AUDIO_ATR& a) { return a.ATTR_EXT[1]; }
inline void SetCodeExtension(tag_AUDIO_ATR& a, unsigned value) { a.ATTR_EXT[1] = static_cast<unsigned char>(value); }
// Application information of a karaoke stream (byte 7): channel assignment (6-4), karaoke version
// (3-2), MC intro (1) and the mode (0), 0 solo or 1 duet.
inline unsigned GetKaraokeChannelAssignment(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR_EXT[3], 4, 3); }
inline void SetKaraokeChannelAssignment(tag_AUDIO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR_EXT[3], 4, 3, value); }
inline unsigned GetKaraokeVersion(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR_EXT[3], 2, 2); }
inline void SetKaraokeVersion(tag_AUDIO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR_EXT[3], 2, 2, value); }
inline bool GetKaraokeMCIntro(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR_EXT[3], 1, 1) != 0; }
inline void SetKaraokeMCIntro(tag_AUDIO_ATR& a, bool on) { detail::SetAttrBits(a.ATTR_EXT[3], 1, 1, on ? 1u : 0u); }
inline unsigned GetKaraokeMode(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR_EXT[3], 0, 1); }
inline void SetKaraokeMode(tag_AUDIO_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR_EXT[3], 0, 1, value); }
// Application information of a surround stream (byte 7, bit 3): suitable for Dolby surround
// decoding.
inline bool GetSurroundDolbyEncoded(const tag_AUDIO_ATR& a) { return detail::AttrBits(a.ATTR_EXT[3], 3, 1) != 0; }
inline void SetSurroundDolbyEncoded(tag_AUDIO_ATR& a, bool on) { detail::SetAttrBits(a.ATTR_EXT[3], 3, 1, on ? 1u : 0u); }

// --- Sub-picture attribute -----------------------------------------------------------------------
// Byte 0: coding mode (7-5), language type (1-0). Bytes 2-3 language code, byte 5 code extension.

// 0 two-bit run-length coding.
inline unsigned GetCodingMode(const tag_SUB_PICTURE_ATR& a) { return detail::AttrBits(a.ATTR[0], 5, 3); }
inline void SetCodingMode(tag_SUB_PICTURE_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 5, 3, value); }
// 0 no language given, 1 the language code holds an ISO 639 code.
inline unsigned GetLanguageType(const tag_SUB_PICTURE_ATR& a) { return detail::AttrBits(a.ATTR[0], 0, 2); }
inline void SetLanguageType(tag_SUB_PICTURE_ATR& a, unsigned value) { detail::SetAttrBits(a.ATTR[0], 0, 2, value); }
inline std::uint16_t GetLanguageCode(const tag_SUB_PICTURE_ATR& a, LANG_CODE_ORDER order)
{
    return detail::GetLangCode(reinterpret_cast<const unsigned char*>(&a), a.LANG_CODE, order);
}
inline void SetLanguageCode(tag_SUB_PICTURE_ATR& a, std::uint16_t code, LANG_CODE_ORDER order)
{
    detail::SetLangCode(reinterpret_cast<unsigned char*>(&a), a.LANG_CODE, code, order);
}
// 0 not given, 1 normal captions, 2 large, 3 for children; higher values name closed captions,
// forced captions and director's comments.
inline unsigned GetCodeExtension(const tag_SUB_PICTURE_ATR& a) { return a.ATTR_EXT[1]; }
inline void SetCodeExtension(tag_SUB_PICTURE_ATR& a, unsigned value) { a.ATTR_EXT[1] = static_cast<unsigned char>(value); }

} // namespace ZERLIN

#endif
