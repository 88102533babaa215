// The play-script command table.
#include "app/script_commands.h"

// Keeps commands in a sorted map keyed by name, where a two-word name is one key with a single
// space inside, so that Find can rebuild it from the first two words of a line.
void CommandTable::Add(std::string name, std::string usage, CommandHandler handler) {
    std::string key = name;
    commands_[key] = Command{std::move(name), std::move(usage), std::move(handler)};
}

const CommandTable::Command* CommandTable::Find(const CommandWords& words, size_t& used) const {
    // The longer name is tried first; otherwise "firebase" would also catch "firebase messaging"
    // and receive "messaging" as an argument.
    if (words.size() >= 2) {
        if (auto it = commands_.find(words[0] + " " + words[1]); it != commands_.end()) {
            used = 2;
            return &it->second;
        }
    }
    if (!words.empty()) {
        if (auto it = commands_.find(words[0]); it != commands_.end()) {
            used = 1;
            return &it->second;
        }
    }
    used = 0;
    return nullptr;
}

std::vector<std::string> CommandTable::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, command] : commands_) names.push_back(name);
    return names;
}
