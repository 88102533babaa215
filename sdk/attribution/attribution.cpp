// The simulated attribution SDK: impression records appended as JSON lines to the data folder.
#include "sdk/attribution/attribution.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/time.h"

namespace sdk::attribution {
namespace {

// Turns each ad impression into an ordered JSON record, keeps it in one process-wide journal and
// appends it as a line to a file when a data folder is set. TrackAdImpression puts the time in
// front of the fields from ToJson and stores the record before it tries the file, so a failed
// write loses nothing in memory. Simulation reads and clears the same journal, and so does the
// registered process reset.
struct Journal {
    std::vector<nlohmann::ordered_json> records;
    bool writeErrorReported = false;
};

Journal& journal() {
    static Journal instance;
    return instance;
}

}  // namespace

nlohmann::ordered_json ToJson(const ImpressionData& impression) {
    nlohmann::ordered_json record;
    record["ad_platform"] = impression.ad_platform;
    // An absent optional becomes an explicit null, so the key is still present in the record.
    record["mediation_platform"] = impression.mediation_platform ? nlohmann::ordered_json(*impression.mediation_platform) : nullptr;
    record["ad_appid"] = impression.ad_appid ? nlohmann::ordered_json(*impression.ad_appid) : nullptr;
    record["ad_id"] = impression.ad_id;
    record["ad_type"] = impression.ad_type;
    record["ad_ecpm"] = impression.ad_ecpm;
    record["currency_type"] = impression.currency_type;
    record["is_rendered"] = impression.is_rendered;
    // Made an object up front so that an impression without properties gives {} and not null. A
    // repeated property name keeps its first position but takes the later value.
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
    for (const auto& [name, value] : impression.customProperties)
        std::visit([&](const auto& v) { properties[name] = v; }, value);
    record["customProperties"] = properties;
    return record;
}

void Attribution::TrackAdImpression(const ImpressionData& impression) {
    nlohmann::ordered_json record;
    // Set before the other fields because ordered_json keeps insertion order, which puts the time
    // first in the line.
    record["time"] = engine::Time::realtimeSinceStartup;
    const nlohmann::ordered_json fields = ToJson(impression);
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
    Journal& j = journal();
    j.records.push_back(record);

    const auto& folder = engine::Application::persistentDataPath;
    if (folder.empty()) return;
    const auto path = folder / "attribution.jsonl";
    std::ofstream out(path, std::ios::app);
    out << record.dump() << '\n';
    out.flush();
    // A failed open and a failed write both leave the stream in a failed state, and the flush
    // above brings out buffered errors before this test.
    if (!out && !j.writeErrorReported) {
        j.writeErrorReported = true;
        engine::Debug::LogError("Attribution: could not append to " + path.string() + "; impressions are kept in memory only");
    }
}

const std::vector<nlohmann::ordered_json>& Simulation::Records() { return journal().records; }

// Also clears the flag for the write error, so a later failure is logged again. Lines already in
// the file stay.
void Simulation::Reset() { journal() = Journal{}; }

namespace {
// A new engine is a fresh device: the simulation starts over from its defaults.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("attribution", [] { Simulation::Reset(); });
}  // namespace

}  // namespace sdk::attribution
