#include "decode.h"

#include <cstdio>
#include <cstring>

namespace ifotool {

using namespace ZERLIN;

std::string HexBytes(const unsigned char* bytes, std::size_t size)
{
    std::string text;
    char pair[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, i ? " %02X" : "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

std::string Hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

static bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Language(unsigned char first, unsigned char second)
{
    if (first == 0 && second == 0)
        return "";
    if (IsLetter(first) && IsLetter(second))
        return std::string(1, static_cast<char>(first)) + static_cast<char>(second);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X", first, second);
    return text;
}

std::string LanguageFromHost(std::uint16_t code)
{
    return Language(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF));
}

std::string PlaybackTime(const tag_PRESENT_TIME& time)
{
    // Hours, minutes, seconds and frames are BCD digits, so their hexadecimal form is the number.
    char text[40];
    const unsigned rate = time.FRAME >> 6;
    const char* fps = rate == FPS_25 ? "25 fps" : rate == FPS_30 ? "30 fps" : rate == 0 ? "no rate" : "rate 2";
    std::snprintf(text, sizeof text, "%02X:%02X:%02X.%02X (%s)", time.HOUR, time.MINUTE, time.SECOND,
                  time.FRAME & 0x3F, fps);
    return text;
}

static std::string Choice(unsigned value, std::initializer_list<const char*> names)
{
    unsigned i = 0;
    for (const char* name : names) {
        if (i++ == value && name != nullptr)
            return name;
    }
    return "reserved (" + std::to_string(value) + ")";
}

Json VideoAttributes(const unsigned char bytes[2])
{
    Json video;
    const unsigned standard = (bytes[0] >> 4) & 3;
    video["coding"] = Choice(bytes[0] >> 6, {"MPEG-1", "MPEG-2"});
    video["standard"] = Choice(standard, {"NTSC", "PAL"});
    video["aspect"] = Choice((bytes[0] >> 2) & 3, {"4:3", nullptr, nullptr, "16:9"});
    video["automatic_display"] = Choice(bytes[0] & 3, {"pan-scan and letterbox", "pan-scan", "letterbox", "none"});
    const unsigned size = (bytes[1] >> 2) & 3;
    static const char* const ntsc[4] = {"720x480", "704x480", "352x480", "352x240"};
    static const char* const pal[4] = {"720x576", "704x576", "352x576", "352x288"};
    video["resolution"] = standard == 0 ? ntsc[size] : standard == 1 ? pal[size] : "unknown";
    video["bit_rate"] = (bytes[1] & 0x10) ? "constant" : "variable";
    video["letterboxed"] = (bytes[1] & 0x02) != 0;
    video["source"] = (bytes[1] & 0x01) ? "film" : "camera";
    video["line21_captions"] = Choice(bytes[1] >> 6, {"none", "field 2", "field 1", "both fields"});
    video["bytes"] = HexBytes(bytes, 2);
    return video;
}

Json AudioAttributes(const unsigned char bytes[8])
{
    Json audio;
    const unsigned coding = bytes[0] >> 5;
    audio["coding"] = Choice(coding, {"AC-3", nullptr, "MPEG-1", "MPEG-2 extended", "LPCM", nullptr, "DTS"});
    audio["language"] = Language(bytes[2], bytes[3]);
    audio["language_type"] = Choice((bytes[0] >> 2) & 3, {"not given", "ISO 639"});
    audio["channels"] = (bytes[1] & 7) + 1;
    audio["sample_rate"] = Choice((bytes[1] >> 4) & 3, {"48 kHz", "96 kHz"});
    if (coding == 4)
        audio["quantization"] = Choice(bytes[1] >> 6, {"16 bits", "20 bits", "24 bits", "DRC"});
    audio["application"] = Choice(bytes[0] & 3, {"none", "karaoke", "surround"});
    audio["multichannel_extension"] = (bytes[0] & 0x10) != 0;
    audio["code_extension"] = bytes[5];
    audio["bytes"] = HexBytes(bytes, 8);
    return audio;
}

Json SubPictureAttributes(const unsigned char bytes[6])
{
    Json subpicture;
    subpicture["coding"] = Choice(bytes[0] >> 5, {"2-bit RLE"});
    subpicture["language"] = Language(bytes[2], bytes[3]);
    subpicture["language_type"] = Choice(bytes[0] & 3, {"not given", "ISO 639"});
    subpicture["code_extension"] = bytes[5];
    subpicture["bytes"] = HexBytes(bytes, 6);
    return subpicture;
}

void AudioBytes(const tag_AUDIO_ATR& attr, bool languageInHostOrder, unsigned char out[8])
{
    std::memcpy(out, &attr, 8);
    if (languageInHostOrder) {
        out[2] = static_cast<unsigned char>(attr.LANG_CODE >> 8);
        out[3] = static_cast<unsigned char>(attr.LANG_CODE & 0xFF);
    }
}

void SubPictureBytes(const tag_SUB_PICTURE_ATR& attr, bool languageInHostOrder, unsigned char out[6])
{
    std::memcpy(out, &attr, 6);
    if (languageInHostOrder) {
        out[2] = static_cast<unsigned char>(attr.LANG_CODE >> 8);
        out[3] = static_cast<unsigned char>(attr.LANG_CODE & 0xFF);
    }
}

std::string BCDDate(const unsigned char bytes[5])
{
    // Year digits in bytes 0-1, the weekday above the month in byte 2, the day in bits 5-0 of byte 3.
    char text[24];
    std::snprintf(text, sizeof text, "%02X%02X-%02X-%02X", bytes[0], bytes[1], bytes[2] & 0x1F, bytes[3] & 0x3F);
    return text;
}

std::string BCDTime(const unsigned char bytes[3])
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X", bytes[0], bytes[1], bytes[2]);
    return text;
}

std::string TextField(const unsigned char* bytes, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size && bytes[i] != 0; ++i)
        text += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '.';
    return text;
}

Json Command(const tag_NV_CMD& command)
{
    Json json;
    json["bytes"] = HexBytes(command.bytes, 8);
    json["text"] = Disassemble(command);
    return json;
}

} // namespace ifotool
