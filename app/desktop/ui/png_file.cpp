// WritePng: signature, IHDR, one IDAT of filter-0 rows, IEND; CRCs and deflate from zlib.
#include "app/desktop/ui/png_file.h"

#include <zlib.h>

#include <fstream>
#include <system_error>

namespace desktop {

namespace {

// Builds a whole PNG in memory from RGB rows, then puts it on disk through a temporary file.
// WritePng prefixes each row with a filter byte, deflates the lot and wraps it in chunks; put32
// writes their numbers high byte first. An empty result means success, otherwise it is the error
// text.
void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

// The length counts the data alone while the CRC also covers the type, so start is taken after the
// length is written.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
    put32(out, uint32_t(crc));
}

}  // namespace

std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3)
        return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + " with " + std::to_string(rgb.size()) +
               " bytes, not 3 a pixel";
    // Each row starts with its filter byte: 0, the row as it is.
    const size_t row = size_t(width) * 3;
    // A 2x2 picture has 12 bytes in rgb and 14 here.
    std::string raw;
    raw.reserve((row + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(rgb.data()) + size_t(y) * row, row);
    }
    // Room for the worst case; compress2 then sets packedSize to the bytes used, and the resize
    // drops the rest.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6) != Z_OK)
        return "zlib could not compress the picture";
    packed.resize(packedSize);

    std::string header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    // The explicit 5 is needed because the bytes include zeros, where a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, truecolour, deflate, filter set 0, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");

    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The block closes the stream before the rename below; until then an existing target is
        // untouched.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(png.data(), std::streamsize(png.size()));
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return "cannot write " + file.string();
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return "";
}

}  // namespace desktop
