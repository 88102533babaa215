// Tests of the text, number and name helpers.
#include "game/util/text_helpers.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/log.h"

namespace {

using Tolvek::Extensions::ArgumentError;
using Tolvek::Extensions::TextHelpers;

// Checks the text helpers with tables of inputs and expected outputs: number formats and parsing,
// hex colours, random identifiers and names, rich text tags and argument checks. Bad input is
// answered in different ways, and the tests hold each helper to its own: number parsing returns a
// default, hex and slice errors throw ArgumentError, and the null checks accept an absent text.
// The random source is shared by the helpers, so tests that count or collect draws seed it first
// to get the same sequence in every run.
TEST(NumberTexts, GroupsThousandsWithDots) {
    // The minus sign takes no part in the grouping, so -999 gets no dot. INT64_MIN is listed
    // because its magnitude does not fit int64_t, and plain negation would overflow.
    const std::pair<int64_t, std::string_view> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1.000"}, {123456, "123.456"}, {1234567, "1.234.567"},
        {-1000, "-1.000"}, {-999, "-999"}, {INT64_MIN, "-9.223.372.036.854.775.808"},
    };
    for (auto [n, text] : cases) EXPECT_EQ(TextHelpers::GetMilliDots(n), text) << n;
    // Fractions are cut towards zero, not rounded: 1999.99 gives 1999 and, below, -1999.99 gives
    // -1999.
    EXPECT_EQ(TextHelpers::GetMilliDots(1999.99), "1.999");
    EXPECT_EQ(TextHelpers::GetMilliDots(1000), "1.000");  // a plain int picks the integer form
    EXPECT_EQ(TextHelpers::GetMilliDots(2500.7f), "2.500");
    EXPECT_EQ(TextHelpers::GetMilliDots(-1999.99), "-1.999");
}

TEST(NumberTexts, WritesDollarsWithTheSignBeforeTheSymbol) {
    EXPECT_EQ(TextHelpers::GetDollars(-2500), "-$2.500");
    EXPECT_EQ(TextHelpers::GetDollars(int64_t{0}), "$0");
    EXPECT_EQ(TextHelpers::GetDollars(1234567.9), "$1.234.567");
    EXPECT_EQ(TextHelpers::GetDollars(-0.5), "$0");  // truncated to 0 first
}

TEST(NumberTexts, RoundsPercentagesHalfToEven) {
    // A half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14, where rounding halves up
    // would give 13 and 14.
    EXPECT_EQ(TextHelpers::GetPercentString(0.125f, true), "12%");
    EXPECT_EQ(TextHelpers::GetPercentString(0.135f, false), "14");
    EXPECT_EQ(TextHelpers::GetPercentString(0.005f, false), "0");
    EXPECT_EQ(TextHelpers::GetPercentString(-0.255f, true), "-26%");
    EXPECT_EQ(TextHelpers::GetPercentString(1.0f, true), "100%");
    // The product is far beyond int32_t and is held at its maximum; converting such a float
    // directly is undefined in C++.
    EXPECT_EQ(TextHelpers::GetPercentString(1e30f, false), "2147483647");
}

TEST(NumberTexts, ParsesNumbersOrGivesTheDefault) {
    // Outer spaces and one sign are accepted, but the rest must be digits to the end and fit
    // int32_t, so 2147483648 fails by one. Without a given default, failure returns -1, which
    // looks the same as a parsed "-1".
    const std::pair<std::string_view, int32_t> ints[] = {
        {"42", 42}, {" -7 ", -7}, {"+5", 5}, {"", -1}, {"4x", -1}, {"1.5", -1}, {"+-5", -1}, {"2147483648", -1}, {"-2147483648", INT32_MIN},
    };
    for (auto [text, value] : ints) EXPECT_EQ(TextHelpers::Parse_Int(text), value) << text;
    EXPECT_EQ(TextHelpers::Parse_Int("nope", 9), 9);

    // The decimal mark is a point, never a comma. Overflow and "nan" count as failures too, so a
    // caller gets a finite number or its own default.
    const std::pair<std::string_view, float> floats[] = {
        {"1.5", 1.5f}, {" -0.25", -0.25f}, {"+2", 2.0f}, {"1e3", 1000.0f}, {"abc", 7.0f}, {"1,5", 7.0f}, {"1e99", 7.0f}, {"nan", 7.0f}, {"", 7.0f},
    };
    for (auto [text, value] : floats) EXPECT_EQ(TextHelpers::Parse_Float(text, 7.0f), value) << text;
}

