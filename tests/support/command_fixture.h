// CommandTest: an engine fixture with a play-script command table and one line's reply.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script_commands.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// Register the commands under test into `table`, then run lines with run(); `reply` holds what the
// last line answered.
class CommandTest : public EngineTest {
protected:
    // Runs the words as one line; returns the malformed-line reason ("" when well formed). With
    // `name`, also tells which command the line found.
    std::string run(const std::vector<std::string>& words, const char** name = nullptr) {
        size_t used = 0;
        const auto* command = table.Find(words, used);
        if (!command) return "no command";
        if (name) *name = command->name.c_str();
        reply = nlohmann::json::object();
        result.emplace(reply);
        return command->handler(CommandWords(words.begin() + long(used), words.end()), *result);
    }

    CommandTable table;
    nlohmann::json reply;
    std::optional<CommandResult> result;
};

}  // namespace testsupport
