// The "Gameplay" canvas: HUD, driving and walking controls, panels, popups and the level's sounds,
// every element bound to the level controller's fields and operations.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/core/splash.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/fps_counter.h"
#include "game/gameplay/game_manager.h"
#include "packages/character/virtual_joystick.h"
#include "packages/vehicle/driving_controls.h"
#include "scenes/gameplay/gameplay_parts.h"
#include "scenes/loading_panel.h"
#include "scenes/game_audio_mixer.h"
#include "scenes/ui_builder.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vector2;

const engine::Color kPanelBackdrop{0.16f, 0.12f, 0.07f, 0.92f};
const engine::Color kModalDim{0, 0, 0, 0.45f};
const engine::Color kControlColor{0.2f, 0.2f, 0.2f, 0.55f};
const engine::Color kBadgeColor{0.95f, 0.8f, 0.2f, 1.0f};

// Anchors of the reference canvas, for the corners the controls sit in.
constexpr Vector2 kTopLeft{0, 1}, kTopCenter{0.5f, 1}, kTopRight{1, 1}, kRight{1, 0.5f};
constexpr Vector2 kBottomLeft{0, 0}, kBottomRight{1, 0};

constexpr int kTrucks = 8;  // one offer picture per truck the garage sells

// The overlay GameManager shows around camera switches (boarding, loading goods, the level end):
// each time it is shown it dips to black and back, then hides itself. It runs on real time so a
// fade shown while the game is paused still plays out. Black from 0.8 s to 1.2 s after it is shown:
// the controller makes its switch 1 s in.
class LevelFade : public engine::Component {
public:
    static constexpr float kInSeconds = 0.8f, kHoldSeconds = 0.4f, kOutSeconds = 0.6f;
    engine::Ref<engine::Image> image;

    void OnEnable() override {
        setAlpha(0);
        StartRoutine(play());
    }

private:
    void setAlpha(float alpha) {
        if (image) image->color.a = std::clamp(alpha, 0.0f, 1.0f);
    }
    // Stopped with its host, so `this` outlives every resume.
    engine::Routine play() {
        for (float t = 0; t < kInSeconds; t += engine::Time::unscaledDeltaTime) {
            setAlpha(t / kInSeconds);
            co_await engine::Wait::NextFrame();
        }
        setAlpha(1);
        co_await engine::Wait::Realtime(kHoldSeconds);
        for (float t = 0; t < kOutSeconds; t += engine::Time::unscaledDeltaTime) {
            setAlpha(1 - t / kOutSeconds);
            co_await engine::Wait::NextFrame();
        }
        setAlpha(0);
        gameObject().SetActive(false);
    }
};

// What a button of this canvas calls on the controller; the controller may be gone by the click.
using Operation = void (GameManager::*)();
std::function<void()> Call(GameManager& manager, Operation operation) {
    const engine::Ref<GameManager> m(&manager);
    return [m, operation] {
        if (m) (m.get()->*operation)();
    };
}
std::function<void()> Call(GameManager& manager, void (GameManager::*operation)(const std::string&), std::string action) {
    const engine::Ref<GameManager> m(&manager);
    return [m, operation, action = std::move(action)] {
        if (m) (m.get()->*operation)(action);
    };
}

// A modal panel: a dim layer over the whole canvas that swallows clicks (the front end hands a
// click to the topmost button under it), so nothing under the panel can be pressed while it is up:
// a pause pressed behind the result panel would otherwise let the level run on under it. The
// panel's content sits in its box, "<name>Box".
struct Modal {
    GameObject& panel;
    GameObject& box;
};
Modal Panel(GameObject& canvas, const std::string& name, Vector2 size, Vector2 offset = {0, 0}) {
    auto& panel = MakePanel(canvas, name);
    panel.AddComponent<engine::Image>().color = kModalDim;
    panel.AddComponent<engine::Button>();
    auto& box = MakePanel(panel, name + "Box", {offset, size});
    box.AddComponent<engine::Image>().color = kPanelBackdrop;
    panel.SetActive(false);
    return {panel, box};
}

