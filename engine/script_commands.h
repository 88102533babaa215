// Play-script command groups that layers above the engine add (`ads ...`, `remote ...`).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A group handles the lines whose first word is its name. `words` holds every word of the line
// after the group name. It fills `reply` with what the line reports (the driver adds "ok" and
// "line") and returns an empty string on success, or the error that stops the run (exit code 2),
// naming the word that was wrong.
using ScriptCommandGroup = std::function<std::string(const std::vector<std::string>& words, nlohmann::json& reply)>;

class ScriptCommands {
public:
    static void Register(const std::string& group, ScriptCommandGroup handler, std::string usage);
    static const ScriptCommandGroup* Find(const std::string& group);
    // One usage line per group, for --help.
    static std::vector<std::string> Usage();
};

}  // namespace engine
