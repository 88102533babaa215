// Typed arrays and values on top of the preference store: longs, bools, vectors, colours, arrays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "game/util/pref_array_codec.h"

namespace Tolvek::Extensions {

// Every operation works on engine::Prefs(). Arrays are one Base64 text per key (see
// pref_array_codec.h for the bytes); single values use the store's own ints and floats.
// Setters return false when the store refused the write (any exception is caught).
// Getters of a missing key return an empty array (or the given default) without a line; a
// damaged value logs "Corrupt preference file for <key>", a value of another array type logs
// "<key> is not a <type> array", and both return an empty array.
struct PrefArrays {
    static bool SetIntArray(std::string_view key, const std::vector<int32_t>& values);
    static bool SetFloatArray(std::string_view key, const std::vector<float>& values);
    static bool SetBoolArray(std::string_view key, const std::vector<bool>& values);
    // Fails with an error line and writes nothing when an entry is missing or longer than 255
    // UTF-16 units.
    static bool SetStringArray(std::string_view key, const std::vector<std::string>& values);
    static bool SetStringArray(std::string_view key, const std::vector<std::optional<std::string>>& values);
    static bool SetVector2Array(std::string_view key, const std::vector<engine::Vector2>& values);
    static bool SetVector3Array(std::string_view key, const std::vector<engine::Vector3>& values);
    static bool SetQuaternionArray(std::string_view key, const std::vector<engine::Quaternion>& values);
    static bool SetColorArray(std::string_view key, const std::vector<engine::Color>& values);

    static std::vector<int32_t> GetIntArray(std::string_view key);
    static std::vector<float> GetFloatArray(std::string_view key);
    static std::vector<bool> GetBoolArray(std::string_view key);
    static std::vector<std::string> GetStringArray(std::string_view key);
    static std::vector<engine::Vector2> GetVector2Array(std::string_view key);
    static std::vector<engine::Vector3> GetVector3Array(std::string_view key);
    static std::vector<engine::Quaternion> GetQuaternionArray(std::string_view key);
    static std::vector<engine::Color> GetColorArray(std::string_view key);

    // A missing key gives `defaultSize` copies of `defaultValue`; a present one reads as above.
    static std::vector<int32_t> GetIntArray(std::string_view key, int32_t defaultValue, int defaultSize);
    static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, int defaultSize);
    static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);
    static std::vector<std::string> GetStringArray(std::string_view key, const std::string& defaultValue, int defaultSize);
    static std::vector<engine::Vector2> GetVector2Array(std::string_view key, engine::Vector2 defaultValue, int defaultSize);
    static std::vector<engine::Vector3> GetVector3Array(std::string_view key, engine::Vector3 defaultValue, int defaultSize);
    static std::vector<engine::Quaternion> GetQuaternionArray(std::string_view key, engine::Quaternion defaultValue, int defaultSize);
    static std::vector<engine::Color> GetColorArray(std::string_view key, engine::Color defaultValue, int defaultSize);

    // key + decimal id, as the store's int / float.
    static bool SetIntByID(std::string_view key, int32_t value, int id);
    static int32_t GetIntByID(std::string_view key, int id);
    static bool SetFloatByID(std::string_view key, float value, int id);
    static float GetFloatByID(std::string_view key, int id);

    // Stored as int 1 / 0; reads true exactly when the stored int is 1.
    static bool SetBool(std::string_view name, bool value);
    static bool GetBool(std::string_view name);
    static bool GetBool(std::string_view name, bool defaultValue);

    // Two ints: key + "_lowBits" (low 32 bits) and key + "_highBits" (high 32 bits).
    static bool SetLong(std::string_view key, int64_t value);
    static int64_t GetLong(std::string_view key);
    static int64_t GetLong(std::string_view key, int64_t defaultValue);

    // A Float array (tag 0) of 2, 3, 4 or 4 elements. A stored array with fewer elements reads
    // as the zero vector, the identity rotation or the colour (0, 0, 0, 0); the forms with a
    // default return it when the key is missing.
    static bool SetVector2(std::string_view key, engine::Vector2 value);
    static bool SetVector3(std::string_view key, engine::Vector3 value);
    static bool SetQuaternion(std::string_view key, engine::Quaternion value);
    static bool SetColor(std::string_view key, engine::Color value);
    static engine::Vector2 GetVector2(std::string_view key);
    static engine::Vector3 GetVector3(std::string_view key);
    static engine::Quaternion GetQuaternion(std::string_view key);
    static engine::Color GetColor(std::string_view key);
    static engine::Vector2 GetVector2(std::string_view key, engine::Vector2 defaultValue);
    static engine::Vector3 GetVector3(std::string_view key, engine::Vector3 defaultValue);
    static engine::Quaternion GetQuaternion(std::string_view key, engine::Quaternion defaultValue);
    static engine::Color GetColor(std::string_view key, engine::Color defaultValue);

    // Diagnostic: logs "<key> is a <type> array" when the stored text decodes to at least a tag.
    static void ShowArrayType(std::string_view key);
};

}  // namespace Tolvek::Extensions
