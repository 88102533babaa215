// Text, number and name helpers: money and percent texts, hex colours, safe parsing, random ids
// and placeholder names, rich-text tags, string guards.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace Tolvek::Extensions {

// A bad argument to a text helper; `paramName()` names the argument ("val", "startIndex", ...).
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& paramName() const { return paramName_; }

private:
    std::string paramName_;
};

// Texts are UTF-8. "Characters" below are code points (a malformed byte counts as one), so no
// helper ever cuts a character in half. An absent text is std::nullopt.
struct TextHelpers {
    // Numbers and money.
    // Digits with "." between groups of three from the right (1234567 -> "1.234.567"). A negative
    // number keeps its sign in front of the grouped digits ("-1.000"). A float is truncated first.
    static std::string GetMilliDots(int64_t n);
    static std::string GetMilliDots(double n);
    template <std::integral Int>
    static std::string GetMilliDots(Int n) {
        return GetMilliDots(int64_t(n));
    }
    // "$1.000" for n >= 0, "-$2.500" below 0. A float is truncated first.
    static std::string GetDollars(int64_t n);
    static std::string GetDollars(double n);
    template <std::integral Int>
    static std::string GetDollars(Int n) {
        return GetDollars(int64_t(n));
    }
    // f × 100 rounded to the nearest whole number, halves to even (0.125 -> "12%"). Values past the
    // 32-bit range clamp to it; NaN gives 0.
    static std::string GetPercentString(float f, bool includeSign);
    // Decimal text with optional white space around and an optional sign; anything else (and a
    // value out of range, or not finite) gives the default.
    static float Parse_Float(std::string_view txt, float default_);
    static int32_t Parse_Int(std::string_view txt, int32_t default_);
    static int32_t Parse_Int(std::string_view txt);  // -1 when it does not parse
    // Cut at every occurrence of `separator`, empty pieces kept. An empty separator cuts nothing.
    static std::vector<std::string> SplitString(std::string_view save, std::string_view separator);
    // True when a uniform whole number from 0 to chanceMax − 1 is below `chance` (0 when chanceMax <= 0).
    static bool TestChance(int chance, int chanceMax);
    static float ConvertToPositiveFloat(float v);
    static float ConvertToNegativeFloat(float v);
    static int boolToInt(bool value);
    static bool intToBool(int value);
    static bool Toggle(bool& flag);  // flips it; returns the new value

    // Colour texts; channels are floats 0..1.
    // Upper-case hex with at least two digits (10 -> "0A"); a negative value shows its 32-bit
    // two's complement.
    static std::string Dec_to_Hex(int value);
    // Base-16 parse of up to 8 digits, optional "0x"; throws ArgumentError ("hex") otherwise.
    static int Hex_to_Dec(std::string_view hex);
    static std::string Dec01_to_Hex(float v);  // v × 255 rounded, halves to even
    static float Hex_to_Dec01(std::string_view hex);
    static std::string GetStringFromColor(engine::Color colour);  // RRGGBB
    static std::string GetStringFromColor(float r, float g, float b);
    static std::string GetStringFromColorWithAlpha(engine::Color colour);  // RRGGBBAA
    static std::string GetStringFromColor(float r, float g, float b, float a);
    static void GetStringFromColor(engine::Color colour, std::string& r, std::string& g, std::string& b, std::string& a);
    // RRGGBB or RRGGBBAA (alpha 1 when the text is shorter than 8); throws ArgumentError ("text")
    // for a text shorter than 6 characters or a channel that is not hex.
    static engine::Color GetColorFromString(std::string_view text);

    // Identifiers and placeholder names, from the helpers' random source.
    static std::string GetIdString();                   // 8 of "0123456789abcdefghijklmnopqrstuvxywz"
    static std::string GetIdStringLong(int chars = 10);  // of the 62 letters and digits
    static std::string GetRandomName(bool withSurname);  // "Tim" or "Tim K."
    static std::string GetRandomCityName();
    static const std::vector<std::string_view>& FirstNames();  // 77 names
    static const std::vector<std::string_view>& CityNames();   // 126 places
    // Makes the draws repeatable (tests); the source is seeded from the system otherwise.
    static void SeedRandom(uint32_t seed);

    // Rich-text tags of the UI text renderer. Numbers are written in their shortest form ("12", "1.5").
    static std::string RichColor(std::string_view text, std::string_view color);
    static std::string RichSize(std::string_view text, float size);
    static std::string RichBold(std::string_view text);
    static std::string RichItalic(std::string_view text);
    static std::string RichUnderline(std::string_view text);
    static std::string RichStrikethrough(std::string_view text);
    static std::string RichFont(std::string_view text, std::string_view font);
    static std::string RichAlign(std::string_view text, std::string_view align);
    static std::string RichGradient(std::string_view text, std::string_view color1, std::string_view color2);
    static std::string RichRotation(std::string_view text, float angle);
    static std::string RichSpace(std::string_view text, float space);

    // String guards.
    static bool IsNullOrEmpty(std::optional<std::string_view> value);
    static bool IsNullOrWhiteSpace(std::optional<std::string_view> val);
    static bool IsBlank(std::optional<std::string_view> val);  // absent, empty or only white space
    static std::string OrEmpty(std::optional<std::string_view> val);
    // Blank texts and texts of at most maxLength characters unchanged, else the first maxLength.
    static std::string Shorten(std::string_view val, int maxLength);
    // Characters [startIndex, endIndex); a negative endIndex counts from the end. Throws
    // ArgumentError for a blank text ("val"), a start outside the text ("startIndex"), or an end
    // below 0, past the end or before the start ("endIndex").
    static std::string Slice(std::optional<std::string_view> val, int startIndex, int endIndex);
    // Letters, digits and "_" (and "." when allowed), starting with a letter or "_", without
    // trailing "."; letters and digits in the Unicode sense.
    static std::string ConvertToAlphanumeric(std::optional<std::string_view> input, bool allowPeriods);
    // Logs "Action called from: <callerName>", then runs `action`. Without a name, the calling
    // function's name is filled in where the call is written.
    static void ExecuteWithCaller(const std::function<void()>& action, std::string_view callerName = __builtin_FUNCTION());
};

}  // namespace Tolvek::Extensions