TEST(NumberTexts, SplitsKeepingEmptyPieces) {
    // Each separator adds one piece: three commas give four pieces, and the last is empty because
    // the text ends on one.
    EXPECT_EQ(TextHelpers::SplitString("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(TextHelpers::SplitString("a--b", "--"), (std::vector<std::string>{"a", "b"}));
    // No separator means one piece, even if that piece is empty, so the result always has a first
    // element here.
    EXPECT_EQ(TextHelpers::SplitString("", ","), (std::vector<std::string>{""}));
    // An empty separator does not split at all.
    EXPECT_EQ(TextHelpers::SplitString("abc", ""), (std::vector<std::string>{"abc"}));
}

TEST(NumberTexts, TestsChancesAgainstTheRange) {
    TextHelpers::SeedRandom(1);
    int hits = 0;
    for (int i = 0; i < 1000; ++i) {
        // A chance equal to the range must hit on every draw and a chance of 0 on none, so these
        // two are checked in each round.
        EXPECT_TRUE(TextHelpers::TestChance(10, 10));
        EXPECT_FALSE(TextHelpers::TestChance(0, 10));
        // The bool adds 1 per hit. One in four over 1000 rounds averages 250 with a spread of
        // about 14, so the limits of 150 and 350 are wide.
        hits += TextHelpers::TestChance(1, 4);
    }
    EXPECT_GT(hits, 150);
    EXPECT_LT(hits, 350);
    // A range of 0 counts as a hit.
    EXPECT_TRUE(TextHelpers::TestChance(1, 0));
}

TEST(NumberTexts, ConvertsSignsAndFlags) {
    EXPECT_EQ(TextHelpers::ConvertToPositiveFloat(-2.5f), 2.5f);
    EXPECT_EQ(TextHelpers::ConvertToNegativeFloat(2.5f), -2.5f);
    // An already negative value stays negative; the helper does not just flip the sign.
    EXPECT_EQ(TextHelpers::ConvertToNegativeFloat(-2.5f), -2.5f);
    EXPECT_EQ(TextHelpers::boolToInt(true), 1);
    EXPECT_TRUE(TextHelpers::intToBool(-3));
    EXPECT_FALSE(TextHelpers::intToBool(0));
    bool flag = false;
    // Flips the caller's variable and returns its new value.
    EXPECT_TRUE(TextHelpers::Toggle(flag));
    EXPECT_TRUE(flag);
}

TEST(ColourTexts, WritesTwoDigitUpperCaseHex) {
    EXPECT_EQ(TextHelpers::Dec_to_Hex(10), "0A");
    EXPECT_EQ(TextHelpers::Dec_to_Hex(255), "FF");
    // Two digits are a minimum, not a limit: 10 is padded to "0A", while 4096 keeps all four
    // digits.
    EXPECT_EQ(TextHelpers::Dec_to_Hex(4096), "1000");
    // A negative number is written as its 32-bit two's complement pattern.
    EXPECT_EQ(TextHelpers::Dec_to_Hex(-1), "FFFFFFFF");
    EXPECT_EQ(TextHelpers::Dec01_to_Hex(1.0f), "FF");
    EXPECT_EQ(TextHelpers::Dec01_to_Hex(0.5f), "80");  // 127.5 rounds to the even 128
    // Alpha is left out here. The overload with four floats further down does write it.
    EXPECT_EQ(TextHelpers::GetStringFromColor(engine::Color{1, 0, 0.5f, 0.25f}), "FF0080");
    EXPECT_EQ(TextHelpers::GetStringFromColorWithAlpha(engine::Color{1, 0, 0.5f, 0.25f}), "FF008040");
    EXPECT_EQ(TextHelpers::GetStringFromColor(0, 0, 0, 1), "000000FF");
    std::string r, g, b, a;
    TextHelpers::GetStringFromColor(engine::Color{0, 1, 0, 1}, r, g, b, a);
    EXPECT_EQ(r + "/" + g + "/" + b + "/" + a, "00/FF/00/FF");
}

TEST(ColourTexts, ReadsHexAndColourTexts) {
    EXPECT_EQ(TextHelpers::Hex_to_Dec("ff"), 255);
    EXPECT_EQ(TextHelpers::Hex_to_Dec("0x1A"), 26);
    // Eight digits are read as a 32-bit pattern, which mirrors Dec_to_Hex(-1).
    EXPECT_EQ(TextHelpers::Hex_to_Dec("FFFFFFFF"), -1);
    // Nine digits would not fit 32 bits. Signs and spaces are refused as well, unlike in
    // Parse_Int, which trims and takes a sign.
    for (std::string_view bad : {"", "G1", "123456789", "-1", " 1"}) EXPECT_THROW(TextHelpers::Hex_to_Dec(bad), ArgumentError) << bad;
    EXPECT_FLOAT_EQ(TextHelpers::Hex_to_Dec01("80"), 128.0f / 255.0f);

    const engine::Color opaque = TextHelpers::GetColorFromString("26a6d5");
    EXPECT_FLOAT_EQ(opaque.r, 0x26 / 255.0f);
    EXPECT_FLOAT_EQ(opaque.g, 0xa6 / 255.0f);
    EXPECT_FLOAT_EQ(opaque.b, 0xd5 / 255.0f);
    EXPECT_EQ(opaque.a, 1.0f);
    // Alpha is read only when a full fourth pair is there: 0x80 is 128, so 128 / 255. Without it
    // the colour is opaque.
    EXPECT_FLOAT_EQ(TextHelpers::GetColorFromString("26a6d580").a, 128.0f / 255.0f);
    EXPECT_EQ(TextHelpers::GetColorFromString("26a6d58").a, 1.0f);  // 7 characters: no alpha
    // Five characters cannot fill three pairs, so this throws before any colour is returned.
    EXPECT_THROW(TextHelpers::GetColorFromString("26a6d"), ArgumentError);
    EXPECT_THROW(TextHelpers::GetColorFromString("zz0000"), ArgumentError);
}

TEST(RandomTexts, DrawsIdentifiersFromTheirAlphabets) {
    TextHelpers::SeedRandom(7);
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = TextHelpers::GetIdString();
        ASSERT_EQ(id.size(), 8u);
        for (char c : id) {
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << id;
            seen.insert(c);
        }
    }
    // 36 is ten digits plus 26 small letters. With 1600 characters drawn, the odds of missing a
    // given one are about e to the minus 45.
    EXPECT_EQ(seen.size(), 36u);
    EXPECT_EQ(TextHelpers::GetIdStringLong().size(), 10u);
    EXPECT_EQ(TextHelpers::GetIdStringLong(3).size(), 3u);
    // The cast matters because std::isalnum is undefined for negative char values.
    for (char c : TextHelpers::GetIdStringLong(500)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
}

TEST(RandomTexts, PicksPlaceholderNamesFromTheLists) {
    // The sizes are asserted first, as the checks below index into the lists and take their ends.
    ASSERT_EQ(TextHelpers::FirstNames().size(), 77u);
    ASSERT_EQ(TextHelpers::CityNames().size(), 126u);
    EXPECT_EQ(TextHelpers::FirstNames().front(), "Gabe");
    EXPECT_EQ(TextHelpers::FirstNames().back(), "Jason");
    EXPECT_EQ(TextHelpers::CityNames()[7], "Agon");
    EXPECT_EQ(TextHelpers::CityNames().back(), "New Clayton");
    // A set drops duplicates, so an unchanged size proves that the city names are all different.
    EXPECT_EQ(std::set<std::string_view>(TextHelpers::CityNames().begin(), TextHelpers::CityNames().end()).size(), 126u);

    const std::string full = TextHelpers::GetRandomName(true);
    // The name ends in a space, a capital and a period, hence space + 3. This search finds the
    // first space, so it holds only while no first name contains one.
    const size_t space = full.find(' ');
    ASSERT_NE(space, std::string::npos);
    EXPECT_EQ(full.size(), space + 3);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(full[space + 1])));
    EXPECT_EQ(full.back(), '.');
    const std::string first = TextHelpers::GetRandomName(false);
    EXPECT_NE(std::find(TextHelpers::FirstNames().begin(), TextHelpers::FirstNames().end(), first), TextHelpers::FirstNames().end());
}

