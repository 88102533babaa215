// The headless demo: the start-up as a new player sees it, printed as the screen changes.
#include "app/demo.h"

#include "app/ui_snapshot.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

namespace {

constexpr double kDemoSeconds = 20.0;  // game seconds: the gate, the splash and a look at the menu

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

int PlayDemo(engine::Engine& eng, std::FILE* out) {
    DemoSession demo(eng, out, kDemoSeconds);
    while (demo.TimeLeft()) demo.Step();
    return 0;
}