// A gold coin beside a balance, so a bare number reads as the player's coins.
void CoinIcon(GameObject& parent, const std::string& name, const RectDef& rect) {
    auto& icon = MakeImage(parent, name, rect);
    icon.sprite = "coin";
    icon.color = {0.95f, 0.78f, 0.2f, 1};
}

engine::Text& Heading(GameObject& panel, const std::string& name, const std::string& text, float y) {
    auto& heading = MakeText(panel, name, text, {{0, y}, {640, 70}});
    heading.fontSize = 40;
    return heading;
}

// A message panel (no internet, no ad) with a close button that hides it again.
GameObject& MessagePanel(GameObject& canvas, GameManager& manager, const std::string& name, const std::string& closeName,
                         const std::string& message) {
    auto [panel, box] = Panel(canvas, name, {700, 320});
    MakeText(box, name + "Text", message, {{0, 50}, {640, 140}});
    const engine::Ref<GameManager> m(&manager);
    const engine::Ref<GameObject> self(&panel);
    MakeButton(box, closeName, "OK", [m, self] {
        if (m) m->PlayClickSound();
        if (self) self->SetActive(false);
    }, {{0, -100}, {200, 64}});
    return panel;
}

// A weather button: an image whose first child is its lock badge (the controller hides the badge
// by child index, so the label comes after it).
engine::Image& WeatherButton(GameObject& parent, const std::string& name, const std::string& label, std::function<void()> onClick,
                             float y) {
    auto& object = MakePanel(parent, name, {{-70, y}, {110, 80}, kRight});
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0.33f, 0.45f, 0.2f, 1.0f};
    image.sprite = "weather_" + label;
    object.AddComponent<engine::Button>().onClick.AddListener(std::move(onClick));
    MakeImage(object, name + "Lock", {{36, 26}, {34, 34}}).color = kBadgeColor;
    MakeText(object, name + "Label", label, {{0, -22}, {110, 30}}).fontSize = 18;
    return image;
}

packages::DrivingButton& MakeDrivingButton(GameObject& parent, const std::string& name, const std::string& label,
                                       packages::DrivingButtonRole role, const RectDef& rect) {
    auto& object = MakePanel(parent, name, rect);
    object.AddComponent<engine::Image>().color = kControlColor;
    MakeText(object, name + "Label", label, {{0, 0}, rect.size});
    auto& button = object.AddComponent<packages::DrivingButton>();
    button.role = role;
    return button;
}

void BuildHud(GameObject& canvas, GameManager& manager) {
    auto& hud = MakePanel(canvas, "Hud");
    auto& level = MakeText(hud, "LevelNumberText", "", {{0, -36}, {400, 50}, kTopCenter});
    level.fontSize = 34;
    manager._levelNumberDisplayerText = level;

    auto& timerText = MakeText(hud, "TimerText", "", {{0, -84}, {320, 44}, kTopCenter});
    auto& timer = timerText.gameObject().AddComponent<CountdownTimer>();
    timer.timerText = timerText;
    timerText.text = CountdownTimer::TimeText(timer.startTime);

    manager._coinsText.emplace_back(&MakeText(hud, "CoinsText", "0", {{-130, -36}, {220, 50}, kTopRight}));
    CoinIcon(hud, "CoinsIcon", {{-205, -36}, {34, 34}, kTopRight});

    auto& fps = MakePanel(hud, "FPSCounter", {{0, 0}, {300, 50}, kTopLeft});
    fps.AddComponent<FPScounter>();
    fps.SetActive(false);  // a developer's overlay: off unless switched on

    // Low in the middle, over the controls' row, where a film's subtitles sit.
    auto& subtitles = MakeText(hud, "SubtitleText", "", {{0, 110}, {1100, 70}, {0.5f, 0}});
    subtitles.fontSize = 30;
    subtitles.color = {1, 1, 1, 0};

    MakeButton(hud, "PauseButton", "II", Call(manager, &GameManager::AllButtonsBehaviour, "Pause"), {{60, -50}, {90, 70}, kTopLeft});
    MakeButton(hud, "SkipLevelButton", "Skip", Call(manager, &GameManager::SkipLevel), {{175, -50}, {120, 70}, kTopLeft});
    MakeButton(hud, "MusicButton", "Music", Call(manager, &GameManager::ToggleMusic), {{-70, -110}, {110, 60}, kTopRight});

    manager._sunButton = WeatherButton(hud, "SunButton", "Sun", Call(manager, &GameManager::SunRewardAd), 120);
    manager._lightButton = WeatherButton(hud, "StormButton", "Storm", Call(manager, &GameManager::LightningRewardAd), 25);
    manager._rainButton = WeatherButton(hud, "RainButton", "Rain", Call(manager, &GameManager::RainRewardAd), -70);

    auto& skip = MakeButton(hud, "SkipCutsceneButton", "Skip >>", Call(manager, &GameManager::SkipStartCutscene),
                            {{-150, 50}, {240, 70}, kBottomRight});
    skip.gameObject().SetActive(false);
    manager._skipStartCutsceneButton = &skip.gameObject();
}

