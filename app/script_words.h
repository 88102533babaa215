// Reading the words of a play-script line: strict numbers within a range, text that must be UTF-8.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct NumberRange {
    double min;
    double max;
    const char* unit = "";  // "seconds", "MB": named in the out-of-range message
};

// Every number, infinities included: for telling a number from a word before its range is checked.
inline constexpr NumberRange kAnyNumber{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

// Seconds a script may wait or set as a latency: up to one day of the clock, which is far beyond
// any level (ten minutes) and still finishes in a few minutes of running.
inline constexpr NumberRange kScriptSeconds{0.0, 86400.0, "seconds"};

// Reads `word` as a decimal number (an optional sign, digits with an optional point, an optional
// exponent; no hex, inf or nan, nothing around it) inside `range`. Returns an empty string and
// sets `out`, or the reason naming the word as `shown` (default: the word itself):
//     "soon" is not a number
//     +1e300 seconds is out of range (at most 86400)
std::string ReadNumber(std::string_view word, const NumberRange& range, double& out, std::string_view shown = {});

// The same for whole numbers: digits with an optional sign, read exactly over all of int64, or a
// whole value written with a point or an exponent ("1e3").
std::string ReadWhole(std::string_view word, int64_t min, int64_t max, const char* unit, int64_t& out,
                      std::string_view shown = {});

// A number as messages print it: whole values in full, others with six significant digits.
std::string NumberText(double value);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD, for echoing what a script sent.
std::string ReplaceInvalidUtf8(std::string_view text);

// `text` fit for a terminal: UTF-8 as above, control characters written as \xNN.
std::string Printable(std::string_view text);

// "word" in double quotes, as error messages quote a wrong word.
std::string Quoted(std::string_view word);
// The words from `from` on, joined by single spaces.
std::string JoinWords(const std::vector<std::string>& words, size_t from);
