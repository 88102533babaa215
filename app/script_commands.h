// The play-script command table: every command the driver knows, built in or added by a group.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// What one command line reports. The driver writes "line", "cmd", "ok" and "error" itself, so a
// handler only fills `fields` with what the line shows ("scene", "value", ...).
struct CommandResult {
    explicit CommandResult(nlohmann::json& replyFields) : fields(replyFields) {}

    nlohmann::json& fields;    // the reply's other keys (an object)
    bool ok = true;            // false: the command failed; it counts as failed in the tally
    bool expectation = false;  // an expectation: it counts as passed or failed in the tally
    std::string message;       // why it failed; replied as "error"

    void Fail(std::string why) {
        ok = false;
        message = std::move(why);
    }
};

using CommandWords = std::vector<std::string>;

// Runs one line. `args` holds the words after the command's name. Returns an empty string, or the
// reason the line is malformed (a wrong or missing word, an out-of-range number); that stops the
// run with exit code 2, so it names the wrong word. A command that could not be done (a missing
// button, a failing operation) uses result.Fail instead, and the run goes on. An exception fails
// the command with its message; it never ends the run.
using CommandHandler = std::function<std::string(const CommandWords& args, CommandResult& result)>;

class CommandTable {
public:
    struct Command {
        std::string name;   // "frames", "ads", "firebase messaging"
        std::string usage;  // one line, "frames N"; replied with a malformed line
        CommandHandler handler;
    };

    // Adds `name`: one word, or two where a group keeps a part of its own ("firebase messaging"
    // beside "firebase"). Adding a name again replaces the entry.
    void Add(std::string name, std::string usage, CommandHandler handler);

    // The command a line names: its first two words when the table has them, else its first word.
    // Sets `used` to the number of words the name took. Null when there is no such command.
    const Command* Find(const CommandWords& words, size_t& used) const;

    std::vector<std::string> Names() const;  // sorted

private:
    std::map<std::string, Command> commands_;
};
