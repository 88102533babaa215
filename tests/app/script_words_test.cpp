// Reading play-script words: strict numbers within their ranges, and text that must be UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/script_words.h"

namespace {

// Runs the number readers and the UTF-8 helpers over tables of words and texts. ReadNumber and
// ReadWhole return the reason for a refusal, empty on success, and hand the value back through an
// out parameter. The table loops preset that parameter to -99, so a refusal that still wrote
// something is caught. Accepted rows compare the value; refused rows look for part of the reason.
// The tests share no state and can run in any order.
struct NumberCase {
    const char* word;
    bool accepted;
    double value;           // when accepted
    const char* message;    // a part of the reason otherwise
};

TEST(ScriptWords, NumbersAreReadStrictlyAndRefusedByNameOutsideTheirRange) {
    // Both ends belong to the range: 0 and 86400 are accepted below, 86400.5 is refused.
    const NumberRange seconds{0.0, 86400.0, "seconds"};
    // The rows separate a number too big for a double from a word that is no number: 1e400 is out
    // of range, inf is not a number. The C library's strtod would take nan, inf, 0x10 and a
    // leading space, so those rows hold the reader to a stricter grammar.
    const NumberCase cases[] = {
        {"2.5", true, 2.5, ""},
        {".5", true, 0.5, ""},
        {"5.", true, 5.0, ""},
        {"1e3", true, 1000.0, ""},
        {"+7", true, 7.0, ""},
        {"0", true, 0.0, ""},
        {"86400", true, 86400.0, ""},
        {"1e-400", true, 0.0, ""},  // underflows to zero: still a number in range
        {"86400.5", false, 0, "86400.5 seconds is out of range (at most 86400)"},
        {"1e300", false, 0, "1e300 seconds is out of range (at most 86400)"},
        {"1e400", false, 0, "1e400 seconds is out of range (at most 86400)"},  // beyond a double
        {"-1", false, 0, "-1 seconds is out of range (at least 0)"},
        {"-1e400", false, 0, "out of range (at least 0)"},
        {"soon", false, 0, "\"soon\" is not a number"},
        {"nan", false, 0, "is not a number"},
        {"inf", false, 0, "is not a number"},
        {"0x10", false, 0, "is not a number"},
        {"1e", false, 0, "is not a number"},
        {"1.2.3", false, 0, "is not a number"},
        {" 1", false, 0, "is not a number"},
        {"1 ", false, 0, "is not a number"},
        {"", false, 0, "is not a number"},
        {".", false, 0, "is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        double out = -99;
        const std::string error = ReadNumber(c.word, seconds, out);
        if (c.accepted) {
            EXPECT_EQ(error, "");
            EXPECT_DOUBLE_EQ(out, c.value);
        } else {
            // An empty text is found in any string, so a refused row checks the reason only if it
            // gives a message.
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            EXPECT_EQ(out, -99) << "a refused word leaves the value alone";
        }
    }
}

// The last argument replaces the parsed word in the reason: 1e300 is what gets read, +1e300 is
// what the message quotes.
TEST(ScriptWords, TheShownWordNamesWhatTheScriptWrote) {
    double out = 0;
    EXPECT_EQ(ReadNumber("1e300", {0, 100, "seconds"}, out, "+1e300"), "+1e300 seconds is out of range (at most 100)");
    EXPECT_EQ(ReadNumber("x", {0, 1}, out, "+x"), "\"+x\" is not a number");
}

// Unlike NumberCase, each row brings its own inclusive bounds.
struct WholeCase {
    const char* word;
    int64_t min, max;
    bool accepted;
    int64_t value;
    const char* message;
};

TEST(ScriptWords, WholeNumbersAreExactOverAllOf64Bits) {
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    // A double holds 53 significant bits, so 9223372036854775807 read through one would round up
    // to 2^63; the first two rows need exact integers. 4294967297 is 2^32 + 1, which cut to 32
    // bits would become 1 and wrongly pass. 1e3 and 2.0 count as whole by value, not by spelling.
    const WholeCase cases[] = {
        {"9223372036854775807", lo, hi, true, hi, ""},
        {"-9223372036854775808", lo, hi, true, lo, ""},
        {"+12", 0, 100, true, 12, ""},
        {"1e3", 0, 10000, true, 1000, ""},
        {"2.0", 0, 10, true, 2, ""},
        {"9223372036854775808", lo, hi, false, 0, "out of range (at most 9223372036854775807)"},
        {"-9223372036854775809", lo, hi, false, 0, "out of range (at least -9223372036854775808)"},
        {"4294967297", 0, 2147483647, false, 0, "4294967297 MB is out of range (at most 2147483647)"},
        {"1e30", 0, 2147483647, false, 0, "1e30 MB is out of range (at most 2147483647)"},
        {"-1", 0, 10, false, 0, "-1 MB is out of range (at least 0)"},
        {"1.5", 0, 10, false, 0, "\"1.5\" is not a whole number"},
        {"12abc", 0, 100, false, 0, "\"12abc\" is not a number"},
        {"", 0, 100, false, 0, "is not a number"},
        {"-", 0, 100, false, 0, "is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        int64_t out = -99;
        const std::string error = ReadWhole(c.word, c.min, c.max, "MB", out);
        if (c.accepted) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(out, c.value);
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            EXPECT_EQ(out, -99);
        }
    }
}

// A cut-short but so far valid sequence is replaced once: E2 82 gives one R. Bytes that cannot
// belong together are replaced one by one: A0 may not follow ED, so ED A0 80 gives three.
TEST(ScriptWords, IllFormedUtf8IsFoundAndEachBadSequenceBecomesOneReplacement) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string text;
        bool valid;
        std::string replaced;
    };
    // "\x28" and "Button" are separate literals because B is a hex digit and would join the
    // escape. The text with a zero byte is given its length, since a plain literal would end at
    // the zero.
    const Case cases[] = {
        {"plain", true, "plain"},
        {"caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"\xF0\x9F\x9A\x9C tractor", true, "\xF0\x9F\x9A\x9C tractor"},
        {"caf\xE9", false, "caf" + R},                         // Latin-1, not UTF-8
        {"Yes\xC3\x28" "Button", false, "Yes" + R + "(Button"},  // a lead without its continuation
        {"\xC0\xAF", false, R + R},                             // overlong
        {"\xED\xA0\x80", false, R + R + R},                     // a surrogate
        {"\xF4\x90\x80\x80", false, R + R + R + R},             // past U+10FFFF
        {"\xE2\x82", false, R},                                 // cut short at the end
        {"\x80", false, R},
        {std::string("a\0b", 3), true, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        // The raw text may be ill-formed or hold a zero byte, so the trace shows its printable
        // form.
        SCOPED_TRACE(Printable(c.text));
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
        EXPECT_EQ(ReplaceInvalidUtf8(c.text), c.replaced);
        EXPECT_TRUE(IsValidUtf8(ReplaceInvalidUtf8(c.text)));
    }
}

TEST(ScriptWords, PrintableTextEscapesControlCharacters) {
    // The length 7 counts 7F, E, L, F, 02, 00 and x, keeping the zero byte inside the string.
    EXPECT_EQ(Printable(std::string("\x7F" "ELF\x02\0x", 7)), "\\x7FELF\\x02\\x00x");
    EXPECT_EQ(Printable("caf\xE9"), "caf\xEF\xBF\xBD");
}

}  // namespace
