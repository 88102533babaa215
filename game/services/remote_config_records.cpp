// Loads and checks the remote-configuration records the game ships (content/remote_config_records.json).
#include "game/services/remote_config_records.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "engine/application.h"
#include "engine/content/content_reader.h"

namespace {

// Content text becomes remote-configuration records through ReadRecords, which both public entry
// points share. Each record is checked on its own first, then the list as a whole: its length, the
// types of the two records read by position, and a record for each lookup key. A broken rule is
// reported through Fail at the field or list concerned. Keys are compared in lower case
// throughout.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool IsNumber(const std::string& text) {
    // The character filter keeps out forms strtod would accept, such as "inf", "nan", "0x10" or
    // leading blanks. The end check then refuses "1-2", where parsing stops after the 1, and
    // ERANGE refuses "1e999". errno is cleared first because strtod does not reset it on success.
    if (text.empty() || text.find_first_not_of("+-0123456789.eE") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno != ERANGE;
}

}  // namespace

// ReadRecords refuses content that lacks a record for one of these keys, so a key added here needs
// a record in the shipped file too.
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

namespace {

using Records = std::vector<std::optional<remoteData>>;

constexpr engine::ContentChoice<remoteData::Type> kTypes[] = {
    {"String", remoteData::Type::String}, {"Number", remoteData::Type::Number}, {"Bool", remoteData::Type::Bool}};

Records ReadRecords(const engine::ContentObject& root) {
    const engine::ContentArray list = root.Array("records");
    Records records;
    std::map<std::string, size_t> seen;  // key in lower case -> index: two keys differing only in case clash
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::ContentObject item = list[i].Object();
        remoteData record;
        // If records[3] is "CheckInternet" and records[7] is "checkinternet", the second fails
        // with a message naming records[3].
        record.key = item.String("key", {.allowEmpty = false});
        if (auto earlier = seen.find(Lower(record.key)); earlier != seen.end())
            item.Field("key").Fail("\"" + record.key + "\" repeats records[" + std::to_string(earlier->second) + "]");
        seen[Lower(record.key)] = i;

        record.valueType = item.Choice("type", kTypes);
        record.defaultvalue = item.String("default");
        // The comparison is exact, so "true" is refused; LoadManual_RemoteData writes the same two
        // spellings.
        if (record.valueType == remoteData::Type::Bool && record.defaultvalue != "True" && record.defaultvalue != "False")
            item.Field("default").Fail("\"" + record.defaultvalue + "\" is not True or False");
        if (record.valueType == remoteData::Type::Number && !IsNumber(record.defaultvalue))
            item.Field("default").Fail("\"" + record.defaultvalue + "\" is not a number");
        // Set before the optional field is read, so a record without its own "value" starts out
        // with its default.
        record.value = record.defaultvalue;
        item.OptionalString("value", record.value);
        records.push_back(std::move(record));
    }

    // This must come before the checks by position, which index the vector directly: 19 records
    // end at index 18 and fail, 20 pass. It relies on Fail not returning.
    if (records.size() <= size_t(kCommercialIntervalRecord))
        list.Fail("holds " + std::to_string(records.size()) + " records; the game reads index " +
                  std::to_string(kCommercialIntervalRecord) + ", so it needs at least 20");
    for (int index : {kInterstitialCooldownRecord, kCommercialIntervalRecord})
        if (records[size_t(index)]->valueType != remoteData::Type::Number)
            list[size_t(index)].Object().Field("type").Fail("must be Number (read by position)");
    for (const std::string& key : RemoteConfigLookupKeys())
        if (!seen.count(Lower(key))) list.Fail("has no record for the key \"" + key + "\"");
    return records;
}

}  // namespace

std::optional<std::vector<std::optional<remoteData>>> ParseRemoteConfigRecords(const std::string& json, const std::string& label,
                                                                               std::string& error) {
    return engine::ReadContentText<Records>(json, label, error, ReadRecords);
}

std::optional<std::vector<std::optional<remoteData>>> LoadRemoteConfigRecords(const std::string& path, std::string& error) {
    // Uses the same reader function as the text version, so a file and a string in memory meet
    // identical rules.
    return engine::ReadContentFile<Records>(path, error, ReadRecords);
}
