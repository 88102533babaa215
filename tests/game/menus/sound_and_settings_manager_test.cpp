// Sound and control settings: the control scheme at start and on change, the volumes in decibels
// and the shared sounds.
#include "game/menus/sound_and_settings_manager.h"

#include "engine/operations.h"
#include "packages/vehicle/driving_controls.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

// The fixture creates the settings object inactive, hangs the mixer, sliders, marks and click
// sound on it, and leaves activation to Start, so the manager never wakes up with half of its
// references missing. Tests then call the manager directly and read the outcome from the
// preferences, the marks, the steering mode or the mixer.
class Settings : public menu_test::MenuTest {
protected:
    Settings() {
        auto& object = Object("SoundAndSettings", nullptr, false);
        manager = &object.AddComponent<SoundAndSettingsManager>();
        mixer = engine::AudioMixer::Create("GameMixer");
        // Each volume is exposed on a group of its own, so a test can move one and check that the
        // other stays put.
        mixer->ExposeVolume("BG_Vol", mixer->AddGroup("Music"));
        mixer->ExposeVolume("SFX_Vol", mixer->AddGroup("Effects"));
        manager->_gameAudioMixer = mixer;
        music = &Object("Music").AddComponent<engine::Slider>();
        sfx = &Object("Sfx").AddComponent<engine::Slider>();
        manager->_musicSlider = music;
        manager->_sfxSlider = sfx;
        // The order of these names fixes the positions in Marks: arrows first, steering wheel
        // second, tilt third.
        for (const char* name : {"ArrowsMark", "SteerMark", "TiltMark"}) manager->_controlSelectors.emplace_back(&Object(name));
        click = &Object("Click").AddComponent<engine::AudioSource>();
        click->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"click", 0.2f});
        manager->_clickButtonSound = click;
    }

    // A test that needs a stored scheme has to write it before this call, because activation and
    // the first frame are when the manager reads it.
    void Start() {
        manager->gameObject().SetActive(true);
        eng.Step();
    }

    // Gives one character per mark in list order, so "010" means that only the second mark is
    // shown.
    std::string Marks() const {
        std::string out;
        for (const auto& mark : manager->_controlSelectors) out += mark->activeSelf() ? '1' : '0';
        return out;
    }

    SoundAndSettingsManager* manager = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer;

    float Level(const char* parameter) const {
        // Starting from 1 keeps a failed read from looking like the 0 dB that some checks expect.
        float db = 1;
        EXPECT_TRUE(mixer->GetFloat(parameter, db));
        return db;
    }
    engine::Slider *music = nullptr, *sfx = nullptr;
    engine::AudioSource* click = nullptr;
};

TEST_F(Settings, AMissingSchemeStartsAsArrowsWithTouchInput) {
    // Starting from Tilt proves that the Buttons mode checked below was set during the start and
    // was not simply there already.
    packages::DrivingControls::SetMode(packages::SteeringMode::Tilt);
    Start();
    EXPECT_EQ(prefs().readString("Controls"), "Arrows");
    EXPECT_EQ(Marks(), "100");
    EXPECT_EQ(packages::DrivingControls::mode(), packages::SteeringMode::Buttons);
}

TEST_F(Settings, ASchemeFromAnEarlierRunIsAppliedAtStart) {
    prefs().writeString("Controls", "Tilt");
    Start();
    EXPECT_EQ(Marks(), "001");
    EXPECT_EQ(packages::DrivingControls::mode(), packages::SteeringMode::Tilt);
}

struct ControlCase {
    const char* value;
    const char* marks;
    packages::SteeringMode input;  // after the change, starting from SteeringWheel
};

TEST_F(Settings, EachSchemeShowsItsMarkAndSetsTheVehicleInput) {
    const ControlCase cases[] = {
        {"Arrows", "100", packages::SteeringMode::Buttons},
        {"Steer", "010", packages::SteeringMode::SteeringWheel},
        {"Tilt", "001", packages::SteeringMode::Tilt},
        {"Joystick", "000", packages::SteeringMode::SteeringWheel},  // stored, no mark, input unchanged
        {"tilt", "000", packages::SteeringMode::SteeringWheel},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Without this reset, the "Joystick" row would inherit Tilt from the row before it, and an
        // unchanged input could not be told from a wrong one.
        packages::DrivingControls::SetMode(packages::SteeringMode::SteeringWheel);
        manager->ChangeControls(c.value);
        EXPECT_EQ(prefs().readString("Controls"), c.value);
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_EQ(packages::DrivingControls::mode(), c.input);
    }
}

TEST_F(Settings, SliderValuesBecomeDecibelsInTheirOwnParameter) {
    // The expected level is 20 * log10(value): 0.5 gives 20 * -0.30103 = -6.0206, and 0.0001 gives
    // 20 * -4 = -80.
    const std::pair<float, float> cases[] = {{1.0f, 0.0f}, {0.1f, -20.0f}, {0.5f, -6.0206f}, {0.01f, -40.0f}, {0.0001f, -80.0f}};
    Start();
    for (auto [value, dB] : cases) {
        SCOPED_TRACE(value);
        music->SetValue(value);
        manager->ChangeMusicVol();
        EXPECT_NEAR(Level("BG_Vol"), dB, 1e-3);
        // An exact zero is right here, since nothing has touched the effects volume yet.
        EXPECT_EQ(Level("SFX_Vol"), 0.0f);
    }
    sfx->SetValue(0.1f);
    manager->ChangeSfxVol();
    EXPECT_NEAR(Level("SFX_Vol"), -20.0f, 1e-4);
}

TEST_F(Settings, ASliderAtZeroSilencesInsteadOfGivingMinusInfinity) {
    Start();
    // The logarithm of 0 is minus infinity, so the manager has to replace it by the mixer's
    // silence level.
    music->SetValue(0.0f);
    manager->ChangeMusicVol();
    EXPECT_EQ(Level("BG_Vol"), engine::AudioMixer::kSilenceDb);
}

TEST_F(Settings, SharedSoundsPlayThroughTheInstanceAndAreSkippedWithoutIt) {
    Start();
    SoundAndSettingsManager::Click();
    EXPECT_TRUE(click->isPlaying());
    SoundAndSettingsManager::Tap();  // no tap sound in this scene: nothing happens
    // No frame runs between this and the next check, so the shared instance must read as empty at
    // once, and the last Click must cope with that.
    engine::Destroy(manager->gameObject());
    EXPECT_FALSE(SoundAndSettingsManager::instance);
    SoundAndSettingsManager::Click();
}

TEST_F(Settings, PlayScriptsChangeTheScheme) {
    Start();
    EXPECT_EQ(engine::Operations::Call("SoundAndSettingsManager.ChangeControls", {"Steer"}), "");
    EXPECT_EQ(Marks(), "010");
}

}  // namespace
