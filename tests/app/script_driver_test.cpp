// The play-script driver: words, replies, the tally and the exit codes.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/script_commands.h"
#include "app/script_driver.h"
#include "app/script_words.h"
#include "engine/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/engine.h"
#include "engine/operations.h"
#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace {

// What a run leaves behind: the exit code, the JSON replies in script order, the tally line and
// the text written to the error stream.
struct ScriptRun {
    int code;
    std::vector<nlohmann::json> replies;
    std::string last;
    std::string err;
};

// Runs `script` on a one-scene game. Every reply must parse as JSON (the parser rejects bad UTF-8
// too) and the last line must be the tally. `setup` runs before the script, with the driver built.
ScriptRun run(const std::string& script, const std::function<void(ScriptDriver&)>& setup = {}) {
    // A new engine for each call, with the static scene registry emptied first, so scenes
    // registered by an earlier test cannot be booted here.
    engine::Engine eng;
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register("Menu", 0, [](engine::Scene&) {
        auto& label = engine::GameObject::Create("Label").AddComponent<engine::Text>();
        label.text = "Hello farm";
        auto& button = engine::GameObject::Create("Go").AddComponent<engine::Button>();
        // The listener captures this Ref by value, so it does not depend on the local variables of
        // the scene builder, which are gone when the click comes.
        engine::Ref<engine::Text> ref = &label;
        button.onClick.AddListener([ref] { ref->text = "Clicked"; });
    });
    eng.Boot(0);
    std::istringstream in(script);
    std::ostringstream out, err;
    ScriptDriver driver(eng, out, err);
    // Runs after Boot(), so it can add commands to the driver, save prefs or set the volume of a
    // running game before the first script line.
    if (setup) setup(driver);
    // The members of a braced initialiser are evaluated from left to right, so err.str() is taken
    // after Run() has finished. Built with a plain function call, the order would not be
    // guaranteed and the error text could be empty.
    ScriptRun r{driver.Run(in, "test.play"), {}, {}, err.str()};
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) {
        // A reply is recognised by its opening brace and anything else is kept as the tally. As
        // `last` is empty until then, a reply that follows the tally is caught by the check below.
        if (!line.empty() && line.front() == '{') {
            EXPECT_TRUE(r.last.empty()) << "a reply after the tally: " << line;
            EXPECT_NO_THROW(r.replies.push_back(nlohmann::json::parse(line))) << line;
        } else {
            r.last = line;
        }
    }
    // Checked for every run, so a script that stops at a malformed line has to print its tally
    // too.
    EXPECT_TRUE(std::regex_match(r.last, std::regex("[0-9]+ passed, [0-9]+ failed"))) << r.last;
    engine::SceneManager::ClearRegistry();
    return r;
}

}  // namespace

