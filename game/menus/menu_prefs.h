// Saved-state reads and coin arithmetic shared by the garage, profile, shop and daily reward.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A stored index of a scene list ("Flag", "Avatar", "CurrentVehicle", "Day"): the value when it is
// a valid index (0 .. count - 1), else `fallback` with one warning line naming the key and the
// value (once per key and value, since some readers run every frame). An old or damaged store
// then shows a sound default instead of reaching past the list.
// With count <= 0 there is no valid index and the fallback comes back without a line.
int ReadStoredIndex(std::string_view key, int count, int fallback = 0);

// Adds `amount` to the int under `key` (absent: 0) and stores the sum: read, add, write. The sum
// stays within an int's range (a balance near the limit stops there instead of wrapping round to
// a negative one). Returns the stored value.
int32_t AddToStoredInt(std::string_view key, int64_t amount);

// A decimal count without sign, as "LastRewarded" holds; nothing for any other text (empty,
// signs, spaces, letters, a number beyond 64 bits).
std::optional<uint64_t> ParseUnsigned(std::string_view text);
