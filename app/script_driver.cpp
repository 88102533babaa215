// The play-script driver: reads lines, runs each through the command table, prints the replies.
#include "app/script_driver.h"

#include <cctype>
#include <exception>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_words.h"
#include "engine/engine.h"

using nlohmann::json;

namespace {

// Replies carry what scripts sent and what the game holds, which may not be UTF-8; the bad bytes
// are printed as U+FFFD so every reply stays one valid JSON line.
std::string dump(const json& reply) { return reply.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

// session_ is declared before table_, so it is built first and destroyed last; the registered
// commands hold the session and must not outlive it.
ScriptDriver::ScriptDriver(engine::Engine& engine, std::ostream& out, std::ostream& err)
    : session_(engine), out_(out), err_(err) {
    RegisterAllScriptCommands(table_, session_);
}

// A quote opens a quoted word only at the start of a word: a"b c" splits into a"b and c". A
// closing quote ends the word even with no space after it, so "a"b gives a and b, and "" gives one
// empty word.
bool ScriptDriver::Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Only a backslash directly before a quote is an escape; other backslashes are
                // kept, so "a\nb" stays four characters.
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace((unsigned char)line[i])) word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

int ScriptDriver::Run(std::istream& script, const std::string& scriptName) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Skipped lines are counted too, so the number in a reply matches the script's own line.
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        std::string error;
        json fields = json::object();
        CommandResult result(fields);
        const CommandTable::Command* command = nullptr;
        if (Tokenize(line, words, error)) {
            if (words.empty()) continue;  // only spaces the comment test does not know (form feeds)
            error = execute(words, result, command);
        }
        // A returned error ends the run with 2, whatever the tally, while a failure stored in
        // result is printed as a reply and the run goes on. The command is still null after a bad
        // quote or an unknown name, so no usage is added then.
        if (!error.empty()) {
            json reply = {{"line", number}, {"ok", false}, {"error", error}};
            if (command) reply["usage"] = command->usage;
            out_ << dump(reply) << "\n";
            err_ << scriptName << ":" << number << ": " << Printable(error) << "\n";
            out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
            return 2;
        }
        // String keys cannot be set on an array or a plain value, so such fields give way to an
        // empty object. The driver's keys are written last and replace a handler's keys of the
        // same name.
        json reply = fields.is_object() ? std::move(fields) : json::object();
        reply["line"] = number;
        reply["cmd"] = words[0];
        reply["ok"] = result.ok;
        if (!result.message.empty()) reply["error"] = result.message;
        out_ << dump(reply) << std::endl;
        // A command that succeeds without being an expectation counts on neither side, but one
        // that fails counts as failed either way.
        if (result.expectation || !result.ok) (result.ok ? passed_ : failed_)++;
        // Tested after the reply, so the command that asked to quit is still answered and counted.
        if (session_.engine.quitRequested()) break;
    }
    out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
    // The tallies are members that Run does not reset, so a failure in an earlier Run on this
    // driver also gives 1 here.
    return failed_ == 0 ? 0 : 1;
}

std::string ScriptDriver::execute(const CommandWords& words, CommandResult& result, const CommandTable::Command*& command) {
    size_t used = 0;
    command = table_.Find(words, used);
    if (!command) return "unknown command " + Quoted(words[0]);
    // Find reports in used how many words the name took: with 2 of 4 used, the handler gets the
    // last two.
    const CommandWords args(words.begin() + long(used), words.end());
    // Text that is not UTF-8 could reach saved state, the SDKs or the log; the command is not run.
    for (const std::string& word : args) {
        if (!IsValidUtf8(word)) {
            result.Fail(command->name + ": " + Quoted(word) + " is not valid UTF-8");
            return "";
        }
    }
    try {
        return command->handler(args, result);
    } catch (const std::exception& e) {
        // Fields the handler filled before throwing are dropped, so the failed reply holds no
        // half-finished data.
        result.fields = json::object();
        result.Fail(command->name + ": " + e.what());
    } catch (...) {
        result.fields = json::object();
        result.Fail(command->name + ": failed with an exception that carries no message");
    }
    return "";
}
