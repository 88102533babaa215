// The ad-revenue attribution SDK: one call that records a paid ad impression.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sdk::attribution {

using PropertyValue = std::variant<std::string, int64_t, double, bool>;

// One paid impression, fields in the order the record is written.
struct ImpressionData {
    std::string ad_platform;                        // "ADMOB", or MAX's network name
    std::optional<std::string> mediation_platform;  // "max"; none for AdMob
    std::optional<std::string> ad_appid;
    std::string ad_id;                              // the ad-unit id
    int ad_type = 0;                                // rewarded 1, app-open 2, interstitial 3, banner 5, MRec 6
    double ad_ecpm = 0.0;                           // revenue per thousand impressions, US dollars
    std::string currency_type = "USD";
    bool is_rendered = true;
    std::vector<std::pair<std::string, PropertyValue>> customProperties;  // in the order given
};

class Attribution {
public:
    // Appends the record as one JSON line to "attribution.jsonl" in the data folder
    // (engine::Application::persistentDataPath; none set: kept in memory only). A file that cannot
    // be written is reported once per run with an error line; the record is still kept.
    static void TrackAdImpression(const ImpressionData& impression);
};

struct Simulation {
    // The records tracked since Reset, as written (JSON objects with the fields above, plus
    // "time", seconds of real time since start-up).
    static const std::vector<nlohmann::ordered_json>& Records();
    static void Reset();
};

// The record as it is written to the file.
nlohmann::ordered_json ToJson(const ImpressionData& impression);

}  // namespace sdk::attribution