void BuildDriveControls(GameObject& canvas, GameManager& manager) {
    auto& object = MakePanel(canvas, "DriveControls");
    auto& controls = object.AddComponent<packages::DrivingControls>();
    using Role = packages::DrivingButtonRole;
    auto& left = MakeDrivingButton(object, "LeftButton", "<", Role::Left, {{110, 110}, {150, 150}, kBottomLeft});
    auto& right = MakeDrivingButton(object, "RightButton", ">", Role::Right, {{280, 110}, {150, 150}, kBottomLeft});
    auto& brake = MakeDrivingButton(object, "BrakeButton", "Brake", Role::Brake, {{-310, 100}, {150, 130}, kBottomRight});
    auto& race = MakeDrivingButton(object, "RaceButton", "Go", Role::Accelerate, {{-125, 120}, {170, 190}, kBottomRight});
    controls.leftButton = left;
    controls.rightButton = right;
    controls.brakeButton = brake;
    controls.accelerateButton = race;
    manager._lefttButton = left;
    manager._rightButton = right;
    manager._brakeButton = brake;
    manager._raceButton = race;
    MakeButton(object, "HornButton", "Horn", Call(manager, &GameManager::PlayHorn), {{-220, 300}, {120, 90}, kBottomRight});
    MakeButton(object, "ControlsButton", "Controls", Call(manager, &GameManager::ChangeControls), {{110, 300}, {160, 70}, kBottomLeft});
    object.SetActive(false);  // shown when the truck offer or the objective closes
    manager._driveControls = &object;
}

void BuildWalkControls(GameObject& canvas, GameManager& manager) {
    auto& object = MakePanel(canvas, "WalkControls");
    auto& stick = MakePanel(object, "Joystick", {{190, 190}, {260, 260}, kBottomLeft});
    stick.AddComponent<engine::Image>().color = kControlColor;
    MakeImage(stick, "JoystickHandle", {{0, 0}, {110, 110}}).color = {0.9f, 0.9f, 0.9f, 0.6f};
    stick.AddComponent<packages::VirtualJoystick>();
    // The world shows the boarding control once the walker stands at the truck.
    auto& getIn = MakeButton(object, "GetInButton", "Get In", Call(manager, &GameManager::EnableVehicleControl),
                             {{-170, 170}, {240, 110}, kBottomRight});
    getIn.gameObject().SetActive(false);
    // Once aboard the stick has nothing left to walk: the walking set goes with the boarding.
    engine::Ref<GameObject> walkSet = &object;
    getIn.onClick.AddListener([walkSet] {
        if (walkSet) walkSet->SetActive(false);
    });
    object.SetActive(false);  // shown when the objective panel closes before boarding
    manager._walkControls = &object;
}

void BuildObjectivePanel(GameObject& canvas, GameManager& manager) {
    auto [panel, box] = Panel(canvas, "ObjectivePanel", {820, 400});
    Heading(box, "ObjectiveHeading", "Objective", 130);
    auto& text = MakeText(box, "ObjectiveText", "", {{0, 20}, {740, 150}});
    text.fontSize = 28;
    manager._objectiveTxt = text;
    MakeButton(box, "ObjectiveCloseButton", "OK", Call(manager, &GameManager::CloseObjective), {{0, -130}, {220, 70}});
    manager._objectivePanel = &panel;
}

