// Text rules of the remote configuration: key matching, value readings and the texts a merge writes.
#include "game/services/remote_config_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Stateless text helpers: ASCII case folding, trimming, tests of whether a text reads as a bool or
// a number, and the writing of numbers and clock times. Both tests trim their input first, so
// surrounding white space never decides the result. Both formatters settle the special or
// out-of-range inputs first, and the arithmetic after that relies on it.
constexpr const char* kWhiteSpace = " \t\n\v\f\r";

// Bytes outside A to Z pass unchanged, so the result does not depend on the locale and UTF-8
// sequences stay intact.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

std::string NormaliseKey(const std::string& key) {
    std::string out = key;
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

std::string TrimText(const std::string& text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    // Text that is empty or all white space ends here, because npos is no valid start for substr.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool ParsesAsBool(const std::string& text) {
    const std::string t = TrimText(text);
    return EqualsIgnoreCase(t, "true") || EqualsIgnoreCase(t, "false");
}

bool ParsesAsDouble(const std::string& text) {
    const std::string t = TrimText(text);
    // strtod would also accept "inf", "nan" and hexadecimal, so the characters are filtered first.
    if (t.empty() || t.find_first_not_of("+-0123456789.eE") != std::string::npos) return false;
    // strtod sets errno on a range error but does not clear it, so an older ERANGE would make good
    // text fail.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    // The end pointer catches leftovers: "1-2" passes the character filter, but parsing stops
    // after "1".
    return end == t.c_str() + t.size() && errno != ERANGE && std::isfinite(value);
}

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0) return std::signbit(value) ? "-0" : "0";

    // The shortest round-trip digits and their decimal exponent, from "d.ddde±x".
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const auto e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(e + 1));

    std::string out;
    // Digits and exponent choose the layout: 1.5e-07 becomes "1.5E-07", 0.05 (digits 5, exponent
    // -2) gets one zero after the point, 30 (3, 1) is padded to "30", and 45.5 (455, 1) is split
    // after two digits.
    if (exponent >= 15 || exponent < -4) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    } else if (exponent < 0) {
        out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (size_t(exponent) + 1 >= digits.size()) {
        out = digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
    } else {
        out = digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
    }
    return negative ? "-" + out : out;
}

std::string FormatDateTime(int64_t ticks) {
    constexpr int64_t kTicksPerSecond = 10'000'000;
    constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999
    ticks = std::clamp<int64_t>(ticks, 0, kMaxTicks);
    const int64_t seconds = ticks / kTicksPerSecond;
    const int64_t secondOfDay = seconds % 86'400;

    // Days since 0001-01-01 to a civil date (proleptic Gregorian), shifted to start in March.
    int64_t days = seconds / 86'400 + 306;  // 0001-01-01 is day 306 of the year that starts 0000-03-01
    const int64_t era = days / 146'097;
    const int64_t dayOfEra = days - era * 146'097;
    // Takes out the leap days so that dividing by 365 gives a year from 0 to 399; the last term
    // keeps day 146096 in year 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counts months from March as 0. For ticks 0, dayOfYear is 306, so mp is 10, day 1 and month
    // 1, and the year moves up from 0 to 1.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04lld %02d:%02d:%02d", month, day, static_cast<long long>(year),
                  int(secondOfDay / 3600), int(secondOfDay / 60 % 60), int(secondOfDay % 60));
    return text;
}
