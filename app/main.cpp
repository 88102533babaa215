// `mudroad`: the game, headless on the virtual clock or driven by a play script.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>
#include <iostream>

#include "app/demo.h"
#include "app/desktop/desktop_front_end.h"
#include "app/options.h"
#include "app/script_driver.h"
#include "app/script_words.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "game/core/event_bus_util.h"
#include "scenes/build_list.h"
#include "sdk/firebase/remote_config/remote_config.h"
#include "sdk/gma/simulation.h"
#include "sdk/max/simulation.h"

namespace {

// Developer operations for play scripts.
void registerEngineOperations() {
    engine::Operations::RegisterStatic("SceneManager.LoadScene", 1, [](const engine::OperationArgs& args) {
        if (!engine::SceneManager::LoadScene(args[0])) throw std::invalid_argument("no scene \"" + args[0] + "\" in the build list");
    });
}

// One frame in the window: the player's input, the game, the picture.
void windowFrame(engine::Engine& eng, DesktopFrontEnd& window) {
    if (!window.PumpEvents()) engine::Application::Quit();
    window.ApplyInput();
    window.IdleIfHidden();
    eng.Step();
}

// Times `frames` frames (events, game, drawing) and prints their median and 99th percentile in
// milliseconds and the draw calls of a frame as one JSON line.
void benchmark(engine::Engine& eng, DesktopFrontEnd& window, int frames, bool scriptDraws) {
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    long long drawCalls = 0, worldCalls = 0;
    for (int i = 0; i < frames && !eng.quitRequested(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        windowFrame(eng, window);
        if (!scriptDraws) window.Draw();  // a script's clock draws each frame as the next begins
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        drawCalls += window.lastFrame().drawCalls();
        worldCalls += window.lastFrame().worldDrawCalls;
    }
    if (ms.empty()) return;
    const size_t n = ms.size();
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(n - 1, size_t(q * double(n - 1) + 0.5))]; };
    nlohmann::json line{{"benchmark", "frames"}, {"frames", n}, {"medianMs", at(0.5)}, {"p99Ms", at(0.99)}, {"maxMs", sorted.back()},
                        {"drawCallsPerFrame", double(drawCalls) / double(n)}, {"worldDrawCallsPerFrame", double(worldCalls) / double(n)},
                        {"scene", engine::SceneManager::GetActiveScene().name()}};
    std::cout << line.dump() << std::endl;
}

// The desktop game: real time, the window's clicks, until the player closes it.
int playInWindow(engine::Engine& eng, DesktopFrontEnd& window, const Options& options) {
    if (options.benchmarkFrames) {
        benchmark(eng, window, *options.benchmarkFrames, false);
        engine::Application::Quit();
    }
    while (!eng.quitRequested()) {
        bool last = options.quitAfter && engine::Time::realtimeSinceStartup >= *options.quitAfter;
        windowFrame(eng, window);
        if (last || eng.quitRequested()) break;
        window.Draw();
    }
    if (!options.screenshot.empty()) {
        if (std::string e = window.Draw(options.screenshot); !e.empty()) {
            std::cerr << "mudroad: the screenshot " << options.screenshot << " could not be written: " << e << "\n";
            return 1;
        }
    }
    return 0;
}

