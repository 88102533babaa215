// The headless demo: plays the game on the virtual clock and prints what the player sees.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Engine;
}

// One demo run: steps the engine, prints the screen whenever it changes, and lets a part of the
// demo act as the player (tap a button, wait for a screen). Parts of the road are functions over
// it, so the menu road and the level run can each grow on their own.
class DemoSession {
public:
    DemoSession(engine::Engine& eng, std::FILE* out, double seconds);

    // One frame: step, answer the consent question if it shows, print a changed screen.
    void Step();
    // Steps until `done` holds or the demo's time runs out; false when it ran out (or the game quit).
    bool StepUntil(const std::function<bool()>& done, double atMostSeconds);
    // Steps for a while whatever happens.
    void Wait(double seconds);
    // Taps the active, interactable button of that name and says so; false when there is none.
    bool Tap(const std::string& button);
    // Waits (at most `atMostSeconds`) for the button to show, then taps it.
    bool TapWhenShown(const std::string& button, double atMostSeconds);
    // Types into the visible text field of that name and says so.
    bool Type(const std::string& field, const std::string& text);
    // Whether a button of that name is shown and takes input now.
    static bool Shown(const std::string& button);
    // A line of narration between screens ("(the player ...)").
    void Say(const std::string& what);
    bool TimeLeft() const;
    engine::Engine& engine() { return eng_; }

private:
    void answerConsent();

    engine::Engine& eng_;
    std::FILE* out_;
    double end_;
    std::string last_;
    double lastPrinted_ = -1.0;
};

// The parts of the road, in order. Each returns false when the road cannot go on (the screen it
// waited for never came), after saying so.
bool PlayDemoStartUp(DemoSession& demo);    // the tracking gate, consent, the splash, to "MainMenu"
bool PlayDemoMenuRoad(DemoSession& demo);   // a new player: gift, profile, garage, mode, level, weather, into "Gameplay"
bool PlayDemoLevel(DemoSession& demo);      // the level run (app/demo_level.cpp)
bool PlayDemoBackHome(DemoSession& demo);   // the result panel's Home, back to the main menu with the coins

// The whole demo: a new player's first start into their first level. Returns the process exit code.
int PlayDemo(engine::Engine& eng, std::FILE* out);

// The demo's own data folder when none is given: the demo is a new player's first start, and it
// never plays in (or claims gifts and spends coins from) the player's saved game. A fresh folder
// under the system's temporary folder, removed with this object: make it before the engine that
// uses it, so it outlives the engine.
class DemoDataFolder {
public:
    DemoDataFolder();  // empty path() when no folder could be made
    ~DemoDataFolder();
    DemoDataFolder(const DemoDataFolder&) = delete;
    DemoDataFolder& operator=(const DemoDataFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