// The second call puts its words in place of the three from the first: were they appended,
// words[1] would still be "Main Menu". Inside quotes, \" stands for a quote character, and a quote
// that is never closed makes the call return false.
TEST(ScriptDriver, TokenizeKeepsQuotedWordsTogether) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(ScriptDriver::Tokenize(R"(expect-text "Main Menu" 5)", words, error));
    EXPECT_EQ(words, (std::vector<std::string>{"expect-text", "Main Menu", "5"}));
    ASSERT_TRUE(ScriptDriver::Tokenize(R"(say "a \"b\"")", words, error));
    EXPECT_EQ(words[1], "a \"b\"");
    EXPECT_FALSE(ScriptDriver::Tokenize(R"(say "open)", words, error));
}

TEST(ScriptDriver, CountsExpectationsAndExitsZeroWhenAllHold) {
    // Eight lines give six replies, because the comment and the blank line are skipped, yet they
    // still count as lines, so the first reply is numbered 3. The click and the pref set succeed
    // but are not expectations, which leaves 4 in the tally.
    ScriptRun r = run("# comment\n\nexpect-scene Menu\nexpect-text Hello farm\nclick Go\nexpect-text Clicked\npref set Coins int 5\nexpect-pref Coins 5\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.last, "4 passed, 0 failed");
    ASSERT_EQ(r.replies.size(), 6u);
    EXPECT_EQ(r.replies[0]["line"], 3);
    for (auto& reply : r.replies) EXPECT_TRUE(reply["ok"].get<bool>()) << reply.dump();
}

// A successful click is not tallied but a failed one is, so the click on a missing button makes
// the count 3. All three lines run, as a failure does not stop the script.
TEST(ScriptDriver, AFailedExpectationOrActionExitsOne) {
    ScriptRun r = run("expect-scene Garage\nclick Nothing\nexpect-no-text Hello farm\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.last, "0 passed, 3 failed");
}

TEST(ScriptDriver, AMalformedLineStopsTheRunWithItsNumberAndExitTwo) {
    struct Case {
        const char* script;
        int line;
    };
    for (auto c : {Case{"frames 1\nfly away\nexpect-scene Menu\n", 2}, Case{"frames many\n", 1}, Case{"wait\n", 1},
                   Case{"pref set K float 1\n", 1}, Case{"pref set K int 1.5\n", 1}, Case{"net fast\n", 1},
                   Case{"clock 5\n", 1}, Case{"expect-text \"open\n", 1}}) {
        ScriptRun r = run(c.script);
        EXPECT_EQ(r.code, 2) << c.script;
        ASSERT_FALSE(r.replies.empty());
        EXPECT_EQ(r.replies.back()["line"], c.line) << c.script;
        EXPECT_FALSE(r.replies.back()["ok"].get<bool>());
        EXPECT_NE(r.err.find("test.play:" + std::to_string(c.line)), std::string::npos) << r.err;
    }
}

// The last word is the timeout in seconds and the words before it are the text. The failed wait
// reports how long it took, with 0.05 seconds of slack, which is three frames of 1/60.
TEST(ScriptDriver, UntilTextWaitsAndTimesOutAsAFailure) {
    ScriptRun r = run("until-text Hello farm 1\nuntil-text Never shown 0.5\n");
    EXPECT_EQ(r.last, "1 passed, 1 failed");
    EXPECT_NEAR(r.replies[1]["seconds"].get<double>(), 0.5, 0.05);
}

// Covers three kinds of throw: a std::exception, a number from inside an operation, and a bare
// string. The last two carry no what(), so just the command's name at the start of the error is
// checked for them. A throw counts as a failure in the tally and gives exit code 1, not the 2 of a
// malformed line.
TEST(ScriptDriver, AnExceptionFromAnyCommandFailsThatCommandAndTheRunGoesOn) {
    ScriptRun r = run("boom\nodd\ncall Test.ThrowNumber\nexpect-scene Menu\n", [](ScriptDriver& driver) {
        engine::Operations::RegisterStatic("Test.ThrowNumber", 0, [](const engine::OperationArgs&) { throw 42; });
        driver.commands().Add("boom", "boom", [](const CommandWords&, CommandResult& result) -> std::string {
            // Written before the throw, so the check for "partial" below has something that could
            // have leaked into the reply.
            result.fields["partial"] = true;
            throw std::runtime_error("the barn is on fire");
        });
        driver.commands().Add("odd", "odd", [](const CommandWords&, CommandResult&) -> std::string { throw "a bare string"; });
    });
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.last, "1 passed, 3 failed");
    ASSERT_EQ(r.replies.size(), 4u);
    EXPECT_EQ(r.replies[0]["error"], "boom: the barn is on fire");
    EXPECT_FALSE(r.replies[0].contains("partial")) << "what a thrown command half wrote is dropped";
    EXPECT_NE(r.replies[1]["error"].get<std::string>().find("odd: "), std::string::npos);
    EXPECT_NE(r.replies[2]["error"].get<std::string>().find("call: "), std::string::npos);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.replies[i]["ok"].get<bool>());
}

// `herd milk` matches both entries, and the longer name has to win: its handler sees no arguments,
// while `herd` would have been handed "milk". For `herd count 3` just the one-word name fits, so
// "count" and "3" arrive as arguments.
TEST(ScriptDriver, ACommandGroupIsOneTableEntryWithTwoWordNamesPreferred) {
    ScriptRun r = run("herd count 3\nherd milk\n", [](ScriptDriver& driver) {
        driver.commands().Add("herd", "herd count N", [](const CommandWords& args, CommandResult& result) -> std::string {
            result.fields["args"] = args;
            return "";
        });
        driver.commands().Add("herd milk", "herd milk", [](const CommandWords& args, CommandResult& result) -> std::string {
            result.fields["milked"] = args.empty();
            // Marks the command as an expectation, so its success is tallied. The first command
            // leaves this unset and adds nothing, hence 1 passed.
            result.expectation = true;
            return "";
        });
    });
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.replies[0]["args"], (std::vector<std::string>{"count", "3"}));
    EXPECT_EQ(r.replies[0]["cmd"], "herd");
    EXPECT_TRUE(r.replies[1]["milked"].get<bool>());
    EXPECT_EQ(r.last, "1 passed, 0 failed");
}

