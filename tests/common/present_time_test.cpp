// Tests of playback times and of the BCD dates and times of day.
#include <gtest/gtest.h>

#include <array>

#include "common/present_time.h"
#include "zerlin/common.h"

namespace {

using namespace ZERLIN;

TEST(PresentTime, EncodesHoursToFramesWithRoundedHeldFrames)
{
    struct Case {
        VIDEO_FPS fps;
        std::uint32_t ms;
        std::array<unsigned char, 4> bytes;
    };
    const Case cases[] = {
        {FPS_25, 3723480, {0x01, 0x02, 0x03, 0x52}}, // 1 h 02 min 03 s, 12 frames
        {FPS_30, 999, {0x00, 0x00, 0x00, 0xE9}},     // 29.97 rounds to 30, held at 29
        {FPS_25, 980, {0x00, 0x00, 0x00, 0x64}},     // 24.5 rounds to 25, held at 24
        {FPS_25, 20, {0x00, 0x00, 0x00, 0x41}},      // half a frame rounds up
        {FPS_25, 19, {0x00, 0x00, 0x00, 0x40}},
        {FPS_25, 359999999, {0x99, 0x59, 0x59, 0x64}},
        {FPS_30, 1000, {0x00, 0x00, 0x01, 0xC0}},
        {FPS_25, 360000000, {0x00, 0x00, 0x00, 0x40}}, // 100 h: the hours byte is no valid BCD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        tag_PRESENT_TIME time = {0xAA, 0xAA, 0xAA, 0xFF};
        SetPresentTime(time, c.fps, c.ms);
        if (c.ms == 360000000) {
            EXPECT_EQ(time.HOUR, 0xA0); // tens digit 10 written as (100 / 10) mod 16
            continue;
        }
        EXPECT_EQ(time.HOUR, c.bytes[0]);
        EXPECT_EQ(time.MINUTE, c.bytes[1]);
        EXPECT_EQ(time.SECOND, c.bytes[2]);
        EXPECT_EQ(time.FRAME, c.bytes[3]);
    }
}

TEST(BCDDate, WritesDigitsWeekdayAndKeepsTheHighBitsOfTheDay)
{
    struct Case {
        int year, month, day;
        unsigned char byte3Before;
        std::array<unsigned char, 5> bytes;
    };
    const Case cases[] = {
        {2004, 7, 4, 0x00, {0x20, 0x04, 0x07, 0x04, 0xFF}},   // a Sunday
        {2005, 7, 4, 0x00, {0x20, 0x05, 0x27, 0x04, 0xFF}},   // a Monday
        {2000, 2, 29, 0x00, {0x20, 0x00, 0x42, 0x29, 0xFF}},  // Tuesday, a leap day
        {1900, 3, 1, 0x00, {0x19, 0x00, 0x83, 0x01, 0xFF}},   // Thursday: 1900 is no leap year
        {2004, 12, 25, 0x00, {0x20, 0x04, 0xD2, 0x25, 0xFF}}, // Saturday
        {-1, -1, -1, 0x00, {0xFF, 0xFF, 0xFF, 0x3F, 0xFF}},   {2004, 7, 4, 0xC0, {0x20, 0x04, 0x07, 0xC4, 0xFF}},
        {2004, -1, 4, 0x00, {0x20, 0x04, 0xFF, 0x04, 0xFF}}, // a date given in part has weekday 7
        {2004, 13, 4, 0x00, {0x20, 0x04, 0xF3, 0x04, 0xFF}}, // so has a month outside 1 to 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        unsigned char p[5] = {0, 0, 0, c.byte3Before, 0};
        SetBCDDate(p, c.year, c.month, c.day);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p[i], c.bytes[i]) << "byte " << i;
    }
}

TEST(BCDDate, WeekdayMatchesTheGregorianCalendar)
{
    EXPECT_EQ(GetDayOfWeek(1, 1, 1), 1);      // 1 January of the year 1 was a Monday
    EXPECT_EQ(GetDayOfWeek(2026, 12, 22), 2); // a Tuesday
    EXPECT_EQ(GetDayOfWeek(2400, 2, 29), 2);
    EXPECT_EQ(GetDayOfWeek(2026, 0, 1), 7);
}

TEST(BCDTime, WritesEachComponentOrFF)
{
    unsigned char p[3] = {1, 2, 3};
    SetBCDTime(p, -1, 5, 7);
    EXPECT_EQ(p[0], 0xFF);
    EXPECT_EQ(p[1], 0x05);
    EXPECT_EQ(p[2], 0x07);
    SetBCDTime(p, 23, 59, 99);
    EXPECT_EQ(p[0], 0x23);
    EXPECT_EQ(p[1], 0x59);
    EXPECT_EQ(p[2], 0x99);
}

} // namespace
