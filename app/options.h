// The command line of `mudroad`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The longest --step: the engine caps the game time of one frame at 1/3 s, so a longer step would
// run the clock ahead of game time (the splash would take 14 s of clock at 0.5).
inline constexpr double kMaxStepSeconds = 1.0 / 3.0;

struct Options {
    bool headless = false;
    bool help = false;
    bool demo = false;                          // play a short demo and print what the player sees
    std::filesystem::path dataDir;              // empty: the default data folder
    std::optional<std::string> script;          // a file, or "-" for standard input
    double step = 1.0 / 60.0;                   // seconds per frame on the virtual clock
    std::optional<std::filesystem::path> remoteConfigTemplate;
    std::filesystem::path contentDir;           // where content/ and sim/ live
    std::optional<double> quitAfter;            // window: close after this many seconds
    std::filesystem::path screenshot;           // window: the last frame is saved here (PNG)
    bool window = false;                        // open the window even with --script
    bool fullscreen = false;                    // window: full screen, the canvas letterboxed
    std::optional<int> benchmarkFrames;         // window: time this many frames, print, quit
};

// The most frames --benchmark-frames takes: about half an hour at 60 frames a second.
inline constexpr int kMaxBenchmarkFrames = 100000;

// Parses argv; on an error returns nothing and fills `error` with a line naming the option.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// --data-dir, else $XDG_DATA_HOME/mudroad, else ~/.local/share/mudroad.
std::filesystem::path DefaultDataDir();
