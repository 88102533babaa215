// Strict number and UTF-8 reading for play-script words.
#include "app/script_words.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Checks the spelling of a word before converting it, because the library conversions alone would
// also accept hex, inf or trailing text. The number readers share one pattern: test the form,
// convert, compare with the limits, and write the output only on success, returning an empty
// string then and a message otherwise. The UTF-8 functions all rest on one sequence scanner, which
// reports either a good length or how many bad bytes to skip.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]? (D+ (. D*)? | . D+) ([eE] [+-]? D+)?
bool looksDecimal(std::string_view w) {
    size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < w.size() && isDigit(w[i])) ++i, ++intDigits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && isDigit(w[i])) ++i, ++fracDigits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "+" do
    // not.
    if (intDigits + fracDigits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < w.size() && isDigit(w[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    // Anything left over rejects the word: "0x10" stops at the x after one digit, and "12px" stops
    // at the p.
    return i == w.size();
}

std::string unitSuffix(const char* unit) { return unit && *unit ? std::string(" ") + unit : std::string(); }

std::string outOfRange(std::string_view shown, const char* unit, bool above, const std::string& limit) {
    return std::string(shown) + unitSuffix(unit) + " is out of range (" + (above ? "at most " : "at least ") + limit + ")";
}

// The length of the well-formed sequence at `i`, or 0 with `bad` set to the bytes of its
// maximal ill-formed prefix (at least 1), as Unicode recommends for replacement.
size_t sequenceAt(std::string_view t, size_t i, size_t& bad) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned char lead = byte(i);
    // Covers a lead byte that can start no sequence, and guarantees that a caller skipping bad
    // bytes moves forward.
    bad = 1;
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The narrowed ranges shut out overlong forms (E0, F0), surrogates (ED) and code points past
    // U+10FFFF (F4); later bytes use the full 80 to BF.
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else return 0;
    for (size_t k = 1; k < length; ++k) {
        if (i + k >= t.size()) {
            bad = k;
            return 0;
        }
        const unsigned char c = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi) {
            // For E2 82 41 the third byte fails at k = 2, so two bytes are bad and reading resumes
            // at 41, which is kept as a letter.
            bad = k;
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string ReadNumber(std::string_view word, const NumberRange& range, double& out, std::string_view shown) {
    if (shown.empty()) shown = word;
    if (!looksDecimal(word)) return Quoted(shown) + " is not a number";
    const std::string text(word);
    // strtod needs a terminated string, which a string_view does not promise, hence the copy. A
    // word such as "1e999" becomes infinity: a finite maximum refuses it, but kAnyNumber lets it
    // through.
    const double value = std::strtod(text.c_str(), nullptr);  // overflow gives ±HUGE_VAL
    if (!(value <= range.max)) return outOfRange(shown, range.unit, true, NumberText(range.max));
    if (!(value >= range.min)) return outOfRange(shown, range.unit, false, NumberText(range.min));
    out = value;
    return "";
}

std::string ReadWhole(std::string_view word, int64_t min, int64_t max, const char* unit, int64_t& out, std::string_view shown) {
    if (shown.empty()) shown = word;
    std::string_view digits = word;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    bool allDigits = !digits.empty();
    for (char c : digits) allDigits = allDigits && isDigit(c);
    if (!allDigits) {
        // "1e3" is a whole number written with an exponent; it is read as a double, which is exact
        // for every whole number a script would write that way (below 2^53).
        if (!looksDecimal(word)) return Quoted(shown) + " is not a number";
        const double value = std::strtod(std::string(word).c_str(), nullptr);
        if (!(value <= double(max))) return outOfRange(shown, unit, true, std::to_string(max));
        if (!(value >= double(min))) return outOfRange(shown, unit, false, std::to_string(min));
        // double(max) for the largest int64 rounds up to 2^63, so the range test alone would let
        // 2^63 reach the cast. The 2^53 limit keeps the cast defined and the value exact. "1e3"
        // gives 1000, while "2.5" is refused.
        if (value != std::floor(value) || std::fabs(value) > 9007199254740992.0) return Quoted(shown) + " is not a whole number";
        out = int64_t(value);
        return "";
    }
    int64_t value = 0;
    // from_chars takes the minus sign itself but not a plus.
    const std::string_view parsed = negative ? word : digits;
    const auto result = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    // On overflow from_chars leaves value at 0, which could pass the limits below, so this must be
    // tested first. The sign tells which limit was crossed.
    if (result.ec == std::errc::result_out_of_range)
        return negative ? outOfRange(shown, unit, false, std::to_string(min)) : outOfRange(shown, unit, true, std::to_string(max));
    if (value > max) return outOfRange(shown, unit, true, std::to_string(max));
    if (value < min) return outOfRange(shown, unit, false, std::to_string(min));
    out = value;
    return "";
}

// 86400 prints as "86400" and 0.1234567 as "0.123457". Whole values from 1e15 up, and infinities,
// take the six-digit form, so the text stays far shorter than the buffer.
std::string NumberText(double value) {
    char buffer[64];
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0, bad = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0, bad = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, bad);
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD
            // One mark stands for the whole bad prefix, not for each of its bytes.
            i += bad;
        }
    }
    return out;
}

std::string Printable(std::string_view text) {
    std::string out;
    for (char c : ReplaceInvalidUtf8(text)) {
        // Plain char may be signed; without the cast the bytes of a multi-byte character could be
        // negative and be escaped as control characters. A newline becomes \x0A.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

std::string JoinWords(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) {
        // The separator goes only between words, and a from at or past the end gives an empty
        // string.
        if (i > from) text += ' ';
        text += words[i];
    }
    return text;
}
