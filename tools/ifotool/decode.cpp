// Readable forms of the small records of the information files, for ifotool's output.
#include "decode.h"

#include <cstdio>
#include <cstring>

#include "languages.h"

namespace ifotool {

using namespace ZERLIN;

// The high nibble goes first, so byte 0x3A gives "3A". The bytes are unsigned, which keeps both
// digit indexes within 0 to 15.
std::string HexBytes(const unsigned char* bytes, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// Cuts the output of HexBytes into pairs and puts a space before each pair except the first. An
// odd last digit would stand alone, since substr stops at the end of the string.
std::string SpacedHex(const std::string& hex)
{
    std::string text;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        text += (i ? " " : "") + hex.substr(i, 2);
    return text;
}

std::string Hex(std::uint32_t value, int digits)
{
    char text[16];
    // The width comes from the digits argument and is a minimum: Hex(0x1F, 4) gives "0x001F",
    // while Hex(0x12345, 2) still prints all five digits. The buffer has room for the prefix, 13
    // digits and the final zero; snprintf cuts anything longer.
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// Plain ASCII ranges, so the result does not depend on the locale as isalpha's would.
static bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string LanguageCode(unsigned char first, unsigned char second)
{
    // Only a pair of zeros counts as no code. A single zero beside a letter falls through to the
    // hexadecimal form: 'f' and 0 give "6600".
    if (first == 0 && second == 0)
        return "";
    if (IsLetter(first) && IsLetter(second))
        return std::string{static_cast<char>(first), static_cast<char>(second)};
    const unsigned char bytes[2] = {first, second};
    return HexBytes(bytes, 2);
}

std::string LanguageFromHost(std::uint16_t code)
{
    // 0x6672 splits into 0x66 and 0x72, which gives "fr".
    return LanguageCode(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF));
}

Json Language(unsigned char first, unsigned char second)
{
    // Tested here as well because LanguageCode would return an empty string, and the result has to
    // be a JSON null instead of an object with an empty code.
    if (first == 0 && second == 0)
        return nullptr;
    const std::string code = LanguageCode(first, second);
    const char* name = LanguageName(code);
    // A missing name has to become an explicit JSON null, since building a Json string from a null
    // pointer is undefined.
    return Json{{"code", code}, {"name", name != nullptr ? Json(name) : Json(nullptr)}};
}

Json LanguageWithName(std::uint16_t code)
{
    return Language(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF));
}

// Two BCD digits; a nibble above 9 is taken at its face value.
static unsigned BCD(unsigned char byte) { return (byte >> 4) * 10u + (byte & 0x0Fu); }

Json PlaybackTime(const tag_PRESENT_TIME& time)
{
    const unsigned hours = BCD(time.HOUR);
    const unsigned minutes = BCD(time.MINUTE);
    const unsigned seconds = BCD(time.SECOND);
    // FRAME packs the rate code in bits 7-6 and the BCD frame count in bits 5-0. With 0xD2 the
    // rate is 3 and the count 12; without the mask the rate bits would be read as tens and give
    // 132.
    const unsigned frames = BCD(time.FRAME & 0x3F);
    const unsigned rate = time.FRAME >> 6;
    const Json fps = rate == FPS_25 ? Json(25) : rate == FPS_30 ? Json(29.97) : Json(nullptr);
    // Adding 0.5 before the cast cuts off the fraction rounds to nearest, which works because the
    // length is never negative: 15 frames at 29.97 are about 500.5005 ms and become 501.
    const std::uint64_t ms = static_cast<std::uint64_t>(PlaybackMilliseconds(time) + 0.5);
    return Json{{"hours", hours}, {"minutes", minutes}, {"seconds", seconds}, {"frames", frames}, {"fps", fps}, {"ms", ms}};
}

// Returns the unrounded value, so that adding up many times does not gather a rounding error from
// each. 01:02:03 gives 3723 seconds, or 3723000 ms, before the frames are added.
double PlaybackMilliseconds(const tag_PRESENT_TIME& time)
{
    const unsigned rate = time.FRAME >> 6;
    const double whole = ((BCD(time.HOUR) * 60.0 + BCD(time.MINUTE)) * 60.0 + BCD(time.SECOND)) * 1000.0;
    // Without a known rate the frame count cannot be turned into time, so it is left out.
    if (rate != FPS_25 && rate != FPS_30)
        return whole;
    return whole + BCD(time.FRAME & 0x3F) * 1000.0 / (rate == FPS_30 ? 29.97 : 25.0);
}

// A non-null names table needs at least bits entries, indexed by bit number, and bits must not
// exceed 32, the width of raw. Set bits at or above bits still show in the raw value but get no
// name. With raw 5, bits 8 and no table, the names are "bit 2" and "bit 0".
Json Flags(std::uint32_t raw, const char* const names[], int bits)
{
    Json set = Json::array();
    for (int bit = bits - 1; bit >= 0; --bit) {
        if ((raw >> bit) & 1u) {
            if (names != nullptr && names[bit] != nullptr)
                set.push_back(names[bit]);
            else
                set.push_back("bit " + std::to_string(bit));
        }
    }
    return Json{{"raw", raw}, {"bits", bits}, {"names", set}};
}

Json ProhibitedOperations(const unsigned char bytes[4])
{
    // Starts all null, so set bits from UOP_COUNT upward are reported as "bit N". The loop below
    // needs UOP_COUNT to be at most 32.
    const char* names[32] = {};
    for (int bit = 0; bit < UOP_COUNT; ++bit)
        names[bit] = GetUserOperationName(bit);
    tag_PGC_UOP_CTL control;
    std::memcpy(control.bytes, bytes, 4);
    // The names match only because bit n of the number from GetUserOperations is looked up under
    // the name of operation n. The disc bytes therefore go through the library instead of being
    // joined here.
    return Flags(GetUserOperations(control), names, 32);
}

Json PlaybackType(unsigned char type, bool plusVR)
{
    static const char* const video[8] = {"title_or_time_play_prohibited",       "chapter_search_or_play_prohibited",
                                         "jump_link_call_in_title_domain",      "jump_link_call_in_button_commands",
                                         "jump_link_call_in_pre_post_commands", "jump_link_call_in_cell_commands",
                                         "multi_pgc_or_random_title",           nullptr};
    // A DVD+VR disc marks a title that stands for free space with bit 1.
    static const char* const vr[8] = {"title_or_time_play_prohibited",       "free_space",
                                      "jump_link_call_in_title_domain",      "jump_link_call_in_button_commands",
                                      "jump_link_call_in_pre_post_commands", "jump_link_call_in_cell_commands",
                                      "multi_pgc_or_random_title",           nullptr};
    // Both tables are indexed by bit number and differ only in entry 1, so type 0x02 reads as
    // "chapter_search_or_play_prohibited" or as "free_space". Bit 7 has no name in either and
    // appears as "bit 7".
    return Flags(type, plusVR ? vr : video, 8);
}

Json Regions(unsigned char mask)
{
    Json allowed = Json::array();
    for (int region = 1; region <= 8; ++region) {
        // Region n is bit n-1, and a clear bit is what puts it in the list: mask 0xFE allows only
        // region 1, mask 0 allows all eight, and 0xFF leaves an empty array.
        if ((mask & (1u << (region - 1))) == 0)
            allowed.push_back(region);
    }
    return Json{{"raw", mask}, {"allowed_regions", allowed}};
}

// With no table each set bit is given by number, counted from 0: 0x8001 yields "bit 15" and "bit
// 0".
Json ParentalMask(std::uint16_t mask) { return Flags(mask, nullptr, 16); }

Json MenuExistence(unsigned char flags, bool videoManager)
{
    static const char* const vmg[8] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "title"};
    static const char* const vts[8] = {nullptr, nullptr, nullptr, "ptt", "angle", "audio", "subpicture", "root"};
    // The tables are indexed by bit number, so 0x80 is "title" for the video manager and "root"
    // for a title set. A set bit that the chosen table does not name is still listed, as "bit N".
    return Flags(flags, videoManager ? vmg : vts, 8);
}

