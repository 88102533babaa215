// `mudroad`: the game, headless on the virtual clock or driven by a play script.
#include <fstream>
#include <iostream>

#include "app/demo.h"
#include "app/desktop/desktop_front_end.h"
#include "app/options.h"
#include "app/script_driver.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "game/core/event_bus_util.h"
#include "scenes/build_list.h"
#include "scenes/gameplay/level_content.h"
#include "sdk/firebase/remote_config/remote_config.h"

namespace {

// Developer operations for play scripts.
void registerEngineOperations() {
    engine::Operations::RegisterStatic("SceneManager.LoadScene", 1, [](const engine::OperationArgs& args) {
        if (!engine::SceneManager::LoadScene(args[0])) throw std::invalid_argument("no scene \"" + args[0] + "\" in the build list");
    });
}

// The desktop game: real time, the window's clicks, until the player closes it.
int playInWindow(engine::Engine& eng, DesktopFrontEnd& window, const Options& options) {
    while (!eng.quitRequested()) {
        if (!window.PumpEvents()) engine::Application::Quit();
        window.ApplyInput();
        bool last = options.quitAfter && engine::Time::realtimeSinceStartup >= *options.quitAfter;
        eng.Step();
        if (last || eng.quitRequested()) {
            if (!options.screenshot.empty() && !window.Draw(options.screenshot)) {
                std::cerr << "mudroad: the screenshot " << options.screenshot << " could not be written\n";
                return 1;
            }
            break;
        }
        window.Draw();
    }
    return 0;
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
    // A play script or the demo runs headless; otherwise the game opens its window when it can.
    std::unique_ptr<DesktopFrontEnd> window;
    if (!options->headless && !options->script && !options->demo) {
        std::string windowError;
        window = DesktopFrontEnd::Open(windowError);
        if (!window) std::cerr << "mudroad: " << windowError << "; playing the headless demo instead.\n";
    }
    if (!options->contentDir.empty()) engine::Application::contentPath = options->contentDir;

    std::filesystem::path dataDir = options->dataDir.empty() ? DefaultDataDir() : options->dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!ec) engine::Debug::SetLogFile(dataDir / "mudroad.log");
    // Play scripts print JSON on stdout; the log goes to the file and, for a person, to stderr.
    engine::Debug::SetStderrLevel(engine::LogLevel::Error);

    engine::EngineOptions engineOptions;
    if (window) engineOptions.clock = std::make_unique<engine::RealClock>();
    else engineOptions.clock = std::make_unique<engine::VirtualClock>(options->step);
    engineOptions.dataDir = dataDir;
    engine::Engine eng(std::move(engineOptions));
    // Simulation settings go after the engine: creating it starts every simulation afresh.
    if (options->remoteConfigTemplate)
        sdk::firebase::RemoteConfigSimulation::SetTemplateFile(options->remoteConfigTemplate->string());

    registerEngineOperations();
    Tolvek::Events::EventBusUtil::Initialize();
    scenes::RegisterBuildList();
    scenes::RegisterDeveloperScenes();
    eng.Boot(0);

    int code = 0;
    if (options->script) {
        ScriptDriver driver(eng, std::cout, std::cerr);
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
    } else if (window) {
        code = playInWindow(eng, *window, *options);
    } else {
        std::printf("Mudroad demo: what the player sees, frame by frame as it changes (data folder %s)\n",
                    dataDir.c_str());
        code = PlayDemo(eng, stdout);
    }
    // Bad shipped content stopped start-up: the run did not happen, whatever the script counted.
    if (scenes::GameplayContentFailed()) return 1;
    return code;
}
