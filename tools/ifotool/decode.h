// Readable forms of the small records of the information files: stream attributes, playback
// times, language codes, BCD dates. Every function reads only the bytes of its record.
#ifndef IFOTOOL_DECODE_H
#define IFOTOOL_DECODE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "zerlin/zerlin.h"

namespace ifotool {

using Json = nlohmann::ordered_json;

// "30 08 00 02" for size bytes.
std::string HexBytes(const unsigned char* bytes, std::size_t size);
// "0x1F" style for a number.
std::string Hex(std::uint32_t value, int digits);

// Two ISO 639 letters from the first and second byte; "" when both are 0, "\x01\x02" style
// escapes shown as "??" when not letters.
std::string Language(unsigned char first, unsigned char second);
std::string LanguageFromHost(std::uint16_t code);

// "00:00:02.00 (25 fps)".
std::string PlaybackTime(const ZERLIN::tag_PRESENT_TIME& time);

// Stream attributes given as their bytes in disc order.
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