// Play-script commands of the window: `screenshot FILE.png` (the frame as it is now),
// `tap X Y` and `keys TEXT` (a person's mouse and keyboard, handled in the next frame) and
// `window-size W H` (as a player resizing it).
void addWindowCommands(ScriptDriver& driver, DesktopFrontEnd& window) {
    driver.commands().Add("screenshot", "screenshot FILE.png", [&window](const CommandWords& a, CommandResult& r) -> std::string {
        if (a.size() != 1) return "usage: screenshot FILE.png";
        r.fields["file"] = a[0];
        if (std::filesystem::path(a[0]).extension() != ".png") return "screenshot: " + Quoted(a[0]) + " is not a FILE.png";
        if (std::string e = window.Draw(a[0]); !e.empty()) r.Fail(e);
        return "";
    });
    driver.commands().Add("tap", "tap X Y", [&window](const CommandWords& a, CommandResult& r) -> std::string {
        if (a.size() != 2) return "usage: tap X Y (canvas units from the top-left corner, 0..1280 and 0..720)";
        double x = 0, y = 0;
        if (auto e = ReadNumber(a[0], {0.0, 1280.0}, x); !e.empty()) return "tap: " + e;
        if (auto e = ReadNumber(a[1], {0.0, 720.0}, y); !e.empty()) return "tap: " + e;
        window.QueueTap(float(x), float(y));
        r.fields["x"] = x;
        r.fields["y"] = y;
        return "";
    });
    driver.commands().Add("keys", "keys TEXT", [&window](const CommandWords& a, CommandResult& r) -> std::string {
        if (a.empty()) return "usage: keys TEXT (typed on the keyboard: goes to the focused name field)";
        const std::string text = JoinWords(a, 0);
        window.QueueText(text);
        r.fields["text"] = text;
        return "";
    });
    driver.commands().Add("window-size", "window-size WIDTH HEIGHT", [&window](const CommandWords& a, CommandResult& r) -> std::string {
        if (a.size() != 2) return "usage: window-size WIDTH HEIGHT (window units, 1 to 8192)";
        int64_t w = 0, h = 0;
        if (auto e = ReadWhole(a[0], 1, 8192, "", w); !e.empty()) return "window-size: " + e;
        if (auto e = ReadWhole(a[1], 1, 8192, "", h); !e.empty()) return "window-size: " + e;
        window.SetWindowSize(int(w), int(h));
        r.fields["width"] = w;
        r.fields["height"] = h;
        return "";
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "mudroad: " << error << "\n" << UsageText();
        return 2;
    }
    if (options->help) {
        std::cout << "Mudroad: haul farm animals and goods over rough country roads.\n\n" << UsageText();
        return 0;
    }
    // A play script runs headless unless --window asks for the window; the demo always does;
    // otherwise the game opens its window when it can.
    std::unique_ptr<DesktopFrontEnd> window;
    if (options->window || (!options->headless && !options->script && !options->demo)) {
        std::string windowError;
        WindowOptions windowOptions;
        windowOptions.fullscreen = options->fullscreen;
        windowOptions.vsync = !options->benchmarkFrames;
        window = DesktopFrontEnd::Open(windowOptions, windowError);
        if (!window)
            std::cerr << "mudroad: " << windowError << (options->script ? "; running the play script headless instead.\n" : "; playing the headless demo instead.\n");
    }
    if (!options->contentDir.empty()) engine::Application::contentPath = options->contentDir;

    std::filesystem::path dataDir = options->dataDir.empty() ? DefaultDataDir() : options->dataDir;
    // The demo (asked for, or in place of a window that could not open) plays a new player's first
    // start on a folder of its own unless --data-dir names one; declared before the engine, so the
    // folder goes after it.
    std::optional<DemoDataFolder> demoFolder;
    if (!options->script && !window && options->dataDir.empty()) {
        demoFolder.emplace();
        if (!demoFolder->path().empty()) dataDir = demoFolder->path();
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!ec) engine::Debug::SetLogFile(dataDir / "mudroad.log");
    // Play scripts print JSON on stdout; the log goes to the file and, for a person, to stderr.
    engine::Debug::SetStderrLevel(engine::LogLevel::Error);

    engine::EngineOptions engineOptions;
    if (window && options->script) {
        engineOptions.clock = std::make_unique<ShowingVirtualClock>(options->step, [w = window.get()] {
            if (!w->PumpEvents()) engine::Application::Quit();
            w->ApplyInput();
            w->Draw();
        });
    } else if (window) {
        engineOptions.clock = std::make_unique<engine::RealClock>();
    } else {
        engineOptions.clock = std::make_unique<engine::VirtualClock>(options->step);
    }
    engineOptions.dataDir = dataDir;
    engine::Engine eng(std::move(engineOptions));
    // Simulation settings go after the engine: creating it starts every simulation afresh.
    if (options->remoteConfigTemplate)
        sdk::firebase::RemoteConfigSimulation::SetTemplateFile(options->remoteConfigTemplate->string());

    if (window && !options->script) {
        // A person plays at the window: full-screen ads and the consent form wait for their
        // clicks instead of the simulated player's. Scripts keep the simulated player they set.
        sdk::gma::Simulation::EnsureDefaultsLoaded();
        sdk::max::Simulation::EnsureDefaultsLoaded();
        sdk::gma::Simulation::settings.player = sdk::gma::PlayerBehaviour::Person;
        sdk::gma::Simulation::settings.consent.waitForPlayer = true;
        sdk::max::Simulation::settings.player = sdk::max::PlayerBehaviour::Person;
    }
    registerEngineOperations();
    Tolvek::Events::EventBusUtil::Initialize();
    scenes::RegisterBuildList();
    scenes::RegisterDeveloperScenes();
    eng.Boot(0);

    int code = 0;
    if (options->script) {
        ScriptDriver driver(eng, std::cout, std::cerr);
        if (window) addWindowCommands(driver, *window);
        if (*options->script == "-") {
            code = driver.Run(std::cin, "stdin");
        } else {
            std::ifstream file(*options->script);
            if (!file) {
                std::cerr << "mudroad: cannot read the play script \"" << *options->script << "\"\n";
                return 2;
            }
            code = driver.Run(file, *options->script);
        }
        if (window && options->benchmarkFrames) benchmark(eng, *window, *options->benchmarkFrames, true);
        if (window && !options->screenshot.empty()) {
            if (std::string e = window->Draw(options->screenshot); !e.empty()) {
                std::cerr << "mudroad: the screenshot " << options->screenshot << " could not be written: " << e << "\n";
                code = code ? code : 1;
            }
        }
    } else if (window) {
        code = playInWindow(eng, *window, *options);
    } else {
        std::printf("Mudroad demo: what the player sees, frame by frame as it changes (data folder %s)\n",
                    dataDir.c_str());
        code = PlayDemo(eng, stdout);
    }
    // Bad shipped content stopped start-up: the run did not happen, whatever the script counted.
    if (engine::Application::exitCode != 0) return engine::Application::exitCode;
    return code;
}
