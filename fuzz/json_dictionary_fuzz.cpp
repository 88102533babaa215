// Fuzzes the JSON dictionary reader and the JSON value read from the preference store.
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/util/file_persistence.h"

using namespace Tolvek::Extensions;

namespace {

struct Truck {
    std::string name;
    int price = 0;
    bool operator==(const Truck&) const = default;
    bool operator<(const Truck& o) const { return name < o.name; }
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Truck, name, price)

// The documented failures are JSON errors and a missing value; anything else is a fault.
template <class Key, class Value>
void Load(std::string_view text) {
    try {
        const auto dictionary = FilePersistence::LoadDictionaryJson<Key, Value>(text);
        const auto again = FilePersistence::LoadDictionaryJson<Key, Value>(FilePersistence::SaveDictionaryJson(dictionary));
        fuzz::Require(again == dictionary);
    } catch (const nlohmann::json::exception&) {
    } catch (const std::out_of_range&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PrefStore& store = fuzz::FreshStore();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Load<std::string, int>(text);
    Load<int, std::string>(text);
    Load<std::string, Truck>(text);
    Load<std::string, std::vector<double>>(text);

    store.writeString("k", text);
    try {
        FilePersistence::GetJsonFromPrefs<Truck>(store, "k");
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
