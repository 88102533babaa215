// Reads the server side of the simulated Remote Config: a template in the REST API's export format.
#include "sdk/firebase/remote_config/remote_config_template.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace sdk::firebase {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A decimal number with optional sign, fraction and exponent; no hex, infinity or NaN.
bool IsDecimalNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("+-0123456789.eE") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno != ERANGE;
}

// Adds the parameters of one "parameters" object; false with `error` set on the first bad field.
bool ReadParameters(const nlohmann::json& parameters, const std::string& where, const std::string& label,
                    RemoteConfigTemplate& out, std::map<std::string, bool>& seen, std::string& error) {
    if (!parameters.is_object()) {
        error = "Remote Config template '" + label + "': \"" + where + "\" is not an object";
        return false;
    }
    for (const auto& [key, parameter] : parameters.items()) {
        const std::string field = where + "." + key;
        auto fail = [&](const std::string& why) {
            error = "Remote Config template '" + label + "': " + field + why;
            return false;
        };
        if (key.empty()) return fail(" has an empty key");
        if (seen.count(key)) return fail(" is defined twice");
        seen[key] = true;
        if (!parameter.is_object()) return fail(" is not an object");

        std::string type = "STRING";
        if (parameter.contains("valueType")) {
            if (!parameter["valueType"].is_string()) return fail(".valueType is not a string");
            type = parameter["valueType"].get<std::string>();
            static const char* known[] = {"BOOLEAN", "NUMBER", "STRING", "JSON", "PARAMETER_VALUE_TYPE_UNSPECIFIED"};
            if (std::find(std::begin(known), std::end(known), type) == std::end(known))
                return fail(".valueType \"" + type + "\" is not BOOLEAN, NUMBER, STRING or JSON");
        }
        if (!parameter.contains("defaultValue")) continue;  // only conditional values: none apply here
        const auto& def = parameter["defaultValue"];
        if (!def.is_object()) return fail(".defaultValue is not an object");
        if (def.contains("useInAppDefault")) {
            if (!def["useInAppDefault"].is_boolean()) return fail(".defaultValue.useInAppDefault is not a bool");
            if (def["useInAppDefault"].get<bool>()) continue;
        }
        if (!def.contains("value")) return fail(".defaultValue has no \"value\"");
        if (!def["value"].is_string()) return fail(".defaultValue.value is not a string");
        std::string value = def["value"].get<std::string>();
        if (type == "BOOLEAN" && Lower(value) != "true" && Lower(value) != "false")
            return fail(".defaultValue.value \"" + value + "\" is not true or false");
        if (type == "NUMBER" && !IsDecimalNumber(value))
            return fail(".defaultValue.value \"" + value + "\" is not a number");
        out.values[key] = std::move(value);
    }
    return true;
}

}  // namespace

std::optional<RemoteConfigTemplate> ParseRemoteConfigTemplate(const std::string& json, const std::string& label, std::string& error) {
    nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        error = "Remote Config template '" + label + "': not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "Remote Config template '" + label + "': the top level is not an object";
        return std::nullopt;
    }
    if (!root.contains("parameters") && !root.contains("parameterGroups")) {
        error = "Remote Config template '" + label + "': no \"parameters\" object";
        return std::nullopt;
    }
    RemoteConfigTemplate out;
    std::map<std::string, bool> seen;
    if (root.contains("parameters") && !ReadParameters(root["parameters"], "parameters", label, out, seen, error))
        return std::nullopt;
    if (root.contains("parameterGroups")) {
        const auto& groups = root["parameterGroups"];
        if (!groups.is_object()) {
            error = "Remote Config template '" + label + "': \"parameterGroups\" is not an object";
            return std::nullopt;
        }
        for (const auto& [name, group] : groups.items()) {
            const std::string where = "parameterGroups." + name;
            if (!group.is_object() || !group.contains("parameters")) {
                error = "Remote Config template '" + label + "': " + where + " has no \"parameters\" object";
                return std::nullopt;
            }
            if (!ReadParameters(group["parameters"], where + ".parameters", label, out, seen, error)) return std::nullopt;
        }
    }
    return out;
}

std::optional<RemoteConfigTemplate> LoadRemoteConfigTemplate(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "Remote Config template '" + path + "': cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = "Remote Config template '" + path + "': cannot be read";
        return std::nullopt;
    }
    return ParseRemoteConfigTemplate(text.str(), path, error);
}

}  // namespace sdk::firebase
