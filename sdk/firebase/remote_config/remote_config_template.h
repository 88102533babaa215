// Reads the server side of the simulated Remote Config: a template in the REST API's export format.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace sdk::firebase {

// What the server hands a client: key -> value text. Parameters whose default is "use the in-app
// default" (or that have no default value) are not handed out.
struct RemoteConfigTemplate {
    std::map<std::string, std::string> values;
};

// Parses `json` (the text of `label`). Accepted shape:
//   { "parameters": { KEY: { "defaultValue": { "value": TEXT } | { "useInAppDefault": true },
//                            "valueType": "BOOLEAN" | "NUMBER" | "STRING" | "JSON", ... } },
//     "parameterGroups": { GROUP: { "parameters": { ... } } }, "conditions": [...], "version": {...} }
// Conditional values are not evaluated (the simulated device matches no condition). A value that
// does not fit its declared type is refused, as the service refuses to publish it. On failure
// returns nothing and sets `error` to one line naming the label and the field.
std::optional<RemoteConfigTemplate> ParseRemoteConfigTemplate(const std::string& json, const std::string& label, std::string& error);

// Reads and parses a template file; a file that cannot be read is an error naming it.
std::optional<RemoteConfigTemplate> LoadRemoteConfigTemplate(const std::string& path, std::string& error);

}  // namespace sdk::firebase
