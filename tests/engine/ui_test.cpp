// UI elements' value listeners: each change heard once, clamped or cut first, none after a cut connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

using UiElements = testsupport::EngineTest;

TEST_F(UiElements, ASliderIsHeardOncePerChangeWithTheClampedValue) {
    auto& slider = GameObject::Create("Volume").AddComponent<Slider>();
    slider.minValue = -80;
    slider.maxValue = 0;
    std::vector<float> heard;
    Connection listening = slider.onValueChanged.Connect([&](float v) { heard.push_back(v); });
    slider.SetValue(-20);
    slider.SetValue(-20);  // no change, nothing heard
    slider.SetValue(15);   // clamped to the top
    EXPECT_EQ(heard, (std::vector<float>{-20, 0}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.0f);
    listening.Disconnect();
    slider.SetValue(-80);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FLOAT_EQ(slider.value(), -80);
}

TEST_F(UiElements, AnInputFieldIsHeardWithTheTextCutToItsLimit) {
    auto& field = GameObject::Create("Name").AddComponent<InputField>();
    field.characterLimit = 6;
    std::vector<std::string> heard;
    Connection listening = field.onValueChanged.Connect([&](const std::string& t) { heard.push_back(t); });
    field.Type("Farmer Joe");
    field.Type("Jo");
    EXPECT_EQ(heard, (std::vector<std::string>{"Farmer", "Jo"}));
    EXPECT_EQ(field.text, "Jo");
}

TEST_F(UiElements, AnInputFieldCutsBeforeACharacterThatDoesNotFitWhole) {
    auto& field = GameObject::Create("Name").AddComponent<InputField>();
    const std::pair<const char*, const char*> cases[] = {
        {"caf\xc3\xa9s", "caf"},              // é would need bytes 4 and 5 of a limit of 4
        {"ab\xc3\xa9", "ab\xc3\xa9"},        // it fits exactly
        {"\xe8\xbe\xb2\xe5\xa0\xb4", "\xe8\xbe\xb2"},  // two three-byte letters, limit 4
        {"\xf0\x9f\x9a\x9c!", "\xf0\x9f\x9a\x9c"},     // a four-byte tractor fills it
    };
    field.characterLimit = 4;
    for (auto [typed, kept] : cases) {
        field.Type(typed);
        EXPECT_EQ(field.text, kept) << typed;
    }
}

TEST_F(UiElements, AToggleIsHeardOnlyWhenItFlips) {
    auto& toggle = GameObject::Create("Music").AddComponent<Toggle>();
    std::vector<bool> heard;
    {
        Connection listening = toggle.onValueChanged.Connect([&](bool on) { heard.push_back(on); });
        toggle.SetIsOn(true);
        toggle.SetIsOn(true);
        toggle.SetIsOn(false);
    }  // the connection releases itself here
    toggle.SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle.isOn);
}
