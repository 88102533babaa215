// Number reading and formatting of the placement layer: remote whole numbers and filler percentages.
#pragma once

#include <optional>
#include <string>

namespace Tolvek::Advertisement {

// A whole number in the text, as the remote records hold it ("45"), with surrounding white space
// and a leading sign allowed. Nothing for "45.5", "default", an empty text or a value outside int.
std::optional<int> ParseWholeNumber(const std::string& text);

// A filler bar's text for progress 0..1: the percentage rounded to the nearest whole number, halves
// to the even neighbour (0.125 reads "12%", 0.135 reads "14%").
std::string ProgressPercentText(float progress);

}  // namespace Tolvek::Advertisement
