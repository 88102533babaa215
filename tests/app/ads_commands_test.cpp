// The play-script groups `ads` and `firebase`: each line steers the simulations or names its wrong word.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/firebase/analytics/firebase_analytics.h"
#include "sdk/firebase/app/firebase_app.h"
#include "sdk/gma/simulation.h"
#include "sdk/max/simulation.h"
#include "tests/support/engine_fixture.h"

namespace {

// Feeds play-script lines through a CommandTable and checks that each one took effect, by the
// simulations' static settings or by the JSON reply. Split cuts a line into words; run looks up
// the handler, hands it the words after the group and returns its error text, so an empty string
// means the line was accepted. The reply of the latest line stays in the fixture for the test to
// read. The lines of one test share the same settings, so a later line sees what the earlier ones
// changed.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        // The last word has no space behind it; ending it at the line's size also makes start pass
        // the size, which stops the loop.
        if (end == std::string::npos) end = line.size();
        // Two spaces in a row give an empty piece, which is dropped: "ads  state" still makes two
        // words.
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

class ScriptCommandsTest : public testsupport::EngineTest {
protected:
    ScriptCommandsTest() {
        engine::Debug::SetEchoToStderr(false);
        RegisterAdsScriptCommands(table);
        RegisterFirebaseScriptCommands(table);
    }

    // Runs "group words..." and returns the error ("" on success).
    std::string run(const std::string& line) {
        auto words = Split(line);
        // Find sets this to the number of leading words it matched, and the handler gets only the
        // words behind them.
        size_t used = 0;
        const auto* command = table.Find(words, used);
        if (!command) return "no group";
        // Emptied for each line, so a field left by an earlier line cannot satisfy a later check.
        reply = nlohmann::json::object();
        CommandResult result(reply);
        return command->handler(CommandWords(words.begin() + long(used), words.end()), result);
    }

    CommandTable table;
    nlohmann::json reply;
};

TEST_F(ScriptCommandsTest, AdsLinesSteerBothNetworks) {
    using namespace sdk;
    ASSERT_EQ(run("ads fill admob rewarded_interstitial off"), "");
    EXPECT_FALSE(gma::Simulation::settings.fill[gma::AdFormat::RewardedInterstitial]);
    ASSERT_EQ(run("ads fill max mrec off"), "");
    EXPECT_FALSE(max::Simulation::settings.fill[max::AdFormat::MRec]);
    // The word "all" must reach both networks, so both settings are checked after this one line.
    ASSERT_EQ(run("ads fill all interstitial off"), "");
    EXPECT_FALSE(gma::Simulation::settings.fill[gma::AdFormat::Interstitial]);
    EXPECT_FALSE(max::Simulation::settings.fill[max::AdFormat::Interstitial]);
    ASSERT_EQ(run("ads latency 2.5"), "");
    EXPECT_EQ(max::Simulation::settings.loadLatencySeconds, 2.5);
    ASSERT_EQ(run("ads player leave"), "");
    EXPECT_EQ(gma::Simulation::settings.player, gma::PlayerBehaviour::LeaveApp);
    ASSERT_EQ(run("ads fault lose-close-on-leave on"), "");
    EXPECT_TRUE(max::Simulation::settings.faults.loseCloseOnLeave);
    ASSERT_EQ(run("ads memory 512"), "");
    EXPECT_EQ(engine::Application::systemMemorySize, 512);
    ASSERT_EQ(run("ads consent region Other"), "");
    EXPECT_EQ(gma::Simulation::settings.consent.geography, gma::DebugGeography::Other);
    ASSERT_EQ(run("ads consent decline"), "");
    EXPECT_EQ(gma::Simulation::settings.consent.answer, gma::ConsentAnswer::Decline);
    // Split knows no quotes, so the message reaches the handler as three separate words behind the
    // format.
    ASSERT_EQ(run("ads next-load-error admob rewarded Too many requests"), "");
    ASSERT_EQ(run("ads state"), "");
    EXPECT_TRUE(reply.contains("admob"));
    EXPECT_TRUE(reply.contains("max"));
    // Must undo the "fill all interstitial off" above, which is why that format is the one checked
    // next.
    ASSERT_EQ(run("ads defaults"), "");
    EXPECT_TRUE(gma::Simulation::settings.fill[gma::AdFormat::Interstitial]);
}

TEST_F(ScriptCommandsTest, ABadAdsLineNamesTheWrongWord) {
    // Each pair is a line and the piece of text its error must hold.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ads fill admob video on", "\"video\""},
        {"ads fill facebook banner on", "\"facebook\""},
        {"ads fill max rewarded_interstitial on", "MAX has no \"rewarded_interstitial\""},
        {"ads fill admob banner maybe", "\"maybe\""},
        {"ads latency soon", "\"soon\""},
        {"ads player skip", "\"skip\""},
        {"ads fault crash on", "\"crash\""},
        {"ads consent perhaps", "\"perhaps\""},
        {"ads dance", "\"dance\""},
        {"firebase deps broken", "\"broken\""},
        {"firebase analytics many", "\"many\""},
        {"firebase party", "\"party\""},
    };
    for (const auto& [line, word] : cases) {
        SCOPED_TRACE(line);
        // A group that was never registered gives "no group", which holds none of the expected
        // pieces, so that fails here too.
        std::string error = run(line);
        EXPECT_NE(error.find(word), std::string::npos) << error;
    }
}

TEST_F(ScriptCommandsTest, FirebaseLinesSteerTheCheckAndReadAnalytics) {
    ASSERT_EQ(run("firebase deps unavailable-updating"), "");
    EXPECT_EQ(sdk::firebase::AppSimulation::settings.dependencyStatus, sdk::firebase::DependencyStatus::UnavailableUpdating);
    ASSERT_EQ(run("firebase deps Available"), "");
    EXPECT_EQ(sdk::firebase::AppSimulation::settings.dependencyStatus, sdk::firebase::DependencyStatus::Available);
    sdk::firebase::FirebaseAnalytics::LogEvent("app_open");
    sdk::firebase::FirebaseAnalytics::LogEvent("MainMenu");
    // The number limits the reply to the newest events: of the two just logged, only MainMenu
    // comes back.
    ASSERT_EQ(run("firebase analytics 1"), "");
    ASSERT_EQ(reply["events"].size(), 1u);
    EXPECT_EQ(reply["events"][0]["event"], "MainMenu");
    // The count looks at the whole log, not at the one event the previous line replied with.
    ASSERT_EQ(run("firebase event-count app_open"), "");
    EXPECT_EQ(reply["count"], 1);
}

}  // namespace
