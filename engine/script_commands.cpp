// The registry of play-script command groups.
#include "engine/script_commands.h"

#include <map>

namespace engine {
namespace {

// Keeps each command group's handler and usage line in one process-wide map, which Register fills
// and Find and Usage read.
struct Group {
    ScriptCommandGroup handler;
    std::string usage;
};

std::map<std::string, Group>& groups() {
    static std::map<std::string, Group> entries;
    return entries;
}

}  // namespace

void ScriptCommands::Register(const std::string& group, ScriptCommandGroup handler, std::string usage) {
    // Registering a name again replaces both its handler and its usage line.
    groups()[group] = Group{std::move(handler), std::move(usage)};
}

const ScriptCommandGroup* ScriptCommands::Find(const std::string& group) {
    auto it = groups().find(group);
    // Map nodes stay put, so registering other groups leaves this pointer valid.
    return it == groups().end() ? nullptr : &it->second.handler;
}

std::vector<std::string> ScriptCommands::Usage() {
    std::vector<std::string> lines;
    for (auto& [name, group] : groups()) lines.push_back(group.usage);
    return lines;
}

}  // namespace engine