Json CellCategory(const unsigned char category[4])
{
    // Bytes 0-1 of C_CAT; bytes 2 and 3 (still time, cell command) are fields of their own.
    static const char* const modes[4] = {nullptr, "first_in_block", "in_block", "last_in_block"};
    // Bit numbers of the 16-bit value of bytes 0-1, byte 0 in the high half.
    static const char* const flags[16] = {nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          "restricted",
                                          "still_after_each_vobu",
                                          "bit 7",
                                          "seamless_angle",
                                          "stc_discontinuity",
                                          "interleaved",
                                          "seamless",
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr};
    // Does not go through Flags, because bits 15-14, 13-12 and 4-0 are small numbers, not separate
    // flags. Their entries in the flags table are null so that the loop skips them. For bytes 0x5A
    // 0x00 the names are "first_in_block", "angle_block", "seamless" and "stc_discontinuity".
    const unsigned raw = (unsigned(category[0]) << 8) | category[1];
    Json names = Json::array();
    if (modes[category[0] >> 6] != nullptr)
        names.push_back(modes[category[0] >> 6]);
    // Type 0 adds no name; 2 and 3 are reported by number so that they are not lost.
    const unsigned type = (category[0] >> 4) & 3;
    if (type == 1)
        names.push_back("angle_block");
    else if (type != 0)
        names.push_back("block_type_" + std::to_string(type));
    for (int bit = 15; bit >= 0; --bit) {
        if (flags[bit] != nullptr && ((raw >> bit) & 1u))
            names.push_back(flags[bit]);
    }
    // The low five bits are read as one number, and 0 adds nothing: 0x03 gives
    // "karaoke_cell_type_3".
    if (raw & 0x1F)
        names.push_back("karaoke_cell_type_" + std::to_string(raw & 0x1F));
    return Json{{"raw", raw}, {"bits", 16}, {"names", names}};
}

