// The byte encodings of typed preference arrays.
#include "game/util/pref_array_codec.h"

#include <bit>

#include "game/util/base64.h"
#include "game/util/utf8.h"

namespace Tolvek::Extensions {
namespace {

// Turns typed arrays into Base64 text and back. The encoders put a tag byte first, append the
// payload and encode the lot; string arrays encode just the tag and lengths that way and add the
// characters as plain text. The decoders undo this and check sizes before they index, returning an
// error code with an empty result instead of throwing on bad input. Float and integer arrays share
// one word-level decoder, while bool and string arrays have their own layouts and checks.
void AppendWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(word >> shift));
}

// Does no bounds check, so the caller must know that at + 3 is inside the vector. The bytes are
// widened to uint32_t before shifting, because a byte promoted to int could be shifted into the
// sign bit. Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
uint32_t ReadWord(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
}

struct DecodedWords {
    std::vector<uint32_t> words;
    ArrayDecodeError error = ArrayDecodeError::None;
};

// The length check comes before the tag check, so a foreign array of a fitting length reports
// the foreign tag and one of another length reports corruption.
DecodedWords DecodeWords(std::string_view text, ArrayType tag, int componentsPerElement) {
    const auto bytes = Base64Decode(text);
    const size_t elementBytes = size_t(componentsPerElement) * 4;
    // The empty test has to come before size() - 1, which would wrap around for an empty vector.
    // For Vector3 an element is 12 bytes: 25 bytes is the tag plus two elements, while 21 leaves a
    // remainder of 8 and is corrupt. A lone tag byte passes as an array of zero elements.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % elementBytes != 0) return {{}, ArrayDecodeError::Corrupt};
    // Three Vector2 values also take 25 bytes, so reading them as Vector3 passes the length check
    // and is caught here by the tag.
    if ((*bytes)[0] != uint8_t(tag)) return {{}, ArrayDecodeError::Foreign};
    DecodedWords out;
    out.words.reserve((bytes->size() - 1) / 4);
    // Starts at 1 to skip the tag. The length check made the rest a multiple of 4, so ReadWord
    // stays in range.
    for (size_t at = 1; at < bytes->size(); at += 4) out.words.push_back(ReadWord(*bytes, at));
    return out;
}

template <class T>
DecodedArray<T> Failed(ArrayDecodeError error) {
    return {{}, error};
}

}  // namespace

std::string ArrayTypeName(uint8_t tag) {
    // Indexed by tag value, so the order must match the ArrayType enumerators.
    static constexpr const char* kNames[] = {"Float", "Int32", "Bool", "String", "Vector2", "Vector3", "Quaternion", "Color"};
    return tag < std::size(kNames) ? kNames[tag] : std::to_string(tag);
}

std::string EncodeFloatComponents(ArrayType tag, std::span<const float> components) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + components.size() * 4);
    bytes.push_back(uint8_t(tag));
    // bit_cast keeps the exact bit pattern, so negative zero and NaN are stored unchanged.
    for (float f : components) AppendWord(bytes, std::bit_cast<uint32_t>(f));
    return Base64Encode(bytes);
}

std::string EncodeInt32Array(std::span<const int32_t> values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + values.size() * 4);
    bytes.push_back(uint8_t(ArrayType::Int32));
    for (int32_t v : values) AppendWord(bytes, std::bit_cast<uint32_t>(v));
    return Base64Encode(bytes);
}

// On success the number of values is a multiple of componentsPerElement, which lets callers
// regroup them without a remainder.
DecodedArray<float> DecodeFloatComponents(std::string_view text, ArrayType tag, int componentsPerElement) {
    DecodedWords decoded = DecodeWords(text, tag, componentsPerElement);
    if (decoded.error != ArrayDecodeError::None) return Failed<float>(decoded.error);
    DecodedArray<float> out;
    out.values.reserve(decoded.words.size());
    for (uint32_t w : decoded.words) out.values.push_back(std::bit_cast<float>(w));
    return out;
}

DecodedArray<int32_t> DecodeInt32Array(std::string_view text) {
    DecodedWords decoded = DecodeWords(text, ArrayType::Int32, 1);
    if (decoded.error != ArrayDecodeError::None) return Failed<int32_t>(decoded.error);
    DecodedArray<int32_t> out;
    out.values.reserve(decoded.words.size());
    for (uint32_t w : decoded.words) out.values.push_back(std::bit_cast<int32_t>(w));
    return out;
}

