// Number formatting for the report.
#ifndef ZERLIN_BENCH_FORMAT_H
#define ZERLIN_BENCH_FORMAT_H

#include <string>

namespace zerlin_bench {

// A duration given in nanoseconds, in the unit that keeps three or four significant digits:
// "812 ns", "12.4 µs", "3.05 ms". "—" for a negative value (not measured).
std::string Duration(double ns);
// A ratio such as "0.042×" or "1.83×"; "—" when either side was not measured.
std::string Ratio(double numerator, double denominator);
// A number with a fixed count of decimals.
std::string Fixed(double value, int decimals);
// 1234567 as "1 234 567".
std::string Grouped(long long value);

} // namespace zerlin_bench

#endif