// Bad bytes and numbers that overflow: every reply stays valid JSON (run() parses each one), the
// run ends with its tally, and the reply names what was wrong.
TEST(ScriptDriver, BadInputFailsTheCommandOrStopsTheRunWithValidJson) {
    // One row: a script, the exit code it must give and the reply that must carry the message.
    struct Case {
        std::string script;
        int code;
        int line;             // the reply that names the fault
        const char* message;  // a part of its "error"
    };
    // Text that is not UTF-8 fails its command with code 1 and the script goes on; a bad number
    // stops it with code 2. In the first row \xc3 opens a two-byte character that \x28 cannot
    // finish, so \xc3 becomes the replacement character and the bracket stays. The literals are
    // split before B and E because these are hex digits and would be read as part of the escape.
    // 4294967297 is 2^32 + 1, which would turn into 1 if cut to 32 bits.
    const Case cases[] = {
        {"click Yes\xc3\x28" "Button\nexpect-scene Menu\n", 1, 1, "click: \"Yes\xEF\xBF\xBD(Button\" is not valid UTF-8"},
        {"pref set k string caf\xe9\nexpect-scene Menu\n", 1, 1, "not valid UTF-8"},
        {"expect-text \xff\xfe\n", 1, 1, "not valid UTF-8"},
        {"\x7f" "ELF\x02\x01\x01\xe9\x00\x00\n", 2, 1, "unknown command \"\x7f" "ELF"},
        {"clock +1e300\n", 2, 1, "clock: +1e300 seconds is out of range (at most "},
        {"clock +9e11\nclock +9e11\n", 2, 1, "clock: +9e11 seconds is out of range"},
        {"clock +1e400\n", 2, 1, "out of range"},
        {"clock +nan\n", 2, 1, "\"+nan\" is not a number"},
        {"wait 1e400\n", 2, 1, "wait: 1e400 seconds is out of range (at most 86400)"},
        {"wait -1\n", 2, 1, "wait: -1 seconds is out of range (at least 0)"},
        {"wait 0x10\n", 2, 1, "wait: \"0x10\" is not a number"},
        {"frames 1e10\n", 2, 1, "frames: 1e10 frames is out of range (at most 2147483647)"},
        {"until-scene Menu inf\n", 2, 1, "is not a number"},
        {"until-text Hello farm 1e9\n", 2, 1, "until-text: 1e9 seconds is out of range"},
        {"timescale 1e39\n", 2, 1, "timescale: 1e39 is out of range (at most 100)"},
        {"pref set k int 4294967297\n", 2, 1, "4294967297 is out of range (at most 2147483647)"},
        {"expect-scene Menu\nads memory 1e30\n", 2, 2, "ads memory: 1e30 MB is out of range (at most 2147483647)"},
        {"ads latency 1e308\n", 2, 1, "ads latency: 1e308 seconds is out of range"},
        {"firebase analytics 99999999999\n", 2, 1, "out of range"},
        {"remote outcome throttled +1e300\n", 2, 1, "remote outcome throttled: +1e300 is out of range"},
        {"remote latency -0.5\n", 2, 1, "out of range (at least 0)"},
        {"android delay 1e999\n", 2, 1, "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRun r = run(c.script);
        EXPECT_EQ(r.code, c.code);
        // The rows hold no comments or blank lines, so the reply for line n is at index n - 1. The
        // assertion keeps that index in range.
        ASSERT_GE(r.replies.size(), size_t(c.line));
        const auto& reply = r.replies[size_t(c.line) - 1];
        EXPECT_EQ(reply["line"], c.line);
        EXPECT_FALSE(reply["ok"].get<bool>());
        const std::string error = reply.value("error", "");
        // Both sides go through the same replacement, so bytes that are not UTF-8 cannot make
        // equal messages look different.
        EXPECT_NE(ReplaceInvalidUtf8(error).find(ReplaceInvalidUtf8(c.message)), std::string::npos) << error;
        // Checked for the rows that stop the run, where the driver writes to the error stream. The
        // byte 0x7f is a control character and must not get there as it is.
        if (c.code == 2) {
            EXPECT_EQ(r.err.find('\x7f'), std::string::npos) << "stderr gets printable text";
        }
    }
}

// The second command still runs because a refused text is a failure and not a malformed line. Its
// null value shows that nothing was saved under the key.
TEST(ScriptDriver, TextRefusedAsUtf8NeverReachesSavedState) {
    ScriptRun r = run("pref set Name string caf\xe9\npref get Name\n");
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.replies.size(), 2u);
    EXPECT_TRUE(r.replies[1]["value"].is_null());
}

