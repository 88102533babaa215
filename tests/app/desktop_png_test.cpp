// Screenshots as PNG: a picture read back byte for byte through zlib, and a bad call loses nothing.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/desktop/ui/png_file.h"

namespace {

// Has desktop::WritePng write small RGB pictures into a scratch folder and takes the files apart
// by hand, with no PNG reader involved. WritePng answers with a string: empty means written,
// anything else is an error. The first test walks the chunks, gathers the compressed data and
// compares the unpacked rows with the input; the second compares the file's bytes before and after
// calls that must fail.
uint32_t be32(const std::string& s, size_t at) {
    // Each char goes through uint8_t first: where char is signed, a byte of 0x80 or more would
    // otherwise widen with its upper bits set and spoil the sum.
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PngFile : public ::testing::Test {
protected:
    // Named after the running test, so tests running side by side do not delete each other's
    // folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("mudroad-png-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PngFile, WritesChunksWithValidCrcsAndThePixelsComeBackUnchanged) {
    const int w = 7, h = 3;  // odd sizes: no row padding hides in the data
    std::vector<uint8_t> rgb(size_t(w * h * 3));
    // 37 is odd, so the 63 bytes (11, 48, 85, ...) are all different modulo 256, and swapped
    // channels or rows cannot go unnoticed.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 37 + 11);
    ASSERT_EQ(desktop::WritePng(dir / "shot.png", w, h, rgb), "");
    const std::string png = readFile(dir / "shot.png");
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    std::string idat;
    std::vector<std::string> kinds;
    for (size_t at = 8; at < png.size();) {
        const uint32_t length = be32(png, at);
        const std::string kind = png.substr(at + 4, 4);
        kinds.push_back(kind);
        // The checksum covers the four kind letters and the data but not the length field, hence
        // the start at +4 and length + 4 bytes.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), uInt(length + 4));
        EXPECT_EQ(be32(png, at + 8 + length), uint32_t(crc)) << kind;
        if (kind == "IHDR") {
            EXPECT_EQ(be32(png, at + 8), uint32_t(w));
            EXPECT_EQ(be32(png, at + 12), uint32_t(h));
            EXPECT_EQ(png[at + 16], 8);  // bits per channel
            EXPECT_EQ(png[at + 17], 2);  // RGB
        }
        if (kind == "IDAT") idat += png.substr(at + 8, length);
        at += 12 + length;
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // Every row carries one filter byte ahead of its pixels: (7 * 3 + 1) * 3 = 66 bytes.
    std::vector<uint8_t> raw(size_t((w * 3 + 1) * h));
    uLongf rawSize = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(raw[size_t(y * (w * 3 + 1))], 0) << "row " << y << " is stored unfiltered";
        for (int i = 0; i < w * 3; ++i) EXPECT_EQ(raw[size_t(y * (w * 3 + 1) + 1 + i)], rgb[size_t(y * w * 3 + i)]);
    }
}

TEST_F(PngFile, AWrongSizeOrAnUnwritableFolderIsAnErrorAndLeavesTheOldPicture) {
    const std::vector<uint8_t> rgb(2 * 2 * 3, 200);
    ASSERT_EQ(desktop::WritePng(dir / "shot.png", 2, 2, rgb), "");
    const std::string before = readFile(dir / "shot.png");
    // 3 x 2 needs 18 bytes and rgb holds 12.
    EXPECT_NE(desktop::WritePng(dir / "shot.png", 3, 2, rgb), "");
    EXPECT_NE(desktop::WritePng(dir / "shot.png", 0, 0, {}), "");
    EXPECT_NE(desktop::WritePng(dir / "missing" / "shot.png", 2, 2, rgb), "");
    EXPECT_EQ(readFile(dir / "shot.png"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png.tmp"));
}

}  // namespace