TEST(RichText, WrapsTextInTags) {
    EXPECT_EQ(TextHelpers::RichColor("hi", "#FF0000"), "<color=#FF0000>hi</color>");
    EXPECT_EQ(TextHelpers::RichSize("hi", 12), "<size=12>hi</size>");
    // Numbers are printed in their short form; std::to_string would give 1.500000 here.
    EXPECT_EQ(TextHelpers::RichSize("hi", 1.5f), "<size=1.5>hi</size>");
    EXPECT_EQ(TextHelpers::RichBold("a") + TextHelpers::RichItalic("b") + TextHelpers::RichUnderline("c") + TextHelpers::RichStrikethrough("d"),
              "<b>a</b><i>b</i><u>c</u><s>d</s>");
    EXPECT_EQ(TextHelpers::RichFont("a", "Bold SDF"), "<font=Bold SDF>a</font>");
    EXPECT_EQ(TextHelpers::RichAlign("a", "center"), "<align=center>a</align>");
    EXPECT_EQ(TextHelpers::RichGradient("a", "red", "blue"), "<gradient=red,blue>a</gradient>");
    EXPECT_EQ(TextHelpers::RichRotation("a", -45), "<rotate=-45>a</rotate>");
    EXPECT_EQ(TextHelpers::RichSpace("a", 0.1f), "<space=0.1>a</space>");
}

