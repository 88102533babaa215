// Tests of the Base64 encoding under the stored arrays.
#include "game/util/base64.h"

#include <gtest/gtest.h>

namespace {

using Tolvek::Extensions::Base64Decode;
using Tolvek::Extensions::Base64Encode;

// Checks Base64 in both directions on known texts, then the two symbol digits and the malformed
// inputs that decoding must refuse.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesTheStandardTestVectorsWithPadding) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(Bytes(plain)), encoded) << plain;
        EXPECT_EQ(Base64Decode(encoded), Bytes(plain)) << encoded;
    }
}

TEST(Base64, UsesPlusAndSlashForTheLastTwoDigits) {
    // The bits split into 62, 63 and 60, giving +, / and 8, with one = as padding.
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, RejectsTextThatIsNotCanonicalBase64) {
    // Covers wrong lengths, misplaced padding, foreign characters and joined encodings.
    for (std::string_view bad : {"A", "AB", "ABC", "A===", "=AAA", "AB=A", "Zm9v=", "Zm 9v", "Zm9v|", "Zg==Zg==", "Z-8="})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

}  // namespace
