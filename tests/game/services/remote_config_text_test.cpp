// Tests of the remote configuration's text rules: number and date texts, value readings.
#include <gtest/gtest.h>

#include <limits>

#include "game/services/remote_config_text.h"

// Fixes the text rules with tables of inputs and expected results, calling each function directly
// without an engine or a handler. The tables concentrate on the edges where the form changes or a
// text stops being accepted.
TEST(RemoteConfigNumberText, IsTheShortestRoundTripTextWithWholeNumbersBare) {
    // Plain digits run up to 1e14 and down to 0.0001; 1e15 and 0.00001 switch to an exponent with
    // a sign and at least two digits.
    const std::pair<double, const char*> cases[] = {
        {30, "30"},          {45.5, "45.5"},      {-2, "-2"},         {0, "0"},
        {0.1, "0.1"},        {1e14, "100000000000000"}, {1e15, "1E+15"}, {123456789012345678.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},  {0.00001, "1E-05"},  {1.5e-7, "1.5E-07"}, {60.000001, "60.000001"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(FormatNumber(value), text) << value;
}

TEST(RemoteConfigDateText, FormatsAnyTimeWithoutError) {
    constexpr int64_t kTicksPerSecond = 10'000'000;
    constexpr int64_t kUnixEpoch = 621355968000000000LL;
    // Day 11016 after 1970 is 29 February 2000, and 3723 seconds are 01:02:03. Times outside years
    // 1 to 9999 are held at the nearest end.
    const std::pair<int64_t, const char*> cases[] = {
        {kUnixEpoch, "01/01/1970 00:00:00"},
        {kUnixEpoch + (11016LL * 86400 + 3723) * kTicksPerSecond, "02/29/2000 01:02:03"},
        {0, "01/01/0001 00:00:00"},
        {std::numeric_limits<int64_t>::min(), "01/01/0001 00:00:00"},
        {std::numeric_limits<int64_t>::max(), "12/31/9999 23:59:59"},
    };
    for (auto [ticks, text] : cases) EXPECT_EQ(FormatDateTime(ticks), text) << ticks;
}

TEST(RemoteConfigValueText, BoolsAndNumbersParseAsThePlatformDoes) {
    // This asks whether the text is a bool at all, so False passes too.
    for (const char* yes : {"true", "TRUE", " False ", "fAlSe"}) EXPECT_TRUE(ParsesAsBool(yes)) << yes;
    for (const char* no : {"yes", "1", "", "on", "truee"}) EXPECT_FALSE(ParsesAsBool(no)) << no;
    for (const char* yes : {"45.5", " 30 ", "-1e3", "+0.5", ".5"}) EXPECT_TRUE(ParsesAsDouble(yes)) << yes;
    for (const char* no : {"abc", "", "1,000", "0x10", "inf", "nan", "1e999", "4 5"}) EXPECT_FALSE(ParsesAsDouble(no)) << no;
}

TEST(RemoteConfigKeys, MatchRegardlessOfLetterCase) {
    EXPECT_EQ(NormaliseKey("ShowInterstitial_MAX"), NormaliseKey("showinterstitial_max"));
    // Keys are not trimmed, so a trailing space makes another key.
    EXPECT_NE(NormaliseKey("ShowInterstitial_MAX"), NormaliseKey("ShowInterstitial_MAX "));
    EXPECT_TRUE(EqualsIgnoreCase("True", "tRUE"));
    EXPECT_FALSE(EqualsIgnoreCase("True", "True "));
}
