// The headless demo: the start-up as a new player sees it, printed as the screen changes.
#include "app/demo.h"

#include <cstdlib>
#include <system_error>

#include "app/ui_snapshot.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "engine/scene.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui.h"

namespace {

// Clock seconds for the whole demo: start-up takes about 12, the menu road about 40 with its ad
// breaks, and the level part gets the rest.
constexpr double kDemoSeconds = 240.0;

// The screen with its numbers blanked, so a running percentage does not count as a new screen.
std::string shape(std::string screen) {
    for (char& c : screen)
        if (c >= '0' && c <= '9') c = '#';
    return screen;
}

engine::Button* activeButton(const std::string& name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return nullptr;
    return button;
}

}  // namespace

DemoSession::DemoSession(engine::Engine& eng, std::FILE* out, double seconds)
    : eng_(eng), out_(out), end_(engine::Time::realtimeSinceStartup + seconds) {}

bool DemoSession::TimeLeft() const {
    return engine::Time::realtimeSinceStartup < end_ && !eng_.quitRequested();
}

// The demo's player accepts the cookie-consent question the moment it shows, as most players do.
void DemoSession::answerConsent() {
    engine::Button* yes = activeButton("YesButton");
    if (!yes) return;
    std::fprintf(out_, "%7.2fs %s\n          (the player taps Yes)\n", engine::Time::realtimeSinceStartup,
                 DescribeScreen().c_str());
    yes->Click();
    last_.clear();
}

void DemoSession::Step() {
    eng_.Step();
    answerConsent();
    std::string screen = DescribeScreen();
    bool onlyNumbers = shape(screen) == shape(last_);
    // A running number is printed at most once a second.
    if (screen != last_ && (!onlyNumbers || engine::Time::realtimeSinceStartup - lastPrinted_ >= 1.0)) {
        lastPrinted_ = engine::Time::realtimeSinceStartup;
        std::fprintf(out_, "%7.2fs %s\n", engine::Time::realtimeSinceStartup, screen.c_str());
        last_ = screen;
    }
}

bool DemoSession::StepUntil(const std::function<bool()>& done, double atMostSeconds) {
    double until = engine::Time::realtimeSinceStartup + atMostSeconds;
    while (TimeLeft() && engine::Time::realtimeSinceStartup < until) {
        if (done()) return true;
        Step();
    }
    return done();
}

void DemoSession::Wait(double seconds) {
    StepUntil([] { return false; }, seconds);
}

bool DemoSession::Tap(const std::string& name) {
    engine::Button* button = activeButton(name);
    if (!button) return false;
    Say("the player taps " + name);
    button->Click();
    return true;
}

void DemoSession::Say(const std::string& what) {
    std::fprintf(out_, "          (%s)\n", what.c_str());
}

bool DemoSession::TapWhenShown(const std::string& name, double atMostSeconds) {
    if (!StepUntil([&] { return Shown(name); }, atMostSeconds)) {
        Say("no " + name + " to tap");
        return false;
    }
    return Tap(name);
}

bool DemoSession::Shown(const std::string& name) { return activeButton(name) != nullptr; }

bool DemoSession::Type(const std::string& name, const std::string& text) {
    engine::GameObject* object = engine::GameObject::Find(name);
    auto* field = object ? object->GetComponent<engine::InputField>() : nullptr;
    if (!field || !field->isActiveAndEnabled()) return false;
    Say("the player types \"" + text + "\"");
    field->Type(text);
    return true;
}

namespace {

bool InScene(const char* name) { return engine::SceneManager::GetActiveScene().name() == name; }

}  // namespace

bool PlayDemoStartUp(DemoSession& demo) {
    if (demo.StepUntil([] { return InScene("MainMenu"); }, 30)) return true;
    demo.Say("the main menu never came");
    return false;
}

bool PlayDemoMenuRoad(DemoSession& demo) {
    // A first start opens the profile, a later one the main menu; a due gift opens over either.
    const bool newPlayer = demo.StepUntil(
        [] { return DemoSession::Shown("ProfileNextButton") || DemoSession::Shown("MainMenuPlayButton"); }, 5) &&
        DemoSession::Shown("ProfileNextButton");
    if (DemoSession::Shown("ClaimNowButton")) {
        demo.Tap("ClaimNowButton");
        demo.Wait(1.5);
        demo.Tap("DailyRewardCloseButton");
    }
    if (newPlayer) {
        demo.Type("NameInput", "Ayesha");
        demo.Tap("FemaleButton");
        for (int i = 0; i < 3; ++i) demo.Tap("AgeUpButton");
        demo.Tap("ProfileNextButton");
        demo.Wait(0.5);
        demo.Tap("Avatar2");
        demo.Tap("AvatarNextButton");
        demo.Wait(0.5);
        demo.Tap("Flag1");
        demo.Tap("SaveProfileButton");
    } else {
        demo.Say("a returning player: the main menu opens with their profile");
    }
    // The save may show an interstitial first; the remove-ads offer follows 3 s after the menu.
    if (!demo.StepUntil([] { return DemoSession::Shown("MainMenuPlayButton"); }, 10)) return false;
    if (demo.StepUntil([] { return DemoSession::Shown("RemoveAdCloseButton"); }, 7)) demo.Tap("RemoveAdCloseButton");

    if (!demo.TapWhenShown("MainMenuPlayButton", 2)) return false;
    demo.Wait(2);  // the camera glides to the first truck
    demo.Tap("GarageRightButton");
    demo.Wait(2);
    demo.Tap("GarageLeftButton");
    demo.Wait(1.5);
    if (!demo.TapWhenShown("SelectButton", 2)) return false;
    if (!demo.TapWhenShown("AnimalModeButton", 5)) return false;
    if (!demo.TapWhenShown("AnimalLevel1", 2)) return false;
    if (!demo.TapWhenShown("Weather1Button", 5)) return false;
    if (demo.StepUntil([] { return InScene("Gameplay"); }, 20)) return true;
    demo.Say("the level never loaded");
    return false;
}

bool PlayDemoBackHome(DemoSession& demo) {
    if (!demo.TapWhenShown("CompleteHomeButton", 3)) return false;
    if (!demo.StepUntil([] { return InScene("MainMenu") && DemoSession::Shown("MainMenuPlayButton"); }, 20)) {
        demo.Say("the main menu never came back");
        return false;
    }
    demo.Wait(1);
    demo.Say("back on the main menu with " + std::to_string(engine::Prefs().readInt("CoinsData", 0)) + " coins");
    return true;
}

int PlayDemo(engine::Engine& eng, std::FILE* out) {
    DemoSession demo(eng, out, kDemoSeconds);
    if (PlayDemoStartUp(demo) && PlayDemoMenuRoad(demo) && PlayDemoLevel(demo)) PlayDemoBackHome(demo);
    return 0;
}

DemoDataFolder::DemoDataFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "mudroad-demo-XXXXXX").string();
    if (ec) return;
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

DemoDataFolder::~DemoDataFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
