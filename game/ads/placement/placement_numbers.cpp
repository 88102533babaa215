// Number reading and formatting of the placement layer.
#include "game/ads/placement/placement_numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace Tolvek::Advertisement {

std::optional<int> ParseWholeNumber(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin < end && text[begin] == '+') {  // from_chars takes '-' but not '+'
        ++begin;
        if (begin < end && text[begin] == '-') return std::nullopt;
    }
    if (begin == end) return std::nullopt;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    auto [stop, error] = std::from_chars(first, last, value);
    if (error != std::errc() || stop != last) return std::nullopt;
    return value;
}

std::string ProgressPercentText(float progress) {
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const float percent = std::nearbyint(progress * 100.0f);
    return std::to_string(static_cast<int>(percent)) + "%";
}

}  // namespace Tolvek::Advertisement
