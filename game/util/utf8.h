// Walking UTF-8 text by characters: code points for slicing, UTF-16 units for stored lengths.
#pragma once

#include <cstddef>
#include <string_view>

namespace Tolvek::Extensions {

// One step through UTF-8 text. A byte that does not start a well-formed sequence (stray
// continuation, overlong form, surrogate, beyond U+10FFFF, cut short) is one character on its
// own, as a decoder that substitutes U+FFFD would count it, so any byte string can be walked.
struct Utf8Char {
    char32_t codePoint = 0;  // U+FFFD for a malformed byte
    size_t bytes = 1;        // 1..4
    bool wellFormed = true;
    // Length of this character in UTF-16 code units (2 for characters beyond U+FFFF).
    size_t utf16Units() const { return wellFormed && codePoint > 0xFFFF ? 2 : 1; }
};

// The character starting at byte `pos` (< text.size()).
Utf8Char NextUtf8Char(std::string_view text, size_t pos);

// Number of characters (code points, a malformed byte counting as one).
size_t CountCharacters(std::string_view text);
// Length in UTF-16 code units, the unit in which stored string lengths are counted.
size_t CountUtf16Units(std::string_view text);
// Byte offset of character `index` (0..CountCharacters); text.size() for the end.
size_t ByteOffsetOfCharacter(std::string_view text, size_t index);

}  // namespace Tolvek::Extensions
