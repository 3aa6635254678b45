// Playback times and the BCD dates and times of day of recordings, in and out of their records.
#include "common/present_time.h"

#include <cstdint>

#include "zerlin/common.h"

namespace ZERLIN {

namespace {

// Tens digit in bits 7-4, units digit in bits 3-0; the tens digit is cut to four bits, so values
// of 100 and more give a byte that is not valid BCD.
unsigned char ToBCD(std::uint32_t value) { return static_cast<unsigned char>((((value / 10) % 16) << 4) | (value % 10)); }

// A BCD byte whose tens digit is not cut first: (value / 10) x 16 + value mod 10, taken as a byte.
unsigned char ToBCDByte(unsigned value) { return static_cast<unsigned char>((value / 10) * 16 + value % 10); }

// The product of value and numerator divided by denominator, rounded to the nearest integer, a
// half rounded up, with a 64-bit intermediate.
std::uint32_t MulDiv(std::uint32_t value, std::uint32_t numerator, std::uint32_t denominator)
{
    const std::uint64_t product = std::uint64_t(value) * numerator;
    return static_cast<std::uint32_t>((product + denominator / 2) / denominator);
}

const int WEEKDAY_NOT_GIVEN = 7;

} // namespace

void SetPresentTime(tag_PRESENT_TIME& time, VIDEO_FPS fps, std::uint32_t milliseconds)
{
    const std::uint32_t rate = fps == FPS_30 ? 30 : 25;
    std::uint32_t frames = MulDiv(milliseconds % 1000, rate, 1000);
    if (frames > rate - 1)
        frames = rate - 1;
    time.FRAME = static_cast<unsigned char>(((static_cast<unsigned>(fps) & 3) << 6) | (((frames / 10) & 3) << 4) | (frames % 10));

    const std::uint32_t seconds = milliseconds / 1000;
    time.HOUR = ToBCD(seconds / 3600);
    time.MINUTE = ToBCD((seconds % 3600) / 60);
    time.SECOND = ToBCD(seconds % 60);
}

int GetDayOfWeek(int year, int month, int day)
{
    static const int DAYS_BEFORE_MONTH[2][12] = {
        {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
        {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
    };
    if (month < 1 || month > 12)
        return WEEKDAY_NOT_GIVEN;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const long long y = year;
    const long long before = DAYS_BEFORE_MONTH[leap ? 1 : 0][month - 1];
    // 64-bit sums, so that no year or day an int can hold overflows.
    const long long weekday = (y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + before + day - 1) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

void SetBCDDate(unsigned char* p, int year, int month, int day)
{
    if (year < 0) {
        p[0] = 0xFF;
        p[1] = 0xFF;
    } else {
        p[0] = static_cast<unsigned char>((((year / 1000) % 16) << 4) | ((year / 100) % 10));
        p[1] = static_cast<unsigned char>((((year / 10) % 10) << 4) | (year % 10));
    }

    if (month < 0)
        p[2] = static_cast<unsigned char>(p[2] | 0x1F);
    else
        p[2] = static_cast<unsigned char>((p[2] & 0xE0) | (((month / 10) & 1) << 4) | (month % 10));

    if (day < 0)
        p[3] = static_cast<unsigned char>(p[3] | 0x3F);
    else
        p[3] = static_cast<unsigned char>((p[3] & 0xC0) | (((day / 10) & 3) << 4) | (day % 10));

    p[4] = 0xFF;

    // A date given only in part has no weekday: the "not given" value, as for no date at all.
    const bool complete = year >= 0 && month >= 0 && day >= 0;
    const int weekday = complete ? GetDayOfWeek(year, month, day) : WEEKDAY_NOT_GIVEN;
    p[2] = static_cast<unsigned char>((p[2] & 0x1F) | (weekday << 5));
}

void SetBCDTime(unsigned char* p, int hour, int minute, int second)
{
    const int parts[3] = {hour, minute, second};
    for (int i = 0; i < 3; ++i)
        p[i] = parts[i] < 0 ? 0xFF : ToBCDByte(static_cast<unsigned>(parts[i]));
}

} // namespace ZERLIN
