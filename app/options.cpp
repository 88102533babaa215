// Command-line parsing.
#include "app/options.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "app/script_words.h"

// Walks the arguments once, filling an Options that starts from its defaults, and stops at the
// first bad one with its reason in error. Options that take a value pull it through the value
// helper, which moves the loop past it. When an option is repeated, the last value stays.
// Conflicts between options are checked after the loop, so their order on the command line does
// not matter.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and advances i, so the loop does not read it as an option: with
        // "--step 0.05" i goes from 0 to 1 and the loop continues at 2. Whatever follows is taken,
        // even another option's name: "--data-dir --demo" names a folder "--demo". The pointer
        // leads into args and is null, with error set, when nothing follows.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line still ends in an error
            // instead of the help.
            options.help = true;
        } else if (a == "--demo") {
            options.demo = true;
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            options.dataDir = *v;
        } else if (a == "--script") {
            auto v = value("a file or -");
            if (!v) return std::nullopt;
            options.script = *v;
        } else if (a == "--step") {
            auto v = value("seconds");
            if (!v) return std::nullopt;
            double step = 0;
            // The range begins at 0, so the second test is what turns zero away. ReadNumber's own
            // reason is dropped, because one message covers both cases.
            if (!ReadNumber(*v, {0.0, kMaxStepSeconds, "seconds"}, step).empty() || step <= 0) {
                error = "option --step needs seconds above 0 and at most 1/3 (the game time of one frame is capped "
                        "there), not \"" + *v + "\"";
                return std::nullopt;
            }
            options.step = step;
        } else if (a == "--remote-config") {
            auto v = value("a template file");
            if (!v) return std::nullopt;
            options.remoteConfigTemplate = *v;
        } else if (a == "--quit-after") {
            auto v = value("seconds");
            if (!v) return std::nullopt;
            double seconds = 0;
            if (auto e = ReadNumber(*v, kScriptSeconds, seconds); !e.empty()) {
                error = "option --quit-after: " + e;
                return std::nullopt;
            }
            options.quitAfter = seconds;
        } else if (a == "--screenshot") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            options.screenshot = *v;
            std::string ext = options.screenshot.extension().string();
            // Only this copy of the extension is lowered, so "shot.PNG" passes and the file keeps
            // the name as typed. The cast matters because tolower is undefined for negative char
            // values.
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".png") {
                error = "option --screenshot writes a PNG picture: name the file FILE.png, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--window") {
            options.window = true;
        } else if (a == "--fullscreen") {
            options.fullscreen = true;
        } else if (a == "--benchmark-frames") {
            auto v = value("a number of frames");
            if (!v) return std::nullopt;
            int64_t frames = 0;
            // The range is checked before the cast to int, so the number fits. Zero is refused
            // here, so a set benchmarkFrames is at least 1.
            if (auto e = ReadWhole(*v, 1, kMaxBenchmarkFrames, "frames", frames); !e.empty()) {
                error = "option --benchmark-frames: " + e;
                return std::nullopt;
            }
            options.benchmarkFrames = int(frames);
        } else if (a == "--content-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            options.contentDir = *v;
        } else {
            // Bare words end up here too, as there are no positional arguments.
            error = "unknown option \"" + a + "\" (try --help)";
            return std::nullopt;
        }
    }
    // What needs the window cannot go with a run that never opens one.
    if (options.headless || options.demo) {
        // Names just the first conflict in this order: "--headless --screenshot a.png
        // --fullscreen" complains about --fullscreen. Null means there is no conflict.
        const char* needsWindow = options.window ? "--window"
                                  : options.fullscreen ? "--fullscreen"
                                  : options.benchmarkFrames ? "--benchmark-frames"
                                  : !options.screenshot.empty() ? "--screenshot"
                                  : nullptr;
        if (needsWindow) {
            error = std::string("option ") + needsWindow + " needs the window, and " + (options.headless ? "--headless" : "--demo") +
                    " runs without one";
            return std::nullopt;
        }
    }
    return options;
}

// The limits and defaults in this text are written by hand, so a change to the step default in
// Options or to kMaxStepSeconds has to be repeated here.
std::string UsageText() {
    return "usage: mudroad [--headless | --window] [--data-dir DIR] [--script FILE|-] [--step SECONDS]\n"
           "               [--remote-config FILE] [--content-dir DIR] [--demo] [--fullscreen]\n"
           "               [--quit-after SECONDS] [--screenshot FILE.png] [--benchmark-frames N] [--help]\n"
           "  (no options: the window when there is a display, else the headless demo)\n"
           "  --headless          run without a window on the virtual clock\n"
           "  --window            open the window with --script too: the script plays on its\n"
           "                      virtual clock and the window shows every frame\n"
           "  --data-dir DIR      saved state, logs and SDK journals (default $XDG_DATA_HOME/mudroad\n"
           "                      or ~/.local/share/mudroad)\n"
           "  --script FILE|-     drive the game with a play script (- reads standard input)\n"
           "  --step SECONDS      seconds per frame on the virtual clock, above 0 and at most 1/3\n"
           "                      (default 1/60)\n"
           "  --remote-config F   the remote configuration template the simulated service serves\n"
           "  --content-dir DIR   the folder holding content/ and sim/ (default: found from the executable)\n"
           "  --demo              play a short demo and print what the player would see\n"
           "  --quit-after S      window: close after S seconds\n"
           "  --screenshot FILE   window: save the last frame as a PNG file (after the script, with one)\n"
           "  --fullscreen        window: fill the screen, the 1280x720 picture letterboxed into it\n"
           "  --benchmark-frames N  window: after the script (if any) time N frames without vsync,\n"
           "                      print the median and 99th percentile frame times and draw calls, quit\n";
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// the relative path "mudroad". With neither variable usable, the folder goes under the working
// directory. This only builds the path and creates nothing.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mudroad";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/mudroad";
    return std::filesystem::current_path() / "mudroad-data";
}
