// The play-script driver: one command per line, one JSON reply per command, a closing tally.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/script_commands.h"
#include "app/script_session.h"

namespace engine {
class Engine;
}

class ScriptDriver {
public:
    // Builds the command table: the driver's own commands and every group of
    // app/commands/command_groups.h.
    ScriptDriver(engine::Engine& engine, std::ostream& out, std::ostream& err);
    ScriptDriver(const ScriptDriver&) = delete;  // the table's commands hold the session
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs every line; returns the exit code: 0 all expectations held, 1 some failed, 2 a line
    // was malformed (the run stops there). The last line printed is always "N passed, M failed".
    int Run(std::istream& script, const std::string& scriptName);

    // Splits a line into words; "double quotes" keep spaces, \" inside them is a quote.
    // Returns false (with `error`) on an unterminated quote.
    static bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error);

    // The table the lines run through; tests and tools may add commands of their own.
    CommandTable& commands() { return table_; }

private:
    // Runs one line's command; returns an empty string or the malformed-line error.
    std::string execute(const CommandWords& words, CommandResult& result, const CommandTable::Command*& command);

    ScriptSession session_;
    CommandTable table_;
    std::ostream& out_;
    std::ostream& err_;
    int passed_ = 0;
    int failed_ = 0;
};
