// Reading the JSON-lines files the simulated SDKs write, for the tests that check them.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdktest {

// Every line of a JSON-lines file, parsed; a line that is not JSON fails the parse loudly.
inline std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

}  // namespace sdktest
