// WritePng: a frame as a PNG file (8-bit RGB), compressed with zlib.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

// `rgb` holds width*height*3 bytes, rows top to bottom. Writes through a temporary file beside
// `file` so a failed write never leaves half a picture; returns "" or the reason it failed.
std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace desktop