// Picks a name by its position in the list. A null entry marks a value without a meaning; it and
// any value past the end both reach the last line, so aspect 1 becomes "reserved (1)".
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
    if (bytes[0] == 0 && bytes[1] == 0)
        return nullptr;
    tag_VIDEO_ATR attr;
    // Copying into the record avoids reading the byte array through a pointer of another type. The
    // record must be no larger than the array, as its own size sets the length of the copy.
    std::memcpy(&attr, bytes, sizeof attr);
    Json video;
    const unsigned standard = GetVideoFormat(attr);
    video["coding"] = Choice(GetMPEGVersion(attr), {"MPEG-1", "MPEG-2"});
    video["standard"] = Choice(standard, {"NTSC", "PAL"});
    video["aspect"] = Choice(GetDisplayAspect(attr), {"4:3", nullptr, nullptr, "16:9"});
    video["automatic_display"] =
        Choice(GetPermittedDisplayModes(attr), {"pan-scan and letterbox", "pan-scan", "letterbox", "none"});
    static const unsigned widths[4] = {720, 704, 352, 352};
    static const unsigned ntscHeights[4] = {480, 480, 480, 240};
    static const unsigned palHeights[4] = {576, 576, 576, 288};
    // Indexes the three tables unchecked, so it must stay within 0 to 3.
    const unsigned size = GetPictureSize(attr);
    video["width"] = widths[size];
    // The height depends on the standard as well as the size code: size 3 is 240 lines for NTSC
    // and 288 for PAL. An unknown standard gives a null height, while the width is still reported.
    if (standard == 0)
        video["height"] = ntscHeights[size];
    else if (standard == 1)
        video["height"] = palHeights[size];
    else
        video["height"] = nullptr;
    video["bit_rate"] = GetBitRateMode(attr) ? "constant" : "variable";
    video["letterboxed"] = GetLetterboxed(attr);
    video["source"] = GetFilmMode(attr) ? "film" : "camera";
    // Joins the two caption flags into one index, field 1 weighing 2 and field 2 weighing 1, so
    // field 1 alone gives 2 and picks "field 1".
    video["line21_captions"] = Choice((GetLine21Field1(attr) ? 2u : 0u) | (GetLine21Field2(attr) ? 1u : 0u),
                                      {"none", "field 2", "field 1", "both fields"});
    video["bytes"] = HexBytes(bytes, 2);
    return video;
}

