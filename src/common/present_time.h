// BCD dates and times of day, as DVD+VR recordings and the VR manager file store them.
#ifndef ZERLIN_PRESENT_TIME_H
#define ZERLIN_PRESENT_TIME_H

namespace ZERLIN {

// Writes the 5-byte BCD date at p: year digits in bytes 0-1, weekday in bits 7-5 of byte 2 with
// the month below it, the day in bits 5-0 of byte 3 (bits 7-6 kept), 0xFF in byte 4. A negative
// component is "not given" and its bits become all ones.
void SetBCDDate(unsigned char* p, int year, int month, int day);

// Writes the 3-byte BCD time of day at p; a negative component becomes 0xFF.
void SetBCDTime(unsigned char* p, int hour, int minute, int second);

// The Gregorian day of the week, 0 (Sunday) to 6 (Saturday), for a date with a month of 1 to 12;
// 7 ("not given") for any other month.
int GetDayOfWeek(int year, int month, int day);

} // namespace ZERLIN

#endif