// The pause, fail and result panels open together with the medium banner in the bottom-left
// corner (about 525 x 440 canvas units); they stand right of it so that no button lies under the ad.
constexpr Vector2 kBesideBanner{290, 0};

void BuildPauseAndFail(GameObject& canvas, GameManager& manager) {
    auto [pause, pauseBox] = Panel(canvas, "PausePanel", {600, 460}, kBesideBanner);
    Heading(pauseBox, "PauseHeading", "Paused", 160);
    MakeButton(pauseBox, "ResumeButton", "Resume", Call(manager, &GameManager::AllButtonsBehaviour, "Resume"), {{0, 60}, {300, 74}});
    MakeButton(pauseBox, "RestartButton", "Restart", Call(manager, &GameManager::AllButtonsBehaviour, "Restart"), {{0, -30}, {300, 74}});
    MakeButton(pauseBox, "HomeButton", "Home", Call(manager, &GameManager::AllButtonsBehaviour, "Home"), {{0, -120}, {300, 74}});
    manager._pausePanel = &pause;

    auto [fail, failBox] = Panel(canvas, "FailPanel", {600, 400}, kBesideBanner);
    Heading(failBox, "FailHeading", "Level Failed", 120);
    MakeButton(failBox, "FailRestartButton", "Restart", Call(manager, &GameManager::AllButtonsBehaviour, "Restart"), {{0, 0}, {300, 74}});
    MakeButton(failBox, "FailHomeButton", "Home", Call(manager, &GameManager::AllButtonsBehaviour, "Home"), {{0, -100}, {300, 74}});
    manager._failPanel = &fail;
}

void BuildCompletePanel(GameObject& canvas, GameManager& manager) {
    auto [panel, box] = Panel(canvas, "CompletePanel", {680, 560}, kBesideBanner);
    Heading(box, "CompleteHeading", "Level Complete", 220);
    MakeText(box, "LevelRewardLabel", "Level reward", {{-150, 130}, {300, 50}});
    manager._levelRewardText = MakeText(box, "LevelRewardText", "", {{150, 130}, {300, 50}});
    MakeText(box, "BonusRewardLabel", "Time bonus", {{-150, 75}, {300, 50}});
    manager._bonusRewardText = MakeText(box, "BonusRewardText", "", {{150, 75}, {300, 50}});
    MakeText(box, "TotalRewardLabel", "Total", {{-150, 20}, {300, 50}});
    manager._totalRewardText = MakeText(box, "TotalRewardText", "", {{150, 20}, {300, 50}});
    manager._coinsText.emplace_back(&MakeText(box, "CompleteCoinsText", "0", {{0, -40}, {300, 44}}));
    CoinIcon(box, "CompleteCoinsIcon", {{-70, -40}, {34, 34}});
    auto& doubled = MakeButton(box, "DoubleRewardButton", "Double Reward", Call(manager, &GameManager::ClaimDoubleReward),
                               {{0, -115}, {360, 74}});
    manager._DoubleRewardBtn = doubled;
    MakeButton(box, "NextButton", "Next", Call(manager, &GameManager::AllButtonsBehaviour, "Next"), {{150, -210}, {260, 74}});
    MakeButton(box, "CompleteHomeButton", "Home", Call(manager, &GameManager::AllButtonsBehaviour, "Home"), {{-150, -210}, {260, 74}});
    manager._completePanel = &panel;
}

void BuildTruckOffer(GameObject& canvas, GameManager& manager) {
    auto [panel, box] = Panel(canvas, "VehiclePopupPanel", {760, 520});
    Heading(box, "VehiclePopupHeading", "Try this truck!", 200);
    for (int t = 0; t < kTrucks; ++t) manager.vehicleImages.push_back("truck_" + std::to_string(t));
    auto& picture = MakeImage(box, "VehicleDisplayImage", {{0, 30}, {520, 260}});
    picture.sprite = manager.vehicleImages.front();
    manager.vehicleDisplayImage = picture;
    MakeButton(box, "VehicleAcceptButton", "Drive it", Call(manager, &GameManager::SelectVehicleWithReward), {{130, -190}, {240, 74}});
    MakeButton(box, "VehicleCloseButton", "No thanks", Call(manager, &GameManager::ClosePopup), {{-130, -190}, {240, 74}});
    manager._vehiclePopupPanel = &panel;
}