Json AudioAttributes(const unsigned char bytes[8])
{
    tag_AUDIO_ATR attr;
    std::memcpy(&attr, bytes, sizeof attr);
    Json audio;
    const unsigned coding = GetCodingMode(attr);
    audio["coding"] = Choice(coding, {"AC-3", nullptr, "MPEG-1", "MPEG-2 extended", "LPCM", nullptr, "DTS"});
    // Reads the language as it lies on the disc. A record whose code is held in host order has to
    // pass through AudioBytes first, or its letters may come out swapped.
    audio["language"] = LanguageWithName(GetLanguageCode(attr, LANG_CODE_AS_STORED));
    audio["language_type"] = Choice(GetLanguageType(attr), {"not given", "ISO 639"});
    audio["channels"] = GetChannelCount(attr);
    const unsigned rate = GetSampleFrequency(attr);
    audio["sample_rate"] = rate == 0 ? Json(48000) : rate == 1 ? Json(96000) : Json(nullptr);
    // The key is present only for LPCM, coding 4. Within it, code 3 has no entry and gives null.
    if (coding == 4) {
        static const unsigned quantization[3] = {16, 20, 24};
        const unsigned q = GetQuantization(attr);
        audio["quantization_bits"] = q < 3 ? Json(quantization[q]) : Json(nullptr);
    }
    audio["application"] = Choice(GetApplicationMode(attr), {"none", "karaoke", "surround"});
    audio["multichannel_extension"] = GetMultichannelExtension(attr);
    audio["code_extension"] = GetCodeExtension(attr);
    audio["bytes"] = HexBytes(bytes, 8);
    return audio;
}

Json SubPictureAttributes(const unsigned char bytes[6])
{
    tag_SUB_PICTURE_ATR attr;
    std::memcpy(&attr, bytes, sizeof attr);
    Json subpicture;
    subpicture["coding"] = Choice(GetCodingMode(attr), {"2-bit RLE"});
    // The same disc-order rule as for audio applies; SubPictureBytes prepares a record held in
    // host order.
    subpicture["language"] = LanguageWithName(GetLanguageCode(attr, LANG_CODE_AS_STORED));
    subpicture["language_type"] = Choice(GetLanguageType(attr), {"not given", "ISO 639"});
    subpicture["code_extension"] = GetCodeExtension(attr);
    subpicture["bytes"] = HexBytes(bytes, 6);
    return subpicture;
}

void AudioBytes(const tag_AUDIO_ATR& attr, bool languageInHostOrder, unsigned char out[8])
{
    // Works on a copy, so the caller's record keeps its host-order code. Only the language field
    // is rewritten; when the flag is false the bytes go out exactly as they are.
    tag_AUDIO_ATR stored = attr;
    if (languageInHostOrder)
        SetLanguageCode(stored, GetLanguageCode(attr, LANG_CODE_HOST_ORDER), LANG_CODE_AS_STORED);
    std::memcpy(out, &stored, 8);
}

void SubPictureBytes(const tag_SUB_PICTURE_ATR& attr, bool languageInHostOrder, unsigned char out[6])
{
    // Same steps as AudioBytes, for a six-byte record; the result is in the form
    // SubPictureAttributes expects.
    tag_SUB_PICTURE_ATR stored = attr;
    if (languageInHostOrder)
        SetLanguageCode(stored, GetLanguageCode(attr, LANG_CODE_HOST_ORDER), LANG_CODE_AS_STORED);
    std::memcpy(out, &stored, 6);
}

std::string BCDDate(const unsigned char bytes[5])
{
    // Year digits in bytes 0-1, the weekday above the month in byte 2, the day in bits 5-0 of byte 3.
    char text[24];
    // BCD nibbles printed in hexadecimal are already the decimal digits, so no conversion is
    // needed: 0x20 0x24 0x26 0x11 gives "2024-06-11", the mask having removed the weekday from
    // 0x26. Byte 4 is not used.
    std::snprintf(text, sizeof text, "%02X%02X-%02X-%02X", bytes[0], bytes[1], bytes[2] & 0x1F, bytes[3] & 0x3F);
    return text;
}

std::string BCDTime(const unsigned char bytes[3])
{
    char text[16];
    // The same printing of BCD as hexadecimal, with no bits masked off; a nibble above 9 would
    // show as a letter.
    std::snprintf(text, sizeof text, "%02X:%02X:%02X", bytes[0], bytes[1], bytes[2]);
    return text;
}

std::string TextField(const unsigned char* bytes, std::size_t size)
{
    std::string text;
    // The size is tested before the byte is read, so a field filled to its end needs no zero byte.
    // Bytes from 0x80 up also become dots, which keeps the text plain ASCII for the JSON output.
    for (std::size_t i = 0; i < size && bytes[i] != 0; ++i)
        text += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '.';
    return text;
}

Json Command(const tag_NV_CMD& command)
{
    Json json;
    // The ordered JSON type keeps keys as they are added, so the bytes come before the text.
    json["bytes"] = HexBytes(command.bytes, 8);
    json["text"] = Disassemble(command);
    return json;
}

} // namespace ifotool
