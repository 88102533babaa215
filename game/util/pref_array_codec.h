// The byte encodings of typed arrays kept as one text value in the preference store.
//
// Number arrays: Base64 of [tag][every component as 4 bytes, least significant first].
// Bool arrays:   Base64 of [2][count, int32 LE][bits, element i in byte i/8 at bit i%8].
// String arrays: Base64 of [3][length of each string in UTF-16 units] + "|" + the strings joined.
// These bind every value ever written, so they never change.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tolvek::Extensions {

// The one-byte tag at the start of every encoded array.
enum class ArrayType : uint8_t { Float = 0, Int32 = 1, Bool = 2, String = 3, Vector2 = 4, Vector3 = 5, Quaternion = 6, Color = 7 };

// "Float", "Int32", ... for the eight tags; the decimal value for any other byte.
std::string ArrayTypeName(uint8_t tag);
inline std::string ArrayTypeName(ArrayType tag) { return ArrayTypeName(uint8_t(tag)); }

// Why a stored text was not read as the requested array.
enum class ArrayDecodeError {
    None,
    Corrupt,  // not Base64, wrong length, missing separator, pieces past the end
    Foreign,  // well formed, but another array type's tag
};

template <class T>
struct DecodedArray {
    std::vector<T> values;  // empty on error
    ArrayDecodeError error = ArrayDecodeError::None;
};

// Number arrays. `components` holds count × components-per-element values in element order.
std::string EncodeFloatComponents(ArrayType tag, std::span<const float> components);
std::string EncodeInt32Array(std::span<const int32_t> values);
// `componentsPerElement` is 1 for Float and Int32, 2..4 for the vector tags.
DecodedArray<float> DecodeFloatComponents(std::string_view text, ArrayType tag, int componentsPerElement);
DecodedArray<int32_t> DecodeInt32Array(std::string_view text);

std::string EncodeBoolArray(const std::vector<bool>& values);
DecodedArray<bool> DecodeBoolArray(std::string_view text);

// Longest string a string array can hold, in UTF-16 code units (its length is one header byte).
inline constexpr size_t kMaxStoredStringUnits = 255;

enum class StringArrayEncodeError { None, MissingEntry, TooLong };
struct EncodedStringArray {
    std::string text;
    StringArrayEncodeError error = StringArrayEncodeError::None;
};
// A null entry stands for a missing string.
EncodedStringArray EncodeStringArray(std::span<const std::string* const> entries);
DecodedArray<std::string> DecodeStringArray(std::string_view text);

// The bytes of a stored array value for diagnostics: the whole text decoded, or for a string
// array the Base64 header before its "|". Nothing when that is not Base64.
std::optional<std::vector<uint8_t>> DecodeStoredArrayBytes(std::string_view text);

}  // namespace Tolvek::Extensions