std::string EncodeBoolArray(const std::vector<bool>& values) {
    // Five bytes hold the tag and the count, and the bits are rounded up to whole bytes: 10
    // elements need (10 + 7) / 8 = 2, so 7 bytes in all. The zero fill matters because the loop
    // below sets bits for true elements and skips false ones.
    std::vector<uint8_t> bytes(5 + (values.size() + 7) / 8, 0);
    bytes[0] = uint8_t(ArrayType::Bool);
    const uint32_t count = uint32_t(values.size());
    // Least significant byte first, the order in which ReadWord reads the count back.
    for (int i = 0; i < 4; ++i) bytes[1 + i] = uint8_t(count >> (8 * i));
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) bytes[5 + i / 8] |= uint8_t(1u << (i % 8));
    return Base64Encode(bytes);
}

DecodedArray<bool> DecodeBoolArray(std::string_view text) {
    const auto bytes = Base64Decode(text);
    if (!bytes || bytes->size() < 5) return Failed<bool>(ArrayDecodeError::Corrupt);
    if ((*bytes)[0] != uint8_t(ArrayType::Bool)) return Failed<bool>(ArrayDecodeError::Foreign);
    const int32_t count = std::bit_cast<int32_t>(ReadWord(*bytes, 1));
    // A count that the stored bits cannot cover is damage, not a request to pad with false.
    const size_t availableBits = (bytes->size() - 5) * 8;
    // The count need not fill the last byte: with 7 bytes there are 16 bits available, so 10 is
    // accepted and 17 is corrupt.
    if (count < 0 || size_t(count) > availableBits) return Failed<bool>(ArrayDecodeError::Corrupt);
    DecodedArray<bool> out;
    out.values.resize(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i) out.values[i] = ((*bytes)[5 + i / 8] >> (i % 8)) & 1;
    return out;
}

// Checks every entry while building the header and joins the strings afterwards, so a failure
// returns no partial text.
EncodedStringArray EncodeStringArray(std::span<const std::string* const> entries) {
    std::vector<uint8_t> header;
    header.reserve(1 + entries.size());
    header.push_back(uint8_t(ArrayType::String));
    size_t joinedBytes = 0;
    for (const std::string* entry : entries) {
        if (!entry) return {{}, StringArrayEncodeError::MissingEntry};
        const size_t units = CountUtf16Units(*entry);
        // This limit makes the narrowing to uint8_t below lossless; 256 would be stored as 0.
        if (units > kMaxStoredStringUnits) return {{}, StringArrayEncodeError::TooLong};
        header.push_back(uint8_t(units));
        joinedBytes += entry->size();
    }
    EncodedStringArray out;
    out.text = Base64Encode(header);
    out.text.reserve(out.text.size() + 1 + joinedBytes);
    // The bar is not a Base64 character, so the first one in the text ends the header, even when
    // the strings contain bars themselves.
    out.text += '|';
    for (const std::string* entry : entries) out.text += *entry;
    return out;
}

DecodedArray<std::string> DecodeStringArray(std::string_view text) {
    const size_t bar = text.find('|');
    // The shortest header (the tag alone) is 4 Base64 characters.
    if (bar == std::string_view::npos || bar < 4) return Failed<std::string>(ArrayDecodeError::Corrupt);
    const auto header = Base64Decode(text.substr(0, bar));
    if (!header || header->empty()) return Failed<std::string>(ArrayDecodeError::Corrupt);
    if ((*header)[0] != uint8_t(ArrayType::String)) return Failed<std::string>(ArrayDecodeError::Foreign);

    DecodedArray<std::string> out;
    out.values.reserve(header->size() - 1);
    size_t pos = bar + 1;
    for (size_t i = 1; i < header->size(); ++i) {
        const size_t start = pos;
        size_t units = 0;
        // Walks whole characters until the stored length is used up, since lengths count UTF-16
        // units but the text is UTF-8. For "éa" the length is 2 and pos moves 3 bytes. A length of
        // 0 skips the loop and yields an empty string.
        while (units < (*header)[i]) {
            if (pos >= text.size()) return Failed<std::string>(ArrayDecodeError::Corrupt);
            const Utf8Char c = NextUtf8Char(text, pos);
            units += c.utf16Units();
            pos += c.bytes;
        }
        // A length that ends inside a character needing two UTF-16 units cannot be cut in UTF-8.
        if (units != (*header)[i]) return Failed<std::string>(ArrayDecodeError::Corrupt);
        out.values.emplace_back(text.substr(start, pos - start));
    }
    return out;
}

// Checks neither tag nor length, so the bytes of a damaged array still come back if they are valid
// Base64.
std::optional<std::vector<uint8_t>> DecodeStoredArrayBytes(std::string_view text) {
    const size_t bar = text.find('|');
    return Base64Decode(bar == std::string_view::npos ? text : text.substr(0, bar));
}

}  // namespace Tolvek::Extensions