void BuildCommercialCountdown(GameObject& canvas, GameManager& manager) {
    // Not modal: the player drives on through the countdown, and the buttons are let go at its end.
    auto& panel = MakePanel(canvas, "AdPanelPopup", {{0, 0}, {520, 260}});
    panel.AddComponent<engine::Image>().color = kPanelBackdrop;
    panel.SetActive(false);
    MakeText(panel, "AdPanelText", "Ad starting in", {{0, 70}, {460, 50}});
    auto& count = MakeText(panel, "AdCountdownText", "", {{0, 0}, {200, 70}});
    count.fontSize = 48;
    manager._countdownText = count;
    MakeImage(panel, "AdFillbarTrack", {{0, -80}, {440, 24}}).color = {0.25f, 0.2f, 0.15f, 1};
    auto& fill = MakeImage(panel, "AdFillbar", {{0, -80}, {440, 24}});
    fill.color = {0.55f, 0.75f, 0.25f, 1};
    fill.type = engine::Image::Type::Filled;
    fill.SetFillAmount(0);
    manager._Fillbar = fill;
    manager._adPanelPopup = &panel;
}

void BuildFade(GameObject& canvas, GameManager& manager) {
    auto& object = MakePanel(canvas, "FadeImage");
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0, 0, 0, 0};
    object.AddComponent<LevelFade>().image = image;
    object.SetActive(false);
    manager._fadeImg = &object;
}

void BuildSounds(GameManager& manager) {
    const std::shared_ptr<engine::AudioMixer> mixer = GameAudioMixer();
    const auto music = mixer->FindGroup("Music");
    const auto sfx = mixer->FindGroup("SFX");
    auto& sounds = GameObject::Create("Sounds");
    // Clip names the sound layer makes the sound from; lengths in seconds.
    auto source = [&](const char* name, const char* clip, float seconds, const std::shared_ptr<engine::AudioMixerGroup>& group,
                      bool loop) {
        auto& s = GameObject::Create(name, &sounds.transform()).AddComponent<engine::AudioSource>();
        s.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{clip, seconds});
        s.outputAudioMixerGroup = group;
        s.loop = loop;
        return engine::Ref<engine::AudioSource>(&s);
    };
    manager._backgroundSound = source("BackgroundSound", "music_level", 120.0f, music, true);
    manager._completionMusic = source("CompletionMusic", "music_complete", 6.0f, music, false);
    manager._hornSound = source("HornSound", "horn", 0.8f, sfx, false);
    manager._rainSound = source("RainSound", "rain", 20.0f, sfx, true);
    // As long as the commercial countdown, which stops it when it ends.
    manager._beep = source("BeepSound", "beep", 5.0f, sfx, false);
    manager._clickButtonSound = source("ClickSound", "click", 0.12f, sfx, false);
}

}  // namespace

void BuildLevelUi(GameManager& manager) {
    auto& canvas = MakeCanvas("Canvas");
    BuildHud(canvas, manager);
    BuildDriveControls(canvas, manager);
    BuildWalkControls(canvas, manager);
    BuildObjectivePanel(canvas, manager);
    BuildTruckOffer(canvas, manager);
    BuildPauseAndFail(canvas, manager);
    BuildCompletePanel(canvas, manager);
    manager._noInternetPanel = &MessagePanel(canvas, manager, "NoInternetPanel", "NoInternetCloseButton",
                                             "No internet connection. Please check your connection and try again.");
    manager._noAdPanel = &MessagePanel(canvas, manager, "NoAdPanel", "NoAdCloseButton", "No ad is available right now. Please try again later.");
    BuildCommercialCountdown(canvas, manager);
    BuildFade(canvas, manager);
    // Drawn over everything else; the controller sets its target before it shows it.
    manager._loadingPanel = &MakeLoadingPanel(canvas, std::nullopt, false);
    BuildSounds(manager);
    // The controller showed the balance when it was enabled, before these texts existed.
    manager.UpdateCoins();
}

}  // namespace scenes