// Saves the bad byte directly through Prefs(), since the script's own `pref set` would refuse it.
// The reply has to replace it to stay valid JSON, but expect-pref compares the saved bytes: the
// single \xe9 is not the two bytes \xc3\xa9, so it fails.
TEST(ScriptDriver, ASavedStringThatIsNotUtf8IsRepliedWithItsBadBytesReplaced) {
    ScriptRun r = run("pref get Name\nexpect-pref Name caf\xc3\xa9\n", [](ScriptDriver&) { engine::Prefs().writeString("Name", "caf\xe9"); });
    ASSERT_EQ(r.replies.size(), 2u);
    EXPECT_TRUE(r.replies[0]["ok"].get<bool>());
    EXPECT_EQ(r.replies[0]["value"], "caf\xEF\xBF\xBD");
    EXPECT_TRUE(r.replies[0].contains("warning"));
    EXPECT_FALSE(r.replies[1]["ok"].get<bool>()) << "the saved bytes are not the UTF-8 text";
    EXPECT_EQ(r.last, "0 passed, 1 failed");
}

// A tick is 100 nanoseconds, so 2e11 seconds are 2e18 ticks, which still fits a 64-bit integer.
// That is about 6,300 years; the first such jump stays before the year 9999, and the second would
// pass it and is refused.
TEST(ScriptDriver, ClockAdvancesUpToTheLastDayTheDeviceClockHolds) {
    ScriptRun r = run("clock +86400\nclock +2e11\nclock +2e11\n");
    EXPECT_EQ(r.code, 2);
    ASSERT_EQ(r.replies.size(), 3u);
    const int64_t first = r.replies[0]["ticks"].get<int64_t>(), second = r.replies[1]["ticks"].get<int64_t>();
    EXPECT_GT(second, first);
    // The 1e12 ticks of slack are 100,000 seconds, tiny beside the jump itself.
    EXPECT_NEAR(double(second - first), 2e18, 1e12);
    EXPECT_NE(r.replies[2]["error"].get<std::string>().find("year 9999"), std::string::npos);
    // The offset is static and outlives the engine of this run, so later tests would otherwise
    // start thousands of years ahead.
    engine::Application::clockOffsetTicks = 0;
}

