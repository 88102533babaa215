// The menus' play-script commands: `enter` into a text field, `expect-data` on a file of the data
// folder, `expect-pref-min` on a saved whole number.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/input_field.h"
#include "tests/support/command_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

// Adds the menu commands to the fixture's table. In these tests run() returns a complaint about a
// malformed line, empty when the line was well formed; whether the command then succeeded is in
// result->ok, and its answer is in `reply`.
class MenuCommandTest : public testsupport::CommandTest {
protected:
    MenuCommandTest() {
        engine::Debug::SetEchoToStderr(false);
        RegisterMenuScriptCommands(table);
    }
};

TEST_F(MenuCommandTest, EnterFillsAVisibleFieldAsTheFieldKeepsIt) {
    auto& object = engine::GameObject::Create("NameInput");
    auto& field = object.AddComponent<engine::InputField>();
    field.characterLimit = 6;
    std::string typed;
    // `typed` shows that the command reports the change to the field's listeners and does not just
    // overwrite the text.
    field.onValueChanged.Connect([&](const std::string& text) { typed = text; }).Release();

    // The words after the field name are joined with a space. The cut leaves 5 bytes and not 6,
    // since a sixth would be the first half of Ö and no valid UTF-8.
    ASSERT_EQ(run({"enter", "NameInput", "Zoë", "Ö"}), "");
    EXPECT_TRUE(result->ok);
    // "Zoë Ö" is 7 bytes: the limit of 6 cuts before the two-byte Ö.
    EXPECT_EQ(field.text, "Zoë ");
    EXPECT_EQ(typed, "Zoë ");
    EXPECT_EQ(reply["text"], "Zoë ");

    // No text at all is a valid line that empties the field; just a missing field name is a usage
    // error, as the last check shows.
    ASSERT_EQ(run({"enter", "NameInput"}), "");
    EXPECT_EQ(field.text, "");

    // A hidden field makes the command fail, but the line itself is well formed, so run() still
    // returns an empty string.
    object.SetActive(false);
    ASSERT_EQ(run({"enter", "NameInput", "x"}), "");
    EXPECT_FALSE(result->ok);
    engine::GameObject::Create("Title");
    ASSERT_EQ(run({"enter", "Title", "x"}), "");
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->message, "not a text field");
    EXPECT_EQ(run({"enter"}), "usage: enter FIELD [TEXT...]");
}

TEST_F(MenuCommandTest, ExpectDataFindsALineOfAFileOfTheDataFolderOnly) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("mudroad-menu-commands-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The path is static and outlives this test, so it is kept here and put back at the end.
    const auto before = engine::Application::persistentDataPath;
    engine::Application::persistentDataPath = folder;
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before a command reads it.
    std::ofstream(folder / "analytics.jsonl") << "{\"event\":\"app_open\"}\n{\"event\":\"MainMenu\"}\n";

    struct Case {
        std::vector<std::string> line;
        std::string malformed;
        bool passed;
    };
    const Case cases[] = {
        {{"expect-data", "analytics.jsonl", "MainMenu"}, "", true},
        {{"expect-data", "analytics.jsonl", "Garage"}, "", false},
        {{"expect-data", "missing.jsonl", "MainMenu"}, "", false},
        {{"expect-data", "../analytics.jsonl", "MainMenu"}, "expect-data: \"../analytics.jsonl\" is not a file name of the data folder", false},
        {{"expect-data", "analytics.jsonl"}, "usage: expect-data FILE TEXT", false},
    };
    // Each row has at least two words, so c.line[1] exists even in the row that lacks its text.
    // The result is checked just for well-formed lines, since a malformed one is judged by its
    // message.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.malformed) << c.line[1];
        if (c.malformed.empty()) {
            EXPECT_TRUE(result->expectation);
            EXPECT_EQ(result->ok, c.passed) << c.line[1];
        }
    }
    EXPECT_EQ(run({"expect-data", "analytics.jsonl", "MainMenu"}), "");
    EXPECT_EQ(reply["lineNumber"], 2);

    engine::Application::persistentDataPath = before;
    std::filesystem::remove_all(folder);
}

// The bound is inclusive: with 466 saved, 466 passes and 467 fails. A missing key fails even
// against 0, so it is not taken for a saved zero.
TEST_F(MenuCommandTest, ExpectPrefMinPassesForAWholeNumberAtLeastTheBound) {
    engine::Prefs().writeInt("CoinsData", 466);
    engine::Prefs().writeString("Name", "466");
    struct Case {
        const char* key;
        const char* least;
        bool passed;
    };
    const Case cases[] = {
        {"CoinsData", "300", true}, {"CoinsData", "466", true}, {"CoinsData", "467", false},
        {"Missing", "0", false},    {"Name", "1", false},  // a text is no number, even one that reads like it
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run({"expect-pref-min", c.key, c.least}), "");
        EXPECT_TRUE(result->expectation);
        EXPECT_EQ(result->ok, c.passed) << c.key << " " << c.least;
    }
    // A bound that is no number makes the line malformed, which differs from an expectation that
    // fails.
    EXPECT_NE(run({"expect-pref-min", "CoinsData", "lots"}), "");
}

}  // namespace
