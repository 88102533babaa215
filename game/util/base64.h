// Standard Base64 (RFC 4648 alphabet, "=" padding), strict on decoding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tolvek::Extensions {

std::string Base64Encode(std::span<const uint8_t> bytes);

// The bytes of `text`, or nothing when it is not canonical-length Base64: a length that is not a
// multiple of 4, a character outside the alphabet, or "=" anywhere but the last one or two places.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace Tolvek::Extensions
