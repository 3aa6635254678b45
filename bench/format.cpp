// Number formatting of the benchmark report: durations, ratios and three-digit values.
#include "format.h"

#include <cmath>
#include <cstdio>

namespace zerlin_bench {

namespace {

// Turns numbers into short report text, choosing unit and decimals by size. Duration scales
// nanoseconds to the largest unit that leaves at least 1 and passes the result to ThreeDigits,
// while Ratio, Fixed and Grouped format on their own. Negative durations and ratios without a
// usable side become a dash.
std::string ThreeDigits(double value, const char* unit)
{
    char text[64];
    if (value >= 100)
        std::snprintf(text, sizeof text, "%.0f %s", value, unit);
    else if (value >= 10)
        std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    else
        std::snprintf(text, sizeof text, "%.2f %s", value, unit);
    return text;
}

} // namespace

std::string Duration(double ns)
{
    if (ns < 0)
        return "—";
    // The unit is chosen before rounding, so 999.7 prints as "1000 ns" and not in the next unit.
    if (ns < 1e3)
        return ThreeDigits(ns, "ns");
    if (ns < 1e6)
        return ThreeDigits(ns / 1e3, "µs");
    if (ns < 1e9)
        return ThreeDigits(ns / 1e6, "ms");
    return ThreeDigits(ns / 1e9, "s");
}

std::string Ratio(double numerator, double denominator)
{
    // A numerator of 0 is accepted and gives "0.000×"; a denominator of 0 is not, as it would be
    // divided by.
    if (numerator < 0 || denominator <= 0)
        return "—";
    const double r = numerator / denominator;
    char text[64];
    if (r >= 100)
        std::snprintf(text, sizeof text, "%.0f×", r);
    else if (r >= 10)
        std::snprintf(text, sizeof text, "%.1f×", r);
    else if (r >= 0.1)
        std::snprintf(text, sizeof text, "%.2f×", r);
    else
        std::snprintf(text, sizeof text, "%.3f×", r);
    return text;
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Grouped(long long value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the digits left are a multiple of three: for 1234567 before
        // index 1 (six left) and index 4 (three left). The test on i keeps 123456 from starting
        // with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

} // namespace zerlin_bench
