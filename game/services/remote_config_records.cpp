// Loads and checks the remote-configuration records the game ships (content/remote_config_records.json).
#include "game/services/remote_config_records.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/application.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool IsNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("+-0123456789.eE") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno != ERANGE;
}

}  // namespace

const std::vector<std::string>& RemoteConfigLookupKeys() {
    static const std::vector<std::string> keys = {
        "ShowAdatptiveTopBanner_ADMOB",   "ShowAdatptiveTopBanner_MAX", "ShowTopLeftBanner_MAX",
        "ShowTopLeftBanner_ADMOB",        "ShowTopRightBanner_MAX",     "ShowTopRightBanner_ADMOB",
        "ShowBottomLeftMediumRect_MAX",   "ShowBottomLeftMediumRect_ADMOB", "ShowInterstitial_MAX",
        "ShowInterstitial_ADMOB",         "ShowReward_MAX",             "ShowReward_ADMOB",
        "CheckInternet",                  "ShowAppOpenAtStart_Max",     "ShowAppOpenAtResume_MAX",
        "ShowAppOpenAtStart_ADMOB",       "ShowAppOpenAtResume_ADMOB",  "ShowInterstitialInsteadofAppOpen_MAX",
    };
    return keys;
}

std::string DefaultRemoteConfigRecordsFile() {
    return (engine::Application::contentPath / "content" / "remote_config_records.json").string();
}

std::optional<std::vector<std::optional<remoteData>>> ParseRemoteConfigRecords(const std::string& json, const std::string& label,
                                                                               std::string& error) {
    auto fail = [&](const std::string& field, const std::string& why) {
        error = label + ": " + field + " " + why;
        return std::nullopt;
    };
    nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return fail("(file)", "is not valid JSON");
    if (!root.is_object() || !root.contains("records") || !root["records"].is_array())
        return fail("records", "is missing or not an array");
    const auto& list = root["records"];

    std::vector<std::optional<remoteData>> records;
    std::map<std::string, size_t> seen;  // normalised key -> index
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "records[" + std::to_string(i) + "]";
        const auto& item = list[i];
        if (!item.is_object()) return fail(at, "is not an object");
        for (const char* field : {"key", "type", "default"})
            if (!item.contains(field) || !item[field].is_string()) return fail(at + "." + field, "is missing or not a string");
        if (item.contains("value") && !item["value"].is_string()) return fail(at + ".value", "is not a string");

        remoteData record;
        record.key = item["key"].get<std::string>();
        if (record.key.empty()) return fail(at + ".key", "is empty");
        if (seen.count(Lower(record.key)))
            return fail(at + ".key", "\"" + record.key + "\" repeats records[" + std::to_string(seen[Lower(record.key)]) + "]");
        seen[Lower(record.key)] = i;

        const std::string type = item["type"].get<std::string>();
        if (type == "String") record.valueType = remoteData::Type::String;
        else if (type == "Number") record.valueType = remoteData::Type::Number;
        else if (type == "Bool") record.valueType = remoteData::Type::Bool;
        else return fail(at + ".type", "\"" + type + "\" is not String, Number or Bool");

        record.defaultvalue = item["default"].get<std::string>();
        if (record.valueType == remoteData::Type::Bool && record.defaultvalue != "True" && record.defaultvalue != "False")
            return fail(at + ".default", "\"" + record.defaultvalue + "\" is not True or False");
        if (record.valueType == remoteData::Type::Number && !IsNumber(record.defaultvalue))
            return fail(at + ".default", "\"" + record.defaultvalue + "\" is not a number");
        record.value = item.contains("value") ? item["value"].get<std::string>() : record.defaultvalue;
        records.push_back(std::move(record));
    }

    if (records.size() <= size_t(kCommercialIntervalRecord))
        return fail("records", "holds " + std::to_string(records.size()) + " records; the game reads index " +
                                   std::to_string(kCommercialIntervalRecord) + ", so it needs at least 20");
    for (int index : {kInterstitialCooldownRecord, kCommercialIntervalRecord})
        if (records[index]->valueType != remoteData::Type::Number)
            return fail("records[" + std::to_string(index) + "].type", "must be Number (read by position)");
    for (const std::string& key : RemoteConfigLookupKeys())
        if (!seen.count(Lower(key))) return fail("records", "has no record for the key \"" + key + "\"");
    return records;
}

std::optional<std::vector<std::optional<remoteData>>> LoadRemoteConfigRecords(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseRemoteConfigRecords(text.str(), path, error);
}
