// The play-script driver: words, replies, the tally and the exit codes.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/script_driver.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace {

struct ScriptRun {
    int code;
    std::vector<nlohmann::json> replies;
    std::string last;
    std::string err;
};

ScriptRun run(const std::string& script) {
    engine::Engine eng;
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register("Menu", 0, [](engine::Scene&) {
        auto& label = engine::GameObject::Create("Label").AddComponent<engine::Text>();
        label.text = "Hello farm";
        auto& button = engine::GameObject::Create("Go").AddComponent<engine::Button>();
        engine::Ref<engine::Text> ref = &label;
        button.onClick.AddListener([ref] { ref->text = "Clicked"; });
    });
    eng.Boot(0);
    std::istringstream in(script);
    std::ostringstream out, err;
    ScriptDriver driver(eng, out, err);
    ScriptRun r{driver.Run(in, "test.play"), {}, {}, err.str()};
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) {
        if (line.front() == '{') r.replies.push_back(nlohmann::json::parse(line));
        else r.last = line;
    }
    engine::SceneManager::ClearRegistry();
    return r;
}

}  // namespace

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
    ScriptRun r = run("# comment\n\nexpect-scene Menu\nexpect-text Hello farm\nclick Go\nexpect-text Clicked\npref set Coins int 5\nexpect-pref Coins 5\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.last, "4 passed, 0 failed");
    ASSERT_EQ(r.replies.size(), 6u);
    EXPECT_EQ(r.replies[0]["line"], 3);
    for (auto& reply : r.replies) EXPECT_TRUE(reply["ok"].get<bool>()) << reply.dump();
}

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

TEST(ScriptDriver, UntilTextWaitsAndTimesOutAsAFailure) {
    ScriptRun r = run("until-text Hello farm 1\nuntil-text Never shown 0.5\n");
    EXPECT_EQ(r.last, "1 passed, 1 failed");
    EXPECT_NEAR(r.replies[1]["seconds"].get<double>(), 0.5, 0.05);
}
