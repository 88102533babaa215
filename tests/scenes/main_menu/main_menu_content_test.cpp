// The main menu's content file: the shipped one, and each bad field refused by its path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "scenes/main_menu/main_menu_content.h"

namespace {

// Reads the shipped file whole, so that the bad cases start from real content. A file that cannot
// be opened gives empty text, which makes the parse in the test throw.
std::string ShippedText() {
    std::ifstream in(engine::Application::contentPath / "content" / "main_menu.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MainMenuContent, TheShippedFilesGiveTenLevelsPerModeSevenGiftsAndTheRemoveAdsItemFirst) {
    std::string error;
    auto content = scenes::LoadMenuContent(engine::Application::contentPath, error);
    ASSERT_TRUE(content) << error;
    const scenes::MainMenuDef& menu = content->menu;
    EXPECT_EQ(menu.animalLevels.size(), 10u);
    EXPECT_EQ(menu.cargoLevels.size(), 10u);
    // The at call throws on an empty shop instead of reading past its end, so the test fails
    // cleanly.
    EXPECT_EQ(menu.shop.at(0).id, "RemoveAd");
    EXPECT_EQ(menu.shop.at(0).kind, scenes::ShopItemKind::Permanent);
    for (const scenes::DailyGiftDef& gift : menu.dailyReward) EXPECT_GT(gift.coins, 0);
    EXPECT_FALSE(menu.avatars.empty());
    EXPECT_FALSE(menu.flags.empty());
    EXPECT_EQ(content->trucks.trucks.size(), 8u);
    EXPECT_FALSE(content->settings.storePageUrl.empty());
}

// Each case changes one value of the shipped file and expects one error line naming the field.
TEST(MainMenuContent, ABadFieldIsRefusedByItsPath) {
    struct Case {
        const char* pointer;  // JSON pointer of the value to change
        // A null value stands for removing the field, not for writing null into it.
        nlohmann::json value;
        const char* error;    // the error line after the label
    };
    const Case cases[] = {
        {"/texts/title", "", "texts.title: expected a string that is not empty"},
        {"/texts/weathers", nlohmann::json::array({"Sunny", "Rain"}), "texts.weathers: expected the names of the 3 weathers, got 2"},
        {"/animalLevels", nlohmann::json::array(), "animalLevels: expected 1 to 30 entries, got 0"},
        {"/cargoLevels/3", 7, "cargoLevels[3]: expected a string, got a whole number"},
        {"/avatars/0/picture", nullptr, "avatars[0].picture: is missing"},
        {"/shop/0/id", "Coins", "shop[0]: item 0 is the permanent remove-ads item, id \"RemoveAd\""},
        {"/shop/1/id", "RemoveAd", "shop[1].id: \"RemoveAd\" is the id of an earlier item too"},
        {"/shop/1/kind", "rental", "shop[1].kind: expected one of permanent, consumable, free, got \"rental\""},
        {"/shop/0/ads", 0, "shop[0].ads: expected a whole number from 1 to 20, got 0"},
        {"/shop/2/ads", 2, "shop[2].ads: expected a whole number from 0 to 0, got 2"},
        {"/shop/0/resetSeconds", 5, "shop[0].resetSeconds: only a consumable item resets"},
        {"/shop/1/resetSeconds", 0, "shop[1].resetSeconds: expected seconds from 1 to 3600, got 0"},
        {"/dailyReward/6/coins", -100, "dailyReward[6].coins: expected a whole number from 1 to 1000000, got -100"},
        {"/dailyReward/7", nlohmann::json{{"coins", 1}, {"picture", "x"}}, "dailyReward: expected the 7 day slots, got 8"},
    };
    // Parsed once and copied for each case, so one case's damage never reaches the next and each
    // error has a single cause.
    const nlohmann::json shipped = nlohmann::json::parse(ShippedText());
    for (const Case& c : cases) {
        nlohmann::json broken = shipped;
        const nlohmann::json::json_pointer at(c.pointer);
        // To remove a field, the pointer is split: "/avatars/0/picture" becomes the parent
        // "/avatars/0" and the key "picture", which is erased. Otherwise the value is assigned,
        // and assigning one past the end of an array appends. That is how "/dailyReward/7" makes
        // an eighth slot out of seven.
        if (c.value.is_null())
            broken.at(at.parent_pointer()).erase(at.back());
        else
            broken[at] = c.value;
        std::string error;
        EXPECT_FALSE(scenes::ReadMainMenu(broken.dump(), "main_menu.json", error)) << c.pointer;
        // The whole text is compared, so a second error line or a changed wording fails as well.
        // The label in front is the file name that was passed to the reader.
        EXPECT_EQ(error, std::string("main_menu.json: ") + c.error) << c.pointer;
    }
}

}  // namespace
