// Readable forms of the small records of the information files: stream attributes, playback
// times, flag fields, language codes, BCD dates. Every function reads only the bytes of its
// record. Numbers stay numbers; a flag field becomes the names of its set bits beside its raw
// value, so that a program reads the JSON and a person reads the text made from it.
#ifndef IFOTOOL_DECODE_H
#define IFOTOOL_DECODE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "zerlin/zerlin.h"

namespace ifotool {

using Json = nlohmann::ordered_json;

// "300800020000" for size bytes: one hexadecimal string, two digits a byte.
std::string HexBytes(const unsigned char* bytes, std::size_t size);
// "30 08 00 02 00 00": the same with a space between bytes, as people read command words.
std::string SpacedHex(const std::string& hex);
// "0x1F" for a number, with digits hexadecimal digits at least.
std::string Hex(std::uint32_t value, int digits);

// A language (or country) code of two letters, first letter in the first byte: "fr"; the four
// hexadecimal digits when the bytes are not letters, "" when both are 0. LanguageFromHost takes
// the 16-bit number with the first letter in the high byte.
std::string LanguageCode(unsigned char first, unsigned char second);
std::string LanguageFromHost(std::uint16_t code);

// The same code with its ISO 639 name: {"code": "fr", "name": "French"}, the name null for a code
// the ISO 639 list does not hold; null when both bytes are 0 (no language given).
Json Language(unsigned char first, unsigned char second);
Json LanguageWithName(std::uint16_t code);

// A playback time: {"hours", "minutes", "seconds", "frames", "fps", "ms"}. fps is 25 or 29.97
// (the rate code 3 is NTSC's 30000/1001 frames a second), null for the codes 0 and 2, which give
// no rate; ms is the length to the nearest millisecond with the frames counted at that rate
// (whole seconds only when there is no rate).
Json PlaybackTime(const ZERLIN::tag_PRESENT_TIME& time);

// The length of a playback time in milliseconds, the frames counted at 25 or 29.97 frames a second
// and not at all for the rate codes 0 and 2, which give no rate. info sums these; PlaybackTime's
// "ms" is this, rounded to the nearest millisecond.
double PlaybackMilliseconds(const ZERLIN::tag_PRESENT_TIME& time);

// {"raw": value, "bits": width, "names": [...]}: the field's value and width, and the names of
// its set bits, most significant first; a set bit without a name is "bit N".
Json Flags(std::uint32_t raw, const char* const names[], int bits);

// PGC_UOP_CTL, the 4 bytes in disc order: the user operations the chain prohibits.
Json ProhibitedOperations(const unsigned char bytes[4]);
// TT_PB_TY of a title search pointer, its bits named for the disc's kind: bit 1 prohibits
// chapter search on DVD-Video and marks a free-space title on DVD+VR (plusVR).
Json PlaybackType(unsigned char type, bool plusVR);
// The region mask of VMG_CAT: {"raw": mask, "allowed_regions": [1, ..., 8]}; a set bit
// prohibits its region.
Json Regions(unsigned char mask);
// A parental identifier field, 16 bits: the parental levels (1 to 8) it names.
Json ParentalMask(std::uint16_t mask);
// MENU_EXIST_FLAG of a menu language unit; the video manager knows the title menu only.
Json MenuExistence(unsigned char flags, bool videoManager);
// C_CAT of a cell: block mode and type, seamless, interleaved, STC discontinuity and seamless
// angle flags of byte 0, still mode and access restriction of byte 1.
Json CellCategory(const unsigned char category[4]);

// Stream attributes given as their bytes in disc order; a video attribute of two zero bytes is
// null (absent: MPEG-1 at the full 720-pixel width does not exist on a DVD, so the zero bytes
// never describe a real stream).
Json VideoAttributes(const unsigned char bytes[2]);
Json AudioAttributes(const unsigned char bytes[8]);
Json SubPictureAttributes(const unsigned char bytes[6]);

// The bytes of a record whose language code the library holds in host order.
void AudioBytes(const ZERLIN::tag_AUDIO_ATR& attr, bool languageInHostOrder, unsigned char out[8]);
void SubPictureBytes(const ZERLIN::tag_SUB_PICTURE_ATR& attr, bool languageInHostOrder, unsigned char out[6]);

// "2024-06-11" from a 5-byte BCD date, "12:30:00" from a 3-byte BCD time.
std::string BCDDate(const unsigned char bytes[5]);
std::string BCDTime(const unsigned char bytes[3]);

// A fixed-width text field up to its first zero byte, non-printable bytes as '.'.
std::string TextField(const unsigned char* bytes, std::size_t size);

// The readable text of a command with its bytes.
Json Command(const ZERLIN::tag_NV_CMD& command);

} // namespace ifotool

#endif
