// Reads the server side of the simulated Remote Config: a template in the REST API's export format.
#include "sdk/firebase/remote_config/remote_config_template.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/content/content_reader.h"

namespace sdk::firebase {
namespace {

// Turns a Remote Config template into a flat map from key to value text. Loading reads the whole
// file into memory and hands it to the parser, which runs ReadTemplate on the JSON root. That
// collects the top-level parameters first and then those of the groups into one map, sharing one
// set of seen keys. Values are checked against their declared type but stay text.
std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a signed
    // char gives for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A decimal number with optional sign, fraction and exponent; no hex, infinity or NaN.
bool IsDecimalNumber(const std::string& text) {
    // strtod alone would also take leading spaces, "inf", "nan" and hex such as "0x10", so those
    // characters are ruled out first.
    if (text.empty() || text.find_first_not_of("+-0123456789.eE") != std::string::npos) return false;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    // "12e" fails because strtod stops at the "e"; "1e999" is read to its end but fails with
    // ERANGE.
    return end == text.c_str() + text.size() && errno != ERANGE;
}

enum class ValueType { Boolean, Number, String, Json, Unspecified };
constexpr engine::ContentChoice<ValueType> kValueTypes[] = {
    {"BOOLEAN", ValueType::Boolean}, {"NUMBER", ValueType::Number}, {"STRING", ValueType::String},
    {"JSON", ValueType::Json}, {"PARAMETER_VALUE_TYPE_UNSPECIFIED", ValueType::Unspecified}};

// Adds the parameters of one "parameters" object; a key seen before (here or in a group) is refused.
void ReadParameters(const engine::ContentObject& parameters, RemoteConfigTemplate& out, std::set<std::string>& seen) {
    for (const auto& [key, parameter] : parameters.Members()) {
        if (key.empty()) parameters.Fail("has an empty key");
        // The key is recorded before the skips below, so a parameter that hands out no value still
        // blocks a second one of the same name.
        if (!seen.insert(key).second) parameter.Fail("is defined twice");
        const engine::ContentObject fields = parameter.Object();
        ValueType type = ValueType::String;
        fields.OptionalChoice("valueType", type, kValueTypes);
        const auto def = fields.OptionalObject("defaultValue");
        if (!def) continue;  // only conditional values: none apply here
        bool inAppDefault = false;
        if (def->OptionalBool("useInAppDefault", inAppDefault) && inAppDefault) continue;
        const engine::ContentValue field = def->Field("value");
        std::string value = field.String();
        // Only the comparison uses lower case: "TRUE" passes and is stored as "TRUE".
        if (type == ValueType::Boolean && Lower(value) != "true" && Lower(value) != "false")
            field.Fail("\"" + value + "\" is not true or false");
        if (type == ValueType::Number && !IsDecimalNumber(value)) field.Fail("\"" + value + "\" is not a number");
        out.values[key] = std::move(value);
    }
}

RemoteConfigTemplate ReadTemplate(const engine::ContentObject& root) {
    if (!root.Has("parameters") && !root.Has("parameterGroups")) root.Fail("no \"parameters\" object");
    RemoteConfigTemplate out;
    std::set<std::string> seen;
    if (auto parameters = root.OptionalObject("parameters")) ReadParameters(*parameters, out, seen);
    // The group name does not become part of the key, so the same key in two groups counts as a
    // duplicate.
    if (auto groups = root.OptionalObject("parameterGroups"))
        for (const auto& [name, group] : groups->Members()) ReadParameters(group.Object().Object("parameters"), out, seen);
    return out;
}

// The label every error line starts with.
std::string Label(const std::string& file) { return "Remote Config template '" + file + "'"; }

}  // namespace

std::optional<RemoteConfigTemplate> ParseRemoteConfigTemplate(const std::string& json, const std::string& label, std::string& error) {
    return engine::ReadContentText<RemoteConfigTemplate>(json, Label(label), error, ReadTemplate);
}

std::optional<RemoteConfigTemplate> LoadRemoteConfigTemplate(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = Label(path) + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = Label(path) + ": cannot be read";
        return std::nullopt;
    }
    // The bare path is passed on because the parser applies Label itself.
    return ParseRemoteConfigTemplate(text.str(), path, error);
}

}  // namespace sdk::firebase