TEST(StringGuards, TellAbsentEmptyAndBlankTexts) {
    // An absent text and an empty one are treated alike, while a single space counts only as white
    // space.
    EXPECT_TRUE(TextHelpers::IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(TextHelpers::IsNullOrEmpty(""));
    EXPECT_FALSE(TextHelpers::IsNullOrEmpty(" "));
    EXPECT_TRUE(TextHelpers::IsNullOrWhiteSpace(" \t\n"));
    EXPECT_TRUE(TextHelpers::IsBlank(std::nullopt));
    EXPECT_FALSE(TextHelpers::IsBlank(" x "));
    EXPECT_EQ(TextHelpers::OrEmpty(std::nullopt), "");
    EXPECT_EQ(TextHelpers::OrEmpty("x"), "x");
}

TEST(StringGuards, ShortensByCharactersNeverCuttingOneInHalf) {
    EXPECT_EQ(TextHelpers::Shorten("abcdef", 3), "abc");
    EXPECT_EQ(TextHelpers::Shorten("abc", 3), "abc");
    // Blank text comes back unchanged even when it is longer than the limit.
    EXPECT_EQ(TextHelpers::Shorten("   ", 1), "   ");
    // Two characters are three bytes here, as "é" takes two. Cutting after two bytes would leave
    // half of it.
    EXPECT_EQ(TextHelpers::Shorten("héllo", 2), "hé");
    EXPECT_EQ(TextHelpers::Shorten("abc", 0), "");
    EXPECT_THROW(TextHelpers::Shorten("abc", -1), ArgumentError);
}

TEST(StringGuards, SlicesWithAnEndCountedFromTheBack) {
    // The end is exclusive and a negative one counts from the back: 5 - 1 = 4, so positions 1 to 3
    // remain.
    EXPECT_EQ(TextHelpers::Slice("abcde", 1, -1), "bcd");
    EXPECT_EQ(TextHelpers::Slice("abcde", 0, 5), "abcde");
    EXPECT_EQ(TextHelpers::Slice("abcde", 2, 2), "");
}

TEST(StringGuards, ReportsSliceErrorsByArgument) {
    struct Case {
        std::optional<std::string_view> val;
        int start, end;
        const char* param;
    };
    // The order of the checks shows in which argument is blamed: the text first, then the start,
    // then the end. The start must lie inside the text, so 3 is refused for "abc" even with an end
    // of 3. A negative end is resolved before comparison: -4 gives -1, and -2 gives 1, which is
    // before a start of 2.
    const Case cases[] = {
        {std::nullopt, 0, 1, "val"}, {"", 0, 0, "val"}, {"  ", 0, 1, "val"},
        {"abc", -1, 2, "startIndex"}, {"abc", 3, 3, "startIndex"},
        {"abc", 0, 4, "endIndex"}, {"abc", 0, -4, "endIndex"}, {"abc", 2, 1, "endIndex"}, {"abc", 2, -2, "endIndex"},
    };
    for (const Case& c : cases) {
        try {
            TextHelpers::Slice(c.val, c.start, c.end);
            // Reached only if Slice returned normally; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.param << " " << c.start << " " << c.end;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.paramName(), c.param) << c.start << " " << c.end;
        }
    }
    // The table above already demands that this call throws, so only the wording is checked here.
    try {
        TextHelpers::Slice("", 0, 0);
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Value cannot be null or empty.");
    }
}

TEST(StringGuards, ConvertsToAnAlphanumericName) {
    // Leading characters are dropped until a letter or underscore can start the name. Periods are
    // kept only on request, and then not at the end. Letters outside ASCII stay, while bytes that
    // are not valid UTF-8 go. The last literal is split in two because "\xfeab" would be read as
    // one long hex escape.
    const std::tuple<std::optional<std::string_view>, bool, std::string_view> cases[] = {
        {"9lives.txt.", true, "lives.txt"},
        {"9lives.txt.", false, "livestxt"},
        {std::nullopt, true, ""},
        {"", false, ""},
        {"..12_a", true, "_a"},
        {"123", false, ""},
        {"a..b...", true, "a..b"},
        {"hello world!", false, "helloworld"},
        {"Ünïcode-Ok", false, "ÜnïcodeOk"},
        {"\xff\xfe" "ab", false, "ab"},
    };
    for (const auto& [input, periods, expected] : cases)
        EXPECT_EQ(TextHelpers::ConvertToAlphanumeric(input, periods), expected) << input.value_or("(absent)");
}

TEST(StringGuards, LogsTheCallerBeforeRunningTheAction) {
    engine::LogCapture log;
    bool ran = false;
    TextHelpers::ExecuteWithCaller([&] { ran = true; }, "Menu.Open");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.contains("Action called from: Menu.Open"));
    // With no name given, the caller's function name is logged. GoogleTest puts the body of each
    // TEST into a method called TestBody.
    TextHelpers::ExecuteWithCaller([] {});
    EXPECT_TRUE(log.contains("TestBody"));
}

}  // namespace
