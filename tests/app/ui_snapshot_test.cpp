// What the `ui` reply lists: visible texts, buttons and bars, a full bar included.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ui_snapshot.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/image.h"

namespace {

// Builds a scene of images and compares the bars UiSnapshot lists with the expected names and
// fills, so a missing or an extra bar fails. AddImage is called from the scene's builder, which is
// registered before Boot starts scene 0.
void AddImage(const char* name, engine::Image::Type type, float fill) {
    auto& image = engine::GameObject::Create(name).AddComponent<engine::Image>();
    image.type = type;
    image.SetFillAmount(fill);
}

TEST(UiSnapshot, ListsEveryFilledBarFullOrEmptyAndNoPlainImage) {
    engine::Engine eng;
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register("Loading", 0, [](engine::Scene&) {
        using Type = engine::Image::Type;
        AddImage("Background", Type::Simple, 1.0f);
        AddImage("FullBar", Type::Filled, 1.0f);
        AddImage("EmptyBar", Type::Filled, 0.0f);
        AddImage("HalfBar", Type::Filled, 0.5f);
        AddImage("CutImage", Type::Simple, 0.25f);  // drawn cut short, so listed as well
        // Filled like the listed bars, so only being inactive can keep it out.
        engine::GameObject::Create("HiddenBar").AddComponent<engine::Image>().type = Type::Filled;
        engine::GameObject::Find("HiddenBar")->SetActive(false);
    });
    eng.Boot(0);
    const nlohmann::json ui = UiSnapshot();
    // The registry is static and outlives the engine, so it is emptied for later tests.
    engine::SceneManager::ClearRegistry();

    std::map<std::string, float> bars;
    // Keying by name makes the listing order irrelevant, but two bars of one name would merge into
    // one entry.
    for (const auto& bar : ui["bars"]) bars[bar["name"].get<std::string>()] = bar["fill"].get<float>();
    const std::map<std::string, float> expected{{"FullBar", 1.0f}, {"EmptyBar", 0.0f}, {"HalfBar", 0.5f}, {"CutImage", 0.25f}};
    EXPECT_EQ(bars, expected);
}

}  // namespace
