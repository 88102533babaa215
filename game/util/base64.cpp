// Standard Base64 encoding and strict decoding.
#include "game/util/base64.h"

#include <array>

namespace Tolvek::Extensions {
namespace {

// Converts between bytes and Base64 text by packing three bytes into a 24-bit number and cutting
// it into four 6-bit values, or the reverse. Encoding indexes the alphabet directly, while
// decoding uses a reverse table built from that same alphabet at compile time, so the two
// directions cannot drift apart. Empty input gives empty output both ways.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each character, or -1 outside the alphabet.
constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> reverse{};
    for (auto& v : reverse) v = -1;
    // The cast matters: a char above 127 may be negative and would index outside the table.
    for (size_t i = 0; i < kAlphabet.size(); ++i) reverse[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
    return reverse;
}
constexpr std::array<int8_t, 256> kReverse = MakeReverse();

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // For example "Man" (77, 97, 110) packs to 0x4D616E, which splits into 19, 22, 5 and 46:
        // "TWFu".
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // Zero, one or two bytes are left; the missing low bits count as zero, so "M" gives "TQ==" and
    // "Ma" gives "TWE=".
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t v = uint32_t(bytes[i]) << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        uint32_t v = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            int value = 0;
            if (c == '=') {
                // With padding 1 only position 3 of the last group may hold "=", with padding 2
                // only positions 2 and 3, so "ab=c" and "a===" are refused.
                if (!last || j < 4 - padding) return std::nullopt;
            } else {
                value = kReverse[static_cast<unsigned char>(c)];
                if (value < 0) return std::nullopt;
            }
            // Padding shifts in six zero bits, which keeps the real bytes at the same positions as
            // in a full group.
            v = v << 6 | uint32_t(value);
        }
        out.push_back(uint8_t(v >> 16));
        // Each "=" drops one byte from the last group: two leave one byte, one leaves two.
        if (!last || padding < 2) out.push_back(uint8_t(v >> 8));
        if (!last || padding < 1) out.push_back(uint8_t(v));
    }
    return out;
}

}  // namespace Tolvek::Extensions