TEST(ScriptDriver, StateRepliesTheClocksTimeScaleVolumeAndScreens) {
    // The three frames run before the time scale changes. The realtime of 3/60 is checked to 1e-6,
    // so neither `timescale` nor `state` may use up a frame of its own.
    ScriptRun r = run("frames 3\ntimescale 0.5\nstate\n", [](ScriptDriver&) { engine::AudioListener::SetVolume(0.3f); });
    ASSERT_EQ(r.replies.size(), 3u);
    const auto& s = r.replies[2];
    EXPECT_EQ(s["scene"], "Menu");
    EXPECT_GE(s["frame"].get<int64_t>(), 3);
    EXPECT_NEAR(s["realtime"].get<double>(), 3.0 / 60.0, 1e-6);
    EXPECT_EQ(s["timeScale"].get<float>(), 0.5f);
    EXPECT_EQ(s["volume"].get<float>(), 0.3f);
    EXPECT_EQ(s["screens"], 0);
    EXPECT_EQ(s["admob"], "none");
    EXPECT_EQ(s["max"], "none");
    EXPECT_TRUE(s.contains("time"));
    // The volume is static, so it is put back for the tests that follow.
    engine::AudioListener::SetVolume(1.0f);
}

// Numbers are not compared as text: 0.3 has no exact binary form, yet it must match the stored
// float. For realtime, 0.0500004 is 4e-7 from the true 0.05 and holds, while 0.06 does not.
TEST(ScriptDriver, ExpectStateComparesEachKeyAsItsKindOfValue) {
    struct Case {
        const char* line;
        bool holds;
    };
    const Case cases[] = {
        {"expect-state scene Menu", true},      {"expect-state scene Garage", false},
        {"expect-state timeScale 0.3", true},   {"expect-state timeScale 0.31", false},
        {"expect-state volume 0.3", true},      {"expect-state screens 0", true},
        {"expect-state screens 1", false},      {"expect-state admob none", true},
        {"expect-state max rewarded", false},   {"expect-state realtime 0.0500004", true},
        {"expect-state realtime 0.06", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The line under test comes third, after the three frames and the time scale it may ask
        // about, so its reply is replies[2]. That reply carries the actual value whether or not
        // the expectation holds.
        ScriptRun r = run(std::string("frames 3\ntimescale 0.3\n") + c.line + "\n",
                          [](ScriptDriver&) { engine::AudioListener::SetVolume(0.3f); });
        EXPECT_EQ(r.code, c.holds ? 0 : 1);
        ASSERT_EQ(r.replies.size(), 3u);
        EXPECT_TRUE(r.replies[2].contains("value"));
        EXPECT_EQ(r.last, c.holds ? "1 passed, 0 failed" : "0 passed, 1 failed");
    }
    engine::AudioListener::SetVolume(1.0f);
}

// An unknown key, a word where a number belongs and a missing value are all malformed lines, so
// the run ends with code 2 and a single reply, and not with a failed expectation.
TEST(ScriptDriver, ExpectStateNamesAnUnknownKeyOrAWrongValue) {
    for (const char* line : {"expect-state weather sunny", "expect-state frame many", "expect-state time soon", "expect-state scene"}) {
        SCOPED_TRACE(line);
        ScriptRun r = run(std::string(line) + "\n");
        EXPECT_EQ(r.code, 2);
        ASSERT_EQ(r.replies.size(), 1u);
        EXPECT_FALSE(r.replies[0]["error"].get<std::string>().empty());
    }
}
