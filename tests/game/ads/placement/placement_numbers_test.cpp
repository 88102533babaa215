// The remote whole-number reading and the filler bar's percentage text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/ads/placement/placement_numbers.h"

using Tolvek::Advertisement::ParseWholeNumber;
using Tolvek::Advertisement::ProgressPercentText;

// Spaces around the number and one leading sign are accepted. A fraction, trailing letters, a
// double sign, blank text or a value too large for int gives an empty result, not a partial number
// or 0.
TEST(RemoteWholeNumber, AcceptsWholeNumbersOnly) {
    const struct {
        std::string text;
        std::optional<int> expected;
    } cases[] = {
        {"45", 45},     {" 30 ", 30},  {"+12", 12},          {"-5", -5},
        {"0", 0},       {"45.5", {}},  {"default", {}},      {"", {}},
        {"   ", {}},    {"12abc", {}}, {"99999999999", {}},  {"+-3", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseWholeNumber(c.text), c.expected) << '"' << c.text << '"';
}

// 12.5 goes down to 12 while 13.5 goes up to 14, so ordinary half-up rounding would fail on 0.125.
TEST(FillerPercentText, RoundsHalvesToTheEvenNeighbour) {
    const struct {
        float progress;
        const char* text;
    } cases[] = {
        {0.0f, "0%"}, {0.04f, "4%"}, {0.125f, "12%"}, {0.135f, "14%"}, {0.5f, "50%"}, {0.995f, "100%"}, {1.0f, "100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressPercentText(c.progress), c.text) << c.progress;
}
