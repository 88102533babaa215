// The saved-state key names and the helpers that build patterned keys.
#include "game/core/pref_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds saved-state keys from a prefix or item and a number, and compares each with its full
// literal text, since a changed spelling would no longer find values saved under the old one.
TEST(PrefKeys, PatternedKeysAreBuiltWithNothingBetweenTheParts) {
    struct Case {
        std::string built;
        const char* expected;
    };
    // ClaimDay with 6 and 12 shows that numbers are not padded to a fixed width.
    const Case cases[] = {
        {PrefKeys::Indexed(PrefKeys::WeatherModePrefix, 2), "WeatherMode2"},
        {PrefKeys::Indexed(PrefKeys::AnimalRewardedLevelPrefix, 4), "AnimalRewardedLevel4"},
        {PrefKeys::Indexed(PrefKeys::CargoRewardedLevelPrefix, 0), "CargoRewardedLevel0"},
        {PrefKeys::Indexed(PrefKeys::UnlockedCarPrefix, 0), "UnlockedCar0"},
        {PrefKeys::Indexed(PrefKeys::ClaimDay, 6), "ClaimDay6"},
        {PrefKeys::Indexed(PrefKeys::ClaimDay, 12), "ClaimDay12"},
        {PrefKeys::CarTryOnce(3), "Car_3_TryOnce"},
        {PrefKeys::CarTryOnce(10), "Car_10_TryOnce"},
        {PrefKeys::Unlocked(PrefKeys::RemoveAdItemId), "RemoveAd_Unlocked"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace
