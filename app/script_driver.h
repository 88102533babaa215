// The play-script driver: one command per line, one JSON reply per command, a closing tally.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
class Engine;
}

class ScriptDriver {
public:
    ScriptDriver(engine::Engine& engine, std::ostream& out, std::ostream& err);

    // Runs every line; returns the exit code: 0 all expectations held, 1 some failed, 2 a line
    // was malformed (the run stops there).
    int Run(std::istream& script, const std::string& scriptName);

    // Splits a line into words; "double quotes" keep spaces, \" inside them is a quote.
    // Returns false (with `error`) on an unterminated quote.
    static bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error);

private:
    struct Reply;
    // Fills the reply; returns an empty string or the malformed-line error.
    std::string execute(const std::vector<std::string>& words, Reply& reply);

    engine::Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    engine::LogCapture log_;
    size_t logShown_ = 0;  // lines already printed by `log`
    int passed_ = 0;
    int failed_ = 0;
};
