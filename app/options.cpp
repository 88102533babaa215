// Command-line parsing.
#include "app/options.h"

#include <cstdlib>

#include "app/script_words.h"

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        } else if (a == "--content-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            options.contentDir = *v;
        } else {
            error = "unknown option \"" + a + "\" (try --help)";
            return std::nullopt;
        }
    }
    return options;
}

std::string UsageText() {
    return "usage: mudroad [--headless] [--data-dir DIR] [--script FILE|-] [--step SECONDS]\n"
           "               [--remote-config FILE] [--content-dir DIR] [--demo]\n"
           "               [--quit-after SECONDS] [--screenshot FILE.bmp] [--help]\n"
           "  --headless          run without a window on the virtual clock\n"
           "  --data-dir DIR      saved state, logs and SDK journals (default $XDG_DATA_HOME/mudroad\n"
           "                      or ~/.local/share/mudroad)\n"
           "  --script FILE|-     drive the game with a play script (- reads standard input)\n"
           "  --step SECONDS      seconds per frame on the virtual clock, above 0 and at most 1/3\n"
           "                      (default 1/60)\n"
           "  --remote-config F   the remote configuration template the simulated service serves\n"
           "  --content-dir DIR   the folder holding content/ and sim/ (default: found from the executable)\n"
           "  --demo              play a short demo and print what the player would see\n"
           "  --quit-after S      window: close after S seconds\n"
           "  --screenshot FILE   window: save the last frame as a BMP file\n";
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mudroad";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/mudroad";
    return std::filesystem::current_path() / "mudroad-data";
}
