// The engine log: one line per call to stderr, the data folder's log file and any test capture.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// A line's control characters reach every sink escaped alike (\n, \r, \t, \x00 ...), so a NUL or
// newline from a file or a server never cuts a line short or splits it.
struct Debug {
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Appends every later line to this file (created if missing). An empty path stops it.
    static void SetLogFile(const std::filesystem::path& path);
    // stderr is on by default; tests and the benchmarks turn it off to keep their output readable.
    static void SetEchoToStderr(bool on);
    // Only lines of this level or above reach stderr (the game shows a person its errors only).
    static void SetStderrLevel(LogLevel minimum);
};

// Collects every line logged while it lives, for tests to read. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // Number of lines that contain `text`.
    int count(std::string_view text) const;
    bool contains(std::string_view text) const { return count(text) > 0; }
    // Number of lines of this level.
    int countLevel(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    friend struct Debug;
    std::vector<LogLine> lines_;
};

}  // namespace engine
