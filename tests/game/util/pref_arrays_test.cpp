// Tests of typed arrays and values kept in the preference store.
#include "game/util/pref_arrays.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "game/util/base64.h"

namespace {

using engine::Color;
using engine::LogLevel;
using engine::Prefs;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Tolvek::Extensions::Base64Encode;
using Tolvek::Extensions::PrefArrays;

// Runs the typed getters and setters of PrefArrays against the preference store and checks the raw
// stored entry, the value read back and the logged lines. Arrays and vectors live under one string
// key, longs under two int keys, and bools as an int. A missing key quietly yields the caller's
// default, while a present but unreadable array yields an empty result and one error line.
// GoogleTest builds a new fixture for each test, and the tests count on keys such as "none" and
// "s" being absent at the start.
class PrefArraysTest : public ::testing::Test {
protected:
    static std::string B64(std::initializer_list<uint8_t> bytes) { return Base64Encode(std::vector<uint8_t>(bytes)); }
    engine::Engine eng;
    engine::LogCapture log;
};

TEST_F(PrefArraysTest, StoresTheDocumentedBytesForIntBoolAndStringArrays) {
    EXPECT_TRUE(PrefArrays::SetIntArray("ints", {1, -2}));
    // Reads the raw entry past PrefArrays, so a setter and getter that share a mistake cannot
    // agree with each other unnoticed.
    EXPECT_EQ(Prefs().readString("ints"), B64({0x01, 0x01, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(PrefArrays::SetBoolArray("bools", {true, false, true}));
    EXPECT_EQ(Prefs().readString("bools"), B64({0x02, 0x03, 0, 0, 0, 0x05}));
    EXPECT_TRUE(PrefArrays::SetStringArray("strings", std::vector<std::string>{"ab", "", "c|d"}));
    EXPECT_EQ(Prefs().readString("strings"), B64({0x03, 0x02, 0x00, 0x03}) + "|abc|d");
    EXPECT_EQ(PrefArrays::GetStringArray("strings"), (std::vector<std::string>{"ab", "", "c|d"}));
}

TEST_F(PrefArraysTest, ReadsBackEveryArrayType) {
    // INT32_MIN sets only the top bit, which checks that the sign bit gets through both ways.
    PrefArrays::SetIntArray("i", {7, -8, INT32_MIN});
    PrefArrays::SetFloatArray("f", {0.5f, -3.25f});
    // Seventeen bools fill two bytes and one bit of a third, so the partly used last byte is read
    // as well.
    PrefArrays::SetBoolArray("b", std::vector<bool>(17, true));
    PrefArrays::SetVector2Array("v2", {{1, 2}, {3, 4}});
    PrefArrays::SetVector3Array("v3", {{1, 2, 3}});
    PrefArrays::SetQuaternionArray("q", {{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}});
    PrefArrays::SetColorArray("c", {{1, 0, 0, 1}});

    EXPECT_EQ(PrefArrays::GetIntArray("i"), (std::vector<int32_t>{7, -8, INT32_MIN}));
    EXPECT_EQ(PrefArrays::GetFloatArray("f"), (std::vector<float>{0.5f, -3.25f}));
    EXPECT_EQ(PrefArrays::GetBoolArray("b"), std::vector<bool>(17, true));
    EXPECT_EQ(PrefArrays::GetVector2Array("v2"), (std::vector<Vector2>{{1, 2}, {3, 4}}));
    EXPECT_EQ(PrefArrays::GetVector3Array("v3"), (std::vector<Vector3>{{1, 2, 3}}));
    EXPECT_EQ(PrefArrays::GetQuaternionArray("q"), (std::vector<Quaternion>{{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}}));
    EXPECT_EQ(PrefArrays::GetColorArray("c"), (std::vector<Color>{{1, 0, 0, 1}}));
    // A failed getter logs an error besides returning empty, so no errors means that no read took
    // that path.
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

TEST_F(PrefArraysTest, GivesTheDefaultOnlyWhenTheKeyIsMissing) {
    // The arguments after the key are the default element and how many copies of it to return.
    EXPECT_EQ(PrefArrays::GetIntArray("none", 5, 3), (std::vector<int32_t>{5, 5, 5}));
    EXPECT_EQ(PrefArrays::GetStringArray("none", "x", 2), (std::vector<std::string>{"x", "x"}));
    EXPECT_EQ(PrefArrays::GetColorArray("none", Color{0, 1, 0, 1}, 1), (std::vector<Color>{{0, 1, 0, 1}}));
    EXPECT_TRUE(PrefArrays::GetFloatArray("none").empty());
    // Storing an empty array still creates the key. The next read therefore finds a value and
    // returns it empty instead of falling back to three fives.
    PrefArrays::SetIntArray("empty", {});
    EXPECT_TRUE(PrefArrays::GetIntArray("empty", 5, 3).empty());
    // A missing key is an ordinary case and logs nothing.
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(PrefArraysTest, LogsCorruptAndForeignValuesAndReturnsEmpty) {
    // The reader returns only a size, so getters with different element types fit the same
    // function type.
    struct Case {
        const char* stored;
        std::function<size_t()> read;
        const char* line;
    };
    PrefArrays::SetIntArray("k", {1, 2, 3});  // 13 bytes: fits Vector3's length, not its tag
    Prefs().writeString("junk", "@@@@");
    Prefs().writeString("words", "hello|world");
    // One bool takes six bytes: tag, four for the count, one for the bits. The five after the tag
    // are no multiple of four, so reading ints fails on length before the tag counts.
    PrefArrays::SetBoolArray("flags", {true});
    // The twelve payload bytes of "k" decide its message: they divide by 4 and 12, so Float and
    // Vector3 get as far as the tag, but not by 8, so Vector2 is corrupt. As a string array "k"
    // lacks the bar. In "words" the bar is there, but the five characters before it are not valid
    // Base64.
    const Case cases[] = {
        {"k", [] { return PrefArrays::GetVector3Array("k").size(); }, "k is not a Vector3 array"},
        {"k", [] { return PrefArrays::GetVector2Array("k").size(); }, "Corrupt preference file for k"},
        {"k", [] { return PrefArrays::GetFloatArray("k").size(); }, "k is not a Float array"},
        {"k", [] { return PrefArrays::GetBoolArray("k").size(); }, "k is not a boolean array"},
        {"k", [] { return PrefArrays::GetStringArray("k").size(); }, "Corrupt preference file for k"},
        {"flags", [] { return PrefArrays::GetIntArray("flags").size(); }, "Corrupt preference file for flags"},
        {"junk", [] { return PrefArrays::GetColorArray("junk").size(); }, "Corrupt preference file for junk"},
        {"words", [] { return PrefArrays::GetStringArray("words").size(); }, "Corrupt preference file for words"},
    };
    for (const Case& c : cases) {
        // Each case must log exactly one line, so lines of the previous case have to go first.
        log.clear();
        EXPECT_EQ(c.read(), 0u) << c.line;
        // Ends the test before lines()[0] is read from an empty log.
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text, c.line);
    }
}

TEST_F(PrefArraysTest, RefusesStringArraysWithMissingOrOverlongEntriesAndWritesNothing) {
    // The overload taking optionals is the one that can carry an absent entry.
    EXPECT_FALSE(PrefArrays::SetStringArray("s", std::vector<std::optional<std::string>>{"a", std::nullopt}));
    EXPECT_TRUE(log.contains("Can't save null entries in the string array when setting s"));
    EXPECT_FALSE(PrefArrays::SetStringArray("s", std::vector<std::string>{std::string(256, 'x')}));
    EXPECT_TRUE(log.contains("Strings cannot be longer than 255 characters when setting s"));
    // Entries are checked before the store is touched, so neither refusal leaves a partial value
    // behind.
    EXPECT_FALSE(Prefs().contains("s"));
    EXPECT_TRUE(PrefArrays::SetStringArray("s", std::vector<std::optional<std::string>>{"a", std::string(255, 'x')}));
    EXPECT_EQ(PrefArrays::GetStringArray("s").size(), 2u);
}

TEST_F(PrefArraysTest, StoresSingleVectorsAsFloatArrays) {
    PrefArrays::SetVector2("v", {1, 2});
    // A single vector carries the Float tag, not the Vector2 one, which is why the float getter
    // can read it.
    EXPECT_EQ(PrefArrays::GetFloatArray("v"), (std::vector<float>{1, 2}));
    EXPECT_EQ(PrefArrays::GetVector2("v"), (Vector2{1, 2}));
    // Too few floats read as the zero vector, identity rotation or transparent black.
    EXPECT_EQ(PrefArrays::GetVector3("v"), Vector3{});
    // The fallback needs w = 1, since a quaternion of four zeros is no rotation.
    EXPECT_EQ(PrefArrays::GetQuaternion("v"), (Quaternion{0, 0, 0, 1}));
    EXPECT_EQ(PrefArrays::GetColor("v"), (Color{0, 0, 0, 0}));
    // The key exists but holds two floats, so the result is the fixed fallback; the caller's
    // default counts only for a missing key.
    EXPECT_EQ(PrefArrays::GetColor("v", Color{1, 1, 1, 1}), (Color{0, 0, 0, 0}));
    EXPECT_EQ(PrefArrays::GetColor("none", Color{1, 0.5f, 1, 1}), (Color{1, 0.5f, 1, 1}));
    PrefArrays::SetQuaternion("q", {0.1f, 0.2f, 0.3f, 0.9f});
    EXPECT_EQ(PrefArrays::GetQuaternion("q"), (Quaternion{0.1f, 0.2f, 0.3f, 0.9f}));
    PrefArrays::SetColor("c", {0.25f, 0.5f, 0.75f, 1});
    EXPECT_EQ(PrefArrays::GetColor("c"), (Color{0.25f, 0.5f, 0.75f, 1}));
    PrefArrays::SetVector3("v3", {4, 5, 6});
    EXPECT_EQ(PrefArrays::GetVector3("v3"), (Vector3{4, 5, 6}));
}

TEST_F(PrefArraysTest, SplitsLongsIntoLowAndHighHalves) {
    // Each half is kept as a signed 32-bit int. For -0x1'0000'0001 the bits are
    // 0xFFFFFFFE'FFFFFFFF, so the high half reads -2 and the low half -1.
    const std::pair<int64_t, std::pair<int32_t, int32_t>> cases[] = {
        {-1, {-1, -1}},
        {0, {0, 0}},
        {0x1'0000'0000LL, {0, 1}},
        {0xFFFF'FFFFLL, {-1, 0}},
        {INT64_MIN, {0, INT32_MIN}},
        {INT64_MAX, {-1, INT32_MAX}},
        {-0x1'0000'0001LL, {-1, -2}},
    };
    for (const auto& [value, halves] : cases) {
        PrefArrays::SetLong("L", value);
        EXPECT_EQ(Prefs().readInt("L_lowBits"), halves.first) << value;
        EXPECT_EQ(Prefs().readInt("L_highBits"), halves.second) << value;
        // Joining must treat the low half as unsigned. For 0xFFFF'FFFF it is stored as -1, and
        // sign extension would fill the zero high half with ones and give -1.
        EXPECT_EQ(PrefArrays::GetLong("L"), value);
    }
}

TEST_F(PrefArraysTest, FallsBackToEachHalfOfTheDefaultLong) {
    EXPECT_EQ(PrefArrays::GetLong("none", -5), -5);
    EXPECT_EQ(PrefArrays::GetLong("none"), 0);
    // With only the low key present, the high half 3 comes from the default and the low half 7
    // from the store. A long is thus never taken as a whole from one side.
    Prefs().writeInt("half_lowBits", 7);
    EXPECT_EQ(PrefArrays::GetLong("half", 0x3'0000'0009LL), 0x3'0000'0007LL);
}

TEST_F(PrefArraysTest, ReadsBoolsAsTrueOnlyForOne) {
    PrefArrays::SetBool("yes", true);
    PrefArrays::SetBool("no", false);
    // Written as a raw int because SetBool stores nothing but 0 or 1. GetBool compares with 1 and
    // does not accept every non-zero value.
    Prefs().writeInt("two", 2);
    EXPECT_EQ(Prefs().readInt("yes"), 1);
    EXPECT_EQ(Prefs().readInt("no"), 0);
    EXPECT_TRUE(PrefArrays::GetBool("yes"));
    // The stored 0 wins over a default of true, as the key is present.
    EXPECT_FALSE(PrefArrays::GetBool("no", true));
    EXPECT_FALSE(PrefArrays::GetBool("two"));
    EXPECT_TRUE(PrefArrays::GetBool("none", true));
    EXPECT_FALSE(PrefArrays::GetBool("none"));
}

TEST_F(PrefArraysTest, KeysValuesByIdWithTheDecimalIdAppended) {
    // The id is joined straight to the name without a separator, and a negative id keeps its
    // minus, as in "Best-3".
    PrefArrays::SetIntByID("Score", 40, 12);
    PrefArrays::SetFloatByID("Best", 2.5f, -3);
    EXPECT_EQ(Prefs().readInt("Score12"), 40);
    EXPECT_EQ(PrefArrays::GetIntByID("Score", 12), 40);
    EXPECT_FLOAT_EQ(Prefs().readFloat("Best-3"), 2.5f);
    EXPECT_FLOAT_EQ(PrefArrays::GetFloatByID("Best", -3), 2.5f);
}

TEST_F(PrefArraysTest, ShowsTheStoredArrayType) {
    PrefArrays::SetVector3Array("pos", {{1, 2, 3}});
    PrefArrays::SetStringArray("names", std::vector<std::string>{"a"});
    PrefArrays::ShowArrayType("pos");
    PrefArrays::ShowArrayType("names");
    PrefArrays::ShowArrayType("missing");
    EXPECT_TRUE(log.contains("pos is a Vector3 array"));
    EXPECT_TRUE(log.contains("names is a String array"));
    // The missing key adds no line, so only the two stored arrays are reported.
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
