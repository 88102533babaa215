// Whole-value save and load to binary files, dictionaries as JSON, and JSON values in the store.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "game/util/binary_serializer.h"

namespace Tolvek::Extensions {

// A dictionary in JSON form: each key and each value is itself a JSON text, at the same index.
struct JsonDictionary {
    std::vector<std::string> keyList;
    std::vector<std::string> valueList;
};
// {"keyList": [...], "valueList": [...]}. A missing list reads as empty, as the JSON reader of
// objects with public fields leaves a missing field at its default; a list of another type throws.
void to_json(nlohmann::json& j, const JsonDictionary& d);
void from_json(const nlohmann::json& j, JsonDictionary& d);

namespace file_detail {
// Writes `bytes` to a temporary file beside `path`, syncs it and renames it over `path`, so a
// failed save leaves the earlier file whole. The error text on failure.
std::optional<std::string> WriteFileReplacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// The whole file, or the error text (missing file, unreadable, larger than kMaxBinaryFileBytes).
struct FileBytes {
    std::vector<uint8_t> bytes;
    std::optional<std::string> error;
};
FileBytes ReadWholeFile(const std::filesystem::path& path);
inline constexpr uintmax_t kMaxBinaryFileBytes = uintmax_t(1) << 30;  // 1 GiB: no save is near this
}  // namespace file_detail

struct FilePersistence {
    // Writes `data` to `filePath` (see binary_serializer.h for the layout), creating or
    // replacing the file. On failure logs "Error saving data to <path>: <reason>" and returns
    // false; nothing is thrown. The folder must exist.
    template <class T>
    static bool SaveAsBinary(const T& data, const std::filesystem::path& filePath) {
        try {
            if (auto error = file_detail::WriteFileReplacing(filePath, EncodeBinary(data))) {
                engine::Debug::LogError("Error saving data to " + filePath.string() + ": " + *error);
                return false;
            }
            return true;
        } catch (const std::exception& e) {
            engine::Debug::LogError("Error saving data to " + filePath.string() + ": " + e.what());
            return false;
        }
    }

    // The value stored in `filePath`. A missing or unreadable file, damaged bytes or a file of
    // another type log "Error loading data from <path>: <reason>" and give T{} (zero, false, empty).
    template <class T>
    static T LoadFromBinary(const std::filesystem::path& filePath) {
        try {
            file_detail::FileBytes file = file_detail::ReadWholeFile(filePath);
            if (file.error) {
                engine::Debug::LogError("Error loading data from " + filePath.string() + ": " + *file.error);
                return T{};
            }
            return DecodeBinary<T>(file.bytes);
        } catch (const std::exception& e) {
            engine::Debug::LogError("Error loading data from " + filePath.string() + ": " + e.what());
            return T{};
        }
    }

    // The JSON text of a JsonDictionary holding every pair in the dictionary's own order. Keys
    // and values are turned into JSON through nlohmann::json (to_json for the game's structs).
    template <class Dictionary>
    static std::string SaveDictionaryJson(const Dictionary& dictionary) {
        JsonDictionary wrapper;
        for (const auto& [key, value] : dictionary) {
            wrapper.keyList.push_back(nlohmann::json(key).dump());
            wrapper.valueList.push_back(nlohmann::json(value).dump());
        }
        return nlohmann::json(wrapper).dump();
    }

    // The dictionary of a JsonDictionary text; a later equal key replaces an earlier one.
    // Errors surface to the caller: nlohmann::json::exception for text that is not JSON or holds
    // other types, std::out_of_range when there are fewer values than keys.
    template <class Key, class Value, class Dictionary = std::map<Key, Value>>
    static Dictionary LoadDictionaryJson(std::string_view saveJson) {
        const JsonDictionary wrapper = nlohmann::json::parse(saveJson).get<JsonDictionary>();
        Dictionary dictionary;
        for (size_t i = 0; i < wrapper.keyList.size(); ++i) {
            if (i >= wrapper.valueList.size())
                throw std::out_of_range("The saved dictionary has no value for key " + std::to_string(i) + " (" +
                                        wrapper.keyList[i] + ")");
            Key key = nlohmann::json::parse(wrapper.keyList[i]).get<Key>();
            Value value = nlohmann::json::parse(wrapper.valueList[i]).get<Value>();
            dictionary.insert_or_assign(std::move(key), std::move(value));
        }
        return dictionary;
    }

    // The string stored under `key` in `prefs`, parsed as JSON into T. A missing key reads as ""
    // and fails like any other bad text: nlohmann::json::exception surfaces to the caller.
    template <class T>
    static T GetJsonFromPrefs(const engine::PrefStore& prefs, std::string_view key) {
        return nlohmann::json::parse(prefs.readString(key)).get<T>();
    }
};

}  // namespace Tolvek::Extensions
