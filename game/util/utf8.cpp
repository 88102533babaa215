// Walking UTF-8 text by characters.
#include "game/util/utf8.h"

namespace Tolvek::Extensions {

// Decodes one character per call; the functions below walk a text by adding each result's byte
// count to their position. A malformed sequence consumes just its first byte, so each step
// advances and the walks end. Callers keep pos below the text size, since the first byte is read
// without a bounds check.
Utf8Char NextUtf8Char(std::string_view text, size_t pos) {
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    const Utf8Char malformed{0xFFFD, 1, false};
    if (lead < 0x80) return {lead, 1, true};

    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;  // smallest code point that needs this many bytes (rejects overlong forms)
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return malformed;
    }
    if (pos + length > text.size()) return malformed;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80) return malformed;
        // Each continuation byte appends its low six bits: E2 82 AC gives 0x2, then 0x82, then
        // 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, so both bytes end up as separate malformed
    // characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return malformed;
    return {cp, length, true};
}

size_t CountCharacters(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += NextUtf8Char(text, pos).bytes) ++count;
    return count;
}

size_t CountUtf16Units(std::string_view text) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) {
        const Utf8Char c = NextUtf8Char(text, pos);
        units += c.utf16Units();
        pos += c.bytes;
    }
    return units;
}

size_t ByteOffsetOfCharacter(std::string_view text, size_t index) {
    size_t pos = 0;
    // An index past the last character stops at text.size().
    for (size_t i = 0; i < index && pos < text.size(); ++i) pos += NextUtf8Char(text, pos).bytes;
    return pos;
}

}  // namespace Tolvek::Extensions
