// Tests of the byte encodings of stored arrays, decoded without the store.
#include "game/util/pref_array_codec.h"

#include <gtest/gtest.h>

#include "game/util/base64.h"

namespace {

using namespace Tolvek::Extensions;

// Pins the stored text form of arrays byte by byte: a tag byte and a payload go through Base64,
// and string arrays append a bar and the raw joined text. The encoding tests compare against bytes
// spelled out by hand, which B64 turns into text, so an encoder and decoder that are wrong in the
// same way cannot hide it. The decoding tests feed hand-made texts and expect either values or one
// of two errors: Corrupt for a shape that cannot be right, Foreign for a fitting shape with
// another tag. No test depends on another.
std::string B64(std::initializer_list<uint8_t> bytes) { return Base64Encode(std::vector<uint8_t>(bytes)); }

TEST(PrefArrayEncoding, WritesNumbersAsTagThenLittleEndianWords) {
    // No count is stored: nine bytes less the tag leave eight, so two ints. In two's complement -2
    // is 0xFFFFFFFE, written low byte first.
    EXPECT_EQ(EncodeInt32Array(std::vector<int32_t>{1, -2}), B64({0x01, 0x01, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    // 1.0f has the bits 0x3F800000 and 2.0f has 0x40000000, so the telling bytes come last in each
    // word.
    EXPECT_EQ(EncodeFloatComponents(ArrayType::Float, std::vector<float>{1.0f, 2.0f}),
              B64({0x00, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}));
    // An empty array still writes its tag, which keeps it apart from an empty text; that one
    // decodes as Corrupt.
    EXPECT_EQ(EncodeFloatComponents(ArrayType::Color, std::vector<float>{}), B64({0x07}));
}

TEST(PrefArrayEncoding, PacksBoolsBehindTheirCountLowBitFirst) {
    // Elements 0 and 2 set bits 0 and 2, giving 1 + 4 = 5. The count has to be stored, because one
    // byte of bits could stand for one to eight bools.
    EXPECT_EQ(EncodeBoolArray({true, false, true}), B64({0x02, 0x03, 0, 0, 0, 0x05}));
    std::vector<bool> nine(9, false);
    // The ninth element no longer fits the first byte and becomes bit 0 of a second one.
    nine[8] = true;
    EXPECT_EQ(EncodeBoolArray(nine), B64({0x02, 0x09, 0, 0, 0, 0x00, 0x01}));
    EXPECT_EQ(EncodeBoolArray({}), B64({0x02, 0, 0, 0, 0}));
}

TEST(PrefArrayEncoding, WritesStringsAsLengthHeaderBarThenJoinedText) {
    // The bar inside "c|d" must survive: pieces are cut by the lengths in the header, not by
    // searching for bars.
    const std::string ab = "ab", empty, cd = "c|d";
    const std::string* entries[] = {&ab, &empty, &cd};
    const EncodedStringArray encoded = EncodeStringArray(entries);
    EXPECT_EQ(encoded.error, StringArrayEncodeError::None);
    // Lengths 2, 0 and 3 cut "abc|d" into "ab", "" and "c|d".
    EXPECT_EQ(encoded.text, B64({0x03, 0x02, 0x00, 0x03}) + "|abc|d");

    const auto decoded = DecodeStringArray(encoded.text);
    EXPECT_EQ(decoded.error, ArrayDecodeError::None);
    EXPECT_EQ(decoded.values, (std::vector<std::string>{"ab", "", "c|d"}));
}

TEST(PrefArrayEncoding, CountsStringLengthsInUtf16Units) {
    // "é" is one unit in two UTF-8 bytes; "😀" is two units (a surrogate pair) in four bytes.
    const std::string accent = "é", emoji = "😀";
    const std::string* entries[] = {&accent, &emoji};
    const EncodedStringArray encoded = EncodeStringArray(entries);
    // The UTF-8 sizes would be 2 and 4, so a header of 1 and 2 shows that units are counted, not
    // bytes.
    EXPECT_EQ(encoded.text, B64({0x03, 0x01, 0x02}) + "|é😀");
    EXPECT_EQ(DecodeStringArray(encoded.text).values, (std::vector<std::string>{"é", "😀"}));
}

TEST(PrefArrayEncoding, RefusesMissingAndOverlongStrings) {
    // Each length gets one header byte, so 255 is the largest that fits; 256 would wrap to 0.
    const std::string fine = "x", longest(255, 'a'), tooLong(256, 'a');
    const std::string* missing[] = {&fine, nullptr};
    EXPECT_EQ(EncodeStringArray(missing).error, StringArrayEncodeError::MissingEntry);
    const std::string* overlong[] = {&fine, &tooLong};
    EXPECT_EQ(EncodeStringArray(overlong).error, StringArrayEncodeError::TooLong);
    const std::string* atLimit[] = {&longest};
    EXPECT_EQ(EncodeStringArray(atLimit).error, StringArrayEncodeError::None);
}

// One row of the number decoding table. The count is in elements, not floats: one Vector3 would be
// count 1 with 3 components.
struct NumberCase {
    const char* name;
    std::string text;
    ArrayType tag;
    int components;
    ArrayDecodeError error;
    size_t count;
};

TEST(PrefArrayDecoding, ChecksTheLengthBeforeTheTag) {
    const NumberCase cases[] = {
        {"two ints", B64({0x01, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}), ArrayType::Int32, 1, ArrayDecodeError::None, 2},
        {"empty int array", B64({0x01}), ArrayType::Int32, 1, ArrayDecodeError::None, 0},
        {"three ints read as one Vector3", B64({0x01, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), ArrayType::Vector3, 3, ArrayDecodeError::Foreign, 0},
        {"two ints read as Vector3", B64({0x01, 1, 0, 0, 0, 1, 0, 0, 0}), ArrayType::Vector3, 3, ArrayDecodeError::Corrupt, 0},
        {"a word cut short", B64({0x01, 1, 0, 0}), ArrayType::Int32, 1, ArrayDecodeError::Corrupt, 0},
        {"no bytes at all", "", ArrayType::Float, 1, ArrayDecodeError::Corrupt, 0},
        {"not Base64", "not base64!", ArrayType::Float, 1, ArrayDecodeError::Corrupt, 0},
        {"unknown tag", B64({0x09}), ArrayType::Float, 1, ArrayDecodeError::Foreign, 0},
        {"string array text", B64({0x03, 0x01}) + "|a", ArrayType::Float, 1, ArrayDecodeError::Corrupt, 0},
    };
    for (const NumberCase& c : cases) {
        // The int rows also go through the float decoder, which only reinterprets words. The bits
        // of -2 form a NaN, which never equals itself, so the loop compares sizes and leaves the
        // values alone.
        const auto decoded = DecodeFloatComponents(c.text, c.tag, c.components);
        EXPECT_EQ(decoded.error, c.error) << c.name;
        EXPECT_EQ(decoded.values.size(), c.count * size_t(c.components)) << c.name;
    }
}

TEST(PrefArrayDecoding, ReadsFloatBitPatternsExactly) {
    const std::vector<float> values = {-0.0f, 1e-45f, 3.4028235e38f, 0.1f};
    const auto decoded = DecodeFloatComponents(EncodeFloatComponents(ArrayType::Float, values), ArrayType::Float, 1);
    // Stops here on a size mismatch, as the loop below would index past the end.
    ASSERT_EQ(decoded.values.size(), values.size());
    // Compares bits because -0.0f == 0.0f holds, so a lost sign would go unnoticed.
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(std::bit_cast<uint32_t>(decoded.values[i]), std::bit_cast<uint32_t>(values[i]));
}

TEST(PrefArrayDecoding, RejectsBoolArraysWhoseCountTheBitsCannotCover) {
    // A text needs at least five bytes, tag and count, before the tag is looked at. After that the
    // count must be non-negative and covered by the stored bits: nine bools need two bytes.
    const std::pair<std::string, ArrayDecodeError> cases[] = {
        {B64({0x02, 0x03, 0, 0, 0, 0x05}), ArrayDecodeError::None},
        {B64({0x02, 0, 0, 0}), ArrayDecodeError::Corrupt},                   // shorter than the count
        {B64({0x01, 0, 0, 0, 0, 0}), ArrayDecodeError::Foreign},             // an int array's tag
        {B64({0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0}), ArrayDecodeError::Corrupt},  // count -1
        {B64({0x02, 0x09, 0, 0, 0, 0}), ArrayDecodeError::Corrupt},          // 9 bits claimed, 8 stored
        {B64({0x02, 0xFF, 0xFF, 0xFF, 0x7F}), ArrayDecodeError::Corrupt},     // two billion, nothing stored
        {"%%%%", ArrayDecodeError::Corrupt},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(DecodeBoolArray(text).error, error) << text;
    // Only the three counted bits become elements; the five spare bits of the byte are dropped.
    EXPECT_EQ(DecodeBoolArray(B64({0x02, 0x03, 0, 0, 0, 0x05})).values, (std::vector<bool>{true, false, true}));
}

TEST(PrefArrayDecoding, RejectsStringArraysWithABadHeaderOrShortText) {
    // Headers are written as finished Base64 here, since B64 could not produce broken ones. Base64
    // comes in groups of four characters, so the first bar cannot stand before position 4.
    const std::pair<std::string, ArrayDecodeError> cases[] = {
        {"AwE=|a", ArrayDecodeError::None},
        {"Aw==|", ArrayDecodeError::None},         // no strings
        {"AwE=|abc", ArrayDecodeError::None},      // text after the last piece is left alone
        {"AwE=", ArrayDecodeError::Corrupt},       // no bar
        {"AwE|a", ArrayDecodeError::Corrupt},      // bar before position 4
        {"|a", ArrayDecodeError::Corrupt},
        {"Aw!=|a", ArrayDecodeError::Corrupt},     // header not Base64
        {"AQE=|a", ArrayDecodeError::Foreign},     // an int array's tag
        {"AwU=|abc", ArrayDecodeError::Corrupt},   // a piece of 5 runs past the end
        {"AwE=|😀", ArrayDecodeError::Corrupt},    // one unit ends inside a two-unit character
        {"AwI=|😀", ArrayDecodeError::None},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(DecodeStringArray(text).error, error) << text;
}

TEST(PrefArrayDecoding, NamesEveryTagAndNumbersUnknownOnes) {
    EXPECT_EQ(ArrayTypeName(ArrayType::Int32), "Int32");
    EXPECT_EQ(ArrayTypeName(ArrayType::Quaternion), "Quaternion");
    // A number outside the known tags is spelled in decimal instead of being refused.
    EXPECT_EQ(ArrayTypeName(uint8_t(200)), "200");
}

}  // namespace
