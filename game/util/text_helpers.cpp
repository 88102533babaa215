// Text, number and name helpers.
#include "game/util/text_helpers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <random>
#include <wctype.h>

#include "engine/log.h"
#include "game/util/utf8.h"

namespace Tolvek::Extensions {
namespace {

// One generator serves every random helper in this file and is created and seeded on first use.
// SeedRandom reseeds this same object, so ids, names and chances all draw from one sequence, and
// the order of calls decides which value each of them gets.
std::mt19937& RandomSource() {
    static std::mt19937 source{std::random_device{}()};
    return source;
}

// Uniform whole number in [0, count).
size_t Draw(size_t count) {
    // The distribution includes both ends, hence count - 1. The count must be at least 1: with 0
    // the subtraction would wrap to the largest size_t.
    return std::uniform_int_distribution<size_t>(0, count - 1)(RandomSource());
}

// Characters are drawn independently, so repeats are possible. A zero or negative `chars` gives an
// empty text; the alphabet must not be empty.
std::string DrawFrom(std::string_view alphabet, int chars) {
    std::string out;
    for (int i = 0; i < chars; ++i) out += alphabet[Draw(alphabet.size())];
    return out;
}

// A fixed ASCII set, so the answer does not depend on the process locale. Multi-byte spaces such
// as the no-break space do not count.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Only narrows the view, so the result still points into the caller's text and must not outlive
// it. A text of nothing but spaces comes back empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Drops one leading "+" when a digit or point follows it (from_chars takes only "-").
std::string_view WithoutPlus(std::string_view text) {
    // A second sign keeps the plus in place, so from_chars rejects "+-5" instead of reading it as
    // -5. A lone "+" is also kept and fails to parse.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

// Shortest text that reads back as the same float ("12", "1.5").
std::string ShortFloat(float value) {
    char buffer[32];
    // The shortest form of a float fits well within 32 characters, so the error code is not
    // checked. to_chars writes no terminator; result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string GroupDigits(uint64_t magnitude) {
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in when the digits still to come form whole groups of three. For "1234567"
        // that is at i = 1 (6 left) and i = 4 (3 left), giving "1.234.567". The i > 0 test keeps
        // "123" from starting with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return out;
}

int64_t TruncateToInt64(double n) {
    if (std::isnan(n)) return 0;
    // Converting an out-of-range double to an integer is undefined, so both ends are clamped
    // first. This literal becomes 2^63 as a double, the first value that no longer fits, which is
    // why the test is >=.
    if (n >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (n <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(n);
}

// Negates in unsigned arithmetic, so the smallest int64_t gives 9223372036854775808 where a plain
// -n would overflow.
uint64_t Magnitude(int64_t n) { return n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n); }

// Round to nearest, halves to the even neighbour, clamped to int (NaN gives 0).
int RoundHalfEvenToInt(double value) {
    if (std::isnan(value)) return 0;
    // nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4. The limits are tested after rounding so that the
    // cast stays in range.
    const double rounded = std::nearbyint(value);
    if (rounded >= 2147483647.0) return std::numeric_limits<int>::max();
    if (rounded <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(rounded);
}

// Unicode letters and digits through the C.UTF-8 character classes; ASCII needs no locale.
bool IsLetterOrDigit(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Created once and kept for the rest of the run. It covers character classes only and leaves
    // the global locale untouched.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    // If the locale could not be created, every non-ASCII character counts as neither letter nor
    // digit, and ConvertToAlphanumeric drops it.
    return utf8 && iswalnum_l(wint_t(c), utf8);
}

}  // namespace

// Numbers and money.

std::string TextHelpers::GetMilliDots(int64_t n) { return (n < 0 ? "-" : "") + GroupDigits(Magnitude(n)); }
std::string TextHelpers::GetMilliDots(double n) { return GetMilliDots(TruncateToInt64(n)); }

std::string TextHelpers::GetDollars(int64_t n) {
    return (n < 0 ? "-$" : "$") + GroupDigits(Magnitude(n));
}
std::string TextHelpers::GetDollars(double n) { return GetDollars(TruncateToInt64(n)); }

std::string TextHelpers::GetPercentString(float f, bool includeSign) {
    const float hundredths = f * 100.0f;
    return std::to_string(RoundHalfEvenToInt(hundredths)) + (includeSign ? "%" : "");
}

float TextHelpers::Parse_Float(std::string_view txt, float default_) {
    // White space has to go first, because WithoutPlus only looks at the first character.
    const std::string_view text = WithoutPlus(Trim(txt));
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Parsing must consume the whole text, so "12px" gives the default. The finite test is needed
    // because from_chars accepts "inf" and "nan".
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return default_;
    return value;
}

int32_t TextHelpers::Parse_Int(std::string_view txt, int32_t default_) {
    const std::string_view text = WithoutPlus(Trim(txt));
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "1.5" stops at the point and "2147483648" is out of range; both give the default.
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) return default_;
    return value;
}

// The text "-1" gives the same result as a failure. Callers that must tell them apart need the
// overload with their own default.
int32_t TextHelpers::Parse_Int(std::string_view txt) { return Parse_Int(txt, -1); }

std::vector<std::string> TextHelpers::SplitString(std::string_view save, std::string_view separator) {
    // An empty separator matches at every position without moving `start`, so the loop below would
    // never end.
    if (separator.empty()) return {std::string(save)};
    std::vector<std::string> pieces;
    size_t start = 0;
    // Matches are taken from left to right and do not overlap: "a,,b" cut at "," gives "a", "" and
    // "b".
    for (size_t at; (at = save.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        pieces.emplace_back(save.substr(start, at - start));
    // The rest is added even when empty, so n separators always give n + 1 pieces: "a," gives "a"
    // and "", and an empty text gives one empty piece.
    pieces.emplace_back(save.substr(start));
    return pieces;
}

bool TextHelpers::TestChance(int chance, int chanceMax) {
    // With a chanceMax of 0 or less nothing is drawn and any positive chance succeeds. Otherwise a
    // chance of 25 in 100 succeeds for the draws 0 to 24, and a chance of at least chanceMax
    // always does.
    const int draw = chanceMax <= 0 ? 0 : int(Draw(size_t(chanceMax)));
    return draw < chance;
}

float TextHelpers::ConvertToPositiveFloat(float v) { return std::fabs(v); }
// Zero comes back as -0.0, which still compares equal to 0.
float TextHelpers::ConvertToNegativeFloat(float v) { return -std::fabs(v); }
int TextHelpers::boolToInt(bool value) { return value ? 1 : 0; }
bool TextHelpers::intToBool(int value) { return value != 0; }
bool TextHelpers::Toggle(bool& flag) { return flag = !flag; }

// Colour texts.

std::string TextHelpers::Dec_to_Hex(int value) {
    char buffer[16];
    // The unsigned cast makes -1 come out as "FFFFFFFF" instead of "-1". to_chars writes
    // lower-case digits, hence the loop below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, uint32_t(value), 16);
    std::string hex(buffer, result.ptr);
    for (char& c : hex) c = char(std::toupper(static_cast<unsigned char>(c)));
    return hex.size() < 2 ? "0" + hex : hex;
}

int TextHelpers::Hex_to_Dec(std::string_view hex) {
    std::string_view digits = hex;
    // A bare "0x" keeps its prefix and then fails at the "x". The prefix must be removed by hand
    // because from_chars does not accept one.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    uint32_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The length limit applies to leading zeros too, so nine digits fail whatever their value. A
    // minus sign fails as well, since the target is unsigned.
    if (digits.empty() || digits.size() > 8 || result.ec != std::errc{} || result.ptr != digits.data() + digits.size())
        throw ArgumentError("Could not read \"" + std::string(hex) + "\" as a hexadecimal number.", "hex");
    // Values from 80000000 up wrap to negative, so "FFFFFFFF" gives -1 and Dec_to_Hex turns it
    // back into the same text.
    return int(int32_t(value));
}

// 0.5 becomes 127.5, rounds to 128 and gives "80". Nothing is clamped: 1.5 gives the three digits
// "17E", so a channel must lie in 0..1 for the joined colour texts to keep two digits each.
std::string TextHelpers::Dec01_to_Hex(float v) { return Dec_to_Hex(RoundHalfEvenToInt(double(v * 255.0f))); }
float TextHelpers::Hex_to_Dec01(std::string_view hex) { return float(Hex_to_Dec(hex)) / 255.0f; }

std::string TextHelpers::GetStringFromColor(engine::Color colour) { return GetStringFromColor(colour.r, colour.g, colour.b); }
std::string TextHelpers::GetStringFromColor(float r, float g, float b) {
    return Dec01_to_Hex(r) + Dec01_to_Hex(g) + Dec01_to_Hex(b);
}
std::string TextHelpers::GetStringFromColorWithAlpha(engine::Color colour) {
    return GetStringFromColor(colour.r, colour.g, colour.b, colour.a);
}
std::string TextHelpers::GetStringFromColor(float r, float g, float b, float a) {
    return GetStringFromColor(r, g, b) + Dec01_to_Hex(a);
}
void TextHelpers::GetStringFromColor(engine::Color colour, std::string& r, std::string& g, std::string& b, std::string& a) {
    r = Dec01_to_Hex(colour.r);
    g = Dec01_to_Hex(colour.g);
    b = Dec01_to_Hex(colour.b);
    a = Dec01_to_Hex(colour.a);
}

engine::Color TextHelpers::GetColorFromString(std::string_view text) {
    if (text.size() < 6) throw ArgumentError("A colour text needs at least 6 characters (RRGGBB).", "text");
    const auto channel = [&](size_t at) {
        try {
            return Hex_to_Dec01(text.substr(at, 2));
        } catch (const ArgumentError& e) {
            // Rethrown under this method's own parameter name, since the caller never passed a
            // "hex" argument.
            throw ArgumentError(e.what(), "text");
        }
    };
    // "FF8000" gives 1, 128/255, 0 and alpha 1. A seventh character on its own is ignored, as is
    // anything after the eighth. A leading "#" fails in the first channel.
    return {channel(0), channel(2), channel(4), text.size() >= 8 ? channel(6) : 1.0f};
}

// Identifiers and names.

std::string TextHelpers::GetIdString() { return DrawFrom("0123456789abcdefghijklmnopqrstuvxywz", 8); }
// Nothing is compared with earlier results, so uniqueness rests on chance and grows with `chars`.
std::string TextHelpers::GetIdStringLong(int chars) {
    return DrawFrom("0123456789abcdefghijklmnopqrstuvxywzABCDEFGHIJKLMNOPQRSTUVXYWZ", chars);
}
std::string TextHelpers::GetRandomName(bool withSurname) {
    std::string name(FirstNames()[Draw(FirstNames().size())]);
    // The initial takes a second draw, so with a fixed seed `withSurname` also changes what later
    // random calls return.
    if (withSurname) name += " " + DrawFrom("ABCDEFGHIJKLMNOPQRSTUVXYWZ", 1) + ".";
    return name;
}
std::string TextHelpers::GetRandomCityName() { return std::string(CityNames()[Draw(CityNames().size())]); }
// Draw builds a new distribution for each call, so the generator is the only state to reset. The
// same seed can still give different draws with another standard library.
void TextHelpers::SeedRandom(uint32_t seed) { RandomSource().seed(seed); }

// Rich-text tags.

namespace {
// The text goes in unescaped, so tags already inside it stay active and the helpers can be nested:
// bold around italic gives "<b><i>x</i></b>".
std::string Wrap(std::string_view open, std::string_view text, std::string_view close) {
    std::string out;
    out.reserve(open.size() + text.size() + close.size());
    out.append(open).append(text).append(close);
    return out;
}
}  // namespace

std::string TextHelpers::RichColor(std::string_view text, std::string_view color) {
    // The temporary opening tag lives until the full expression ends, so the view that Wrap
    // receives stays valid.
    return Wrap("<color=" + std::string(color) + ">", text, "</color>");
}
std::string TextHelpers::RichSize(std::string_view text, float size) { return Wrap("<size=" + ShortFloat(size) + ">", text, "</size>"); }
std::string TextHelpers::RichBold(std::string_view text) { return Wrap("<b>", text, "</b>"); }
std::string TextHelpers::RichItalic(std::string_view text) { return Wrap("<i>", text, "</i>"); }
std::string TextHelpers::RichUnderline(std::string_view text) { return Wrap("<u>", text, "</u>"); }
std::string TextHelpers::RichStrikethrough(std::string_view text) { return Wrap("<s>", text, "</s>"); }
std::string TextHelpers::RichFont(std::string_view text, std::string_view font) {
    return Wrap("<font=" + std::string(font) + ">", text, "</font>");
}
std::string TextHelpers::RichAlign(std::string_view text, std::string_view align) {
    return Wrap("<align=" + std::string(align) + ">", text, "</align>");
}
std::string TextHelpers::RichGradient(std::string_view text, std::string_view color1, std::string_view color2) {
    return Wrap("<gradient=" + std::string(color1) + "," + std::string(color2) + ">", text, "</gradient>");
}
std::string TextHelpers::RichRotation(std::string_view text, float angle) {
    return Wrap("<rotate=" + ShortFloat(angle) + ">", text, "</rotate>");
}
std::string TextHelpers::RichSpace(std::string_view text, float space) {
    return Wrap("<space=" + ShortFloat(space) + ">", text, "</space>");
}

// String guards.

bool TextHelpers::IsNullOrEmpty(std::optional<std::string_view> value) { return !value || value->empty(); }
bool TextHelpers::IsNullOrWhiteSpace(std::optional<std::string_view> val) { return !val || Trim(*val).empty(); }
bool TextHelpers::IsBlank(std::optional<std::string_view> val) { return IsNullOrWhiteSpace(val); }
std::string TextHelpers::OrEmpty(std::optional<std::string_view> val) { return val ? std::string(*val) : std::string(); }

std::string TextHelpers::Shorten(std::string_view val, int maxLength) {
    if (maxLength < 0) throw ArgumentError("The length cannot be negative.", "maxLength");
    // The limit is compared with characters, not bytes: "äöü" takes six bytes but is returned
    // whole for a maxLength of 3.
    if (IsBlank(val) || CountCharacters(val) <= size_t(maxLength)) return std::string(val);
    return std::string(val.substr(0, ByteOffsetOfCharacter(val, size_t(maxLength))));
}

std::string TextHelpers::Slice(std::optional<std::string_view> val, int startIndex, int endIndex) {
    if (IsBlank(val)) throw ArgumentError("Value cannot be null or empty.", "val");
    // Held in 64 bits so that adding a negative endIndex or subtracting 1 cannot overflow an int.
    const int64_t length = int64_t(CountCharacters(*val));
    if (startIndex < 0 || startIndex > length - 1)
        throw ArgumentError("The start index must be within the text.", "startIndex");
    // For "hello", start 1 and end -1 give 5 - 1 = 4 and the result "ell".
    const int64_t end = endIndex < 0 ? length + endIndex : endIndex;
    // An end equal to the start is allowed and gives an empty text.
    if (end < 0 || end > length || end < startIndex)
        throw ArgumentError("The end index must be within the text and not before the start index.", "endIndex");
    // The checked positions count characters while substr counts bytes, so both are converted
    // first.
    const size_t from = ByteOffsetOfCharacter(*val, size_t(startIndex));
    const size_t to = ByteOffsetOfCharacter(*val, size_t(end));
    return std::string(val->substr(from, to - from));
}

std::string TextHelpers::ConvertToAlphanumeric(std::optional<std::string_view> input, bool allowPeriods) {
    if (IsNullOrEmpty(input)) return {};
    const std::string_view text = *input;
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        const Utf8Char c = NextUtf8Char(text, pos);
        const std::string_view bytes = text.substr(pos, c.bytes);
        // Advances before the filters, so that a `continue` moves on to the next character.
        pos += c.bytes;
        const bool isDigit = c.codePoint >= '0' && c.codePoint <= '9';
        const bool isPeriod = c.codePoint == '.';
        // Malformed bytes are dropped whatever their value. With periods allowed, "9.a b." loses
        // "9" and "." at the start, the space in the middle and the last period, leaving "ab".
        const bool keep = c.wellFormed && (c.codePoint == '_' || IsLetterOrDigit(c.codePoint) || (allowPeriods && isPeriod));
        if (!keep) continue;
        // The result starts with a letter or "_".
        if (out.empty() && (isDigit || isPeriod)) continue;
        out.append(bytes);
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

void TextHelpers::ExecuteWithCaller(const std::function<void()>& action, std::string_view callerName) {
    // Logged before the action runs, so the caller's name is recorded even when the action is
    // empty or throws.
    engine::Debug::Log("Action called from: " + std::string(callerName));
    if (action) action();
}

}  // namespace Tolvek::Extensions
