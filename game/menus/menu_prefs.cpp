// Saved-state reads and coin arithmetic shared by the menu controllers.
#include "game/menus/menu_prefs.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <string>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"

namespace {

// The bad value last reported per key, so a reader that runs every frame logs a value once.
std::map<std::string, int32_t, std::less<>>& reportedBadIndices() {
    // One value is kept per key, so a key that changes from 7 to 9 and back to 7, all out of
    // range, is reported three times.
    static std::map<std::string, int32_t, std::less<>> reported;
    return reported;
}
[[maybe_unused]] const bool kReportedReset = engine::RegisterProcessReset("menus.stored_index", [] { reportedBadIndices().clear(); });

}  // namespace

int ReadStoredIndex(std::string_view key, int count, int fallback) {
    engine::PrefStore& prefs = engine::Prefs();
    // The fallback also stands in for an absent key and then passes through the range test. With
    // count 3 and fallback -1, an absent key therefore logs a warning and returns -1.
    const int32_t value = prefs.readInt(key, fallback);
    if (count <= 0) return fallback;
    if (value >= 0 && value < count) return value;
    auto& reported = reportedBadIndices();
    // The map's std::less<> lets a string_view be looked up directly, so a repeated bad value
    // builds no string on each frame.
    if (auto it = reported.find(key); it != reported.end() && it->second == value) return fallback;
    reported[std::string(key)] = value;
    engine::Debug::LogWarning("\"" + std::string(key) + "\" holds " + std::to_string(value) + ", not an index below " +
                              std::to_string(count) + "; using " + std::to_string(fallback));
    return fallback;
}

int32_t AddToStoredInt(std::string_view key, int64_t amount) {
    engine::PrefStore& prefs = engine::Prefs();
    // Summed in 64 bits so that the clamp sees the true total: 2147483000 + 1000 gives 2147484000,
    // which is stored as 2147483647.
    const int64_t sum = int64_t(prefs.readInt(key, 0)) + amount;
    const auto stored = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    prefs.writeInt(key, stored);
    return stored;
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    // Requires a leading digit, which turns away signs and spaces before parsing.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first non-digit, so "12a" yields 12 with end short of the text and is
    // refused. 18446744073709551616, one past the 64-bit limit, sets the error instead.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
