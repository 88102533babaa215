// The saved-state keys the game reads and writes, and helpers that build the patterned ones.
#pragma once

#include <string>
#include <string_view>

namespace PrefKeys {

// --- level run and progress ---------------------------------------------------------------------
inline constexpr std::string_view SelectedMode = "SelectedMode";
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view CurrentVehicle = "CurrentVehicle";
inline constexpr std::string_view AnimalUnlockedLevel = "AnimalUnlockedLevel";
inline constexpr std::string_view CargoUnlockedLevel = "CargoUnlockedLevel";
// Followed by the zero-based level index: "AnimalRewardedLevel4".
inline constexpr std::string_view AnimalRewardedLevelPrefix = "AnimalRewardedLevel";
inline constexpr std::string_view CargoRewardedLevelPrefix = "CargoRewardedLevel";
inline constexpr std::string_view CoinsData = "CoinsData";
// Followed by the weather number, counting from 1: "WeatherMode1" sun, 2 lightning storm, 3 rain.
inline constexpr std::string_view WeatherModePrefix = "WeatherMode";
inline constexpr std::string_view CurrentWeather = "CurrentWeather";
inline constexpr std::string_view Controls = "Controls";
inline constexpr std::string_view QualitySetting = "QualitySetting";
inline constexpr std::string_view Music = "Music";

// --- garage and profile -------------------------------------------------------------------------
// Followed by the zero-based truck index: "UnlockedCar0".
inline constexpr std::string_view UnlockedCarPrefix = "UnlockedCar";
// {0} is the zero-based truck index: "Car_3_TryOnce".
inline constexpr std::string_view CarTryOnceFormat = "Car_{0}_TryOnce";
inline constexpr std::string_view PlayerProfile = "PlayerProfile";
inline constexpr std::string_view Name = "Name";
inline constexpr std::string_view UserName = "UserName";
inline constexpr std::string_view UserAge = "UserAge";
inline constexpr std::string_view Gender = "Gender";
inline constexpr std::string_view Flag = "Flag";
inline constexpr std::string_view Avatar = "Avatar";
inline constexpr std::string_view SetAge1stTime = "SetAge1stTime";
inline constexpr std::string_view SetGender1stTime = "SetGender1stTime";
inline constexpr std::string_view Avatar1stTime = "Avatar1stTime";
inline constexpr std::string_view Rateus = "Rateus";

// --- shop and daily reward ----------------------------------------------------------------------
// A shop item's id (scene data) is itself the key of its remaining-ads counter; followed by this
// suffix it is the key of its unlocked flag.
inline constexpr std::string_view UnlockedSuffix = "_Unlocked";
// The shop item whose unlocked flag the main menu also reads.
inline constexpr std::string_view RemoveAdItemId = "RemoveAd";
inline constexpr std::string_view AdsRemovedInit = "AdsRemovedInit";
inline constexpr std::string_view Day = "Day";
// Alone: the offset added to "Day" by a rewarded claim; followed by 0 to 6: that day's claimed flag.
inline constexpr std::string_view ClaimDay = "ClaimDay";
inline constexpr std::string_view LastRewarded = "LastRewarded";
// The daily reward's coin key unless the scene sets another.
inline constexpr std::string_view TotalCoins = "TotalCoins";

// --- ads, consent and messaging -----------------------------------------------------------------
inline constexpr std::string_view AdsRemoved = "AdsRemoved";
inline constexpr std::string_view AdsRemovedAll = "AdsRemovedAll";
inline constexpr std::string_view UserCountry = "UserCountry";
inline constexpr std::string_view GadHasConsentForCookies = "gad_has_consent_for_cookies";
inline constexpr std::string_view HasRequestedNotificationPermission = "HasRequestedNotificationPermission";

// --- building patterned keys --------------------------------------------------------------------

// Prefix followed by the decimal index with nothing between: ("WeatherMode", 2) -> "WeatherMode2".
inline std::string Indexed(std::string_view prefix, int index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

// Replaces the format's "{0}" with the decimal value: ("Car_{0}_TryOnce", 3) -> "Car_3_TryOnce".
inline std::string Formatted(std::string_view format, int value) {
    constexpr std::string_view placeholder = "{0}";
    std::string key(format);
    if (const size_t at = key.find(placeholder); at != std::string::npos) {
        key.replace(at, placeholder.size(), std::to_string(value));
    }
    return key;
}

inline std::string CarTryOnce(int truckIndex) { return Formatted(CarTryOnceFormat, truckIndex); }

// A shop item's unlocked flag: ("RemoveAd") -> "RemoveAd_Unlocked".
inline std::string Unlocked(std::string_view itemId) {
    std::string key(itemId);
    key += UnlockedSuffix;
    return key;
}

}  // namespace PrefKeys
