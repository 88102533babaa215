// The log: every sink gets the same one-line visible text, whatever control characters a line holds.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Sends awkward strings through the log and compares what arrives in memory, in a file and on
// stderr. The sinks are set up before the first line is logged, and the file is let go before
// ReadAll loads it. ReadAll reads in binary, so no newline translation can hide a difference.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Log, ControlCharactersAreEscapedAlikeInEverySink) {
    using namespace std::string_literals;
    struct Case {
        // A std::string and not a char pointer, because one case holds a zero byte in its middle;
        // its s suffix keeps the text behind that byte.
        std::string raw;
        std::string shown;
    };
    const Case cases[] = {
        {"value \"a\0b\" is not a number"s, "value \"a\\x00b\" is not a number"},
        {"two\nlines", "two\\nlines"},
        {"tab\there, return\r", "tab\\there, return\\r"},
        {"bell\a escape\x1b[31m del\x7f", "bell\\x07 escape\\x1b[31m del\\x7f"},
        {"plain text, caf\xc3\xa9 and a \\ stay as they are", "plain text, caf\xc3\xa9 and a \\ stay as they are"},
    };
    const auto file = std::filesystem::temp_directory_path() / "mudroad_log_test.log";
    // Lines left by an earlier run must not count.
    std::filesystem::remove(file);
    engine::Debug::SetLogFile(file);
    engine::Debug::SetEchoToStderr(true);
    engine::Debug::SetStderrLevel(engine::LogLevel::Info);
    std::string expectedFile;
    std::string expectedStderr;
    engine::LogCapture capture;
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        engine::Debug::LogError(c.raw);
        // The file and stderr add a level prefix and a newline; the capture holds the bare text.
        expectedFile += "[error] " + c.shown + "\n";
    }
    const std::string err = testing::internal::GetCapturedStderr();
    engine::Debug::SetLogFile({});

    // Stops here on a mismatch, so the loop below can't index past the captured lines.
    ASSERT_EQ(capture.lines().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(capture.lines()[i].text, cases[i].shown);
    EXPECT_EQ(ReadAll(file), expectedFile);
    EXPECT_EQ(err, expectedFile) << "stderr shows what the file holds";
    std::filesystem::remove(file);
}

}  // namespace
