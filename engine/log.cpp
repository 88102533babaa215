// The engine log's sinks.
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

namespace engine {
namespace {

// Sends each log line to stderr, an append-mode file and the live captures. These sinks sit in one
// process-wide object whose mutex is held by writes, by the setters and by captures joining or
// leaving. Log, LogWarning and LogError funnel into Write, which escapes the text once and then
// fans it out under that lock.
struct LogSinks {
    std::mutex mutex;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
    std::ofstream file;
    std::vector<LogCapture*> captures;
};

// Built on the first call, so logging also works from another file's static initialiser.
LogSinks& sinks() {
    static LogSinks instance;
    return instance;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        default: return "";
    }
}

// Control characters would cut a line short on a terminal (NUL), break it in two (newline) or
// move the cursor; every sink gets the same visible text instead: \n, \r, \t or \xNN.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed: without the cast, UTF-8 bytes from 0x80 up could turn negative
        // and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\x";
                // High digit first: byte 0x1b gives 1 and then b, so the text reads \x1b.
                out += kHex[byte >> 4];
                out += kHex[byte & 0xf];
            }
        }
    }
    return out;
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view raw) {
    // Escaped before the lock is taken, which keeps the allocation out of the critical section.
    const std::string text = escaped(raw);
    LogSinks& s = sinks();
    std::lock_guard lock(s.mutex);
    // Relies on LogLevel being declared in rising severity. The switch and threshold affect stderr
    // alone; the file and captures still get the line.
    if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%s%s\n", prefix(level), text.c_str());
    if (s.file.is_open()) {
        s.file << prefix(level) << text << '\n';
        s.file.flush();
    }
    // Captures keep the level beside the text, so their text has no prefix.
    for (LogCapture* capture : s.captures) capture->lines_.push_back({level, text});
}

void Debug::SetLogFile(const std::filesystem::path& path) {
    LogSinks& s = sinks();
    std::lock_guard lock(s.mutex);
    // An ofstream that is already open refuses another open, so the old file is closed first. If
    // the new open fails, is_open() stays false and Write skips the file.
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void Debug::SetEchoToStderr(bool on) {
    LogSinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

void Debug::SetStderrLevel(LogLevel minimum) {
    LogSinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.echoLevel = minimum;
}

LogCapture::LogCapture() {
    LogSinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogSinks& s = sinks();
    std::lock_guard lock(s.mutex);
    // Write follows these raw pointers, so a capture must leave the list before its memory goes.
    std::erase(s.captures, this);
}

// Counts lines, not occurrences. Captured text is already escaped, so a newline must be searched
// for as a backslash followed by n.
int LogCapture::count(std::string_view text) const {
    return int(std::count_if(lines_.begin(), lines_.end(),
                             [&](const LogLine& line) { return line.text.find(text) != std::string::npos; }));
}

int LogCapture::countLevel(LogLevel level) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

}  // namespace engine
