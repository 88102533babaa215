// The main menu's operations for play scripts, under "MainMenuManager.<name>".
#include <stdexcept>

#include "engine/operations.h"
#include "game/menus/main_menu_manager.h"

namespace {

// A panel argument names an object of the scene, shown or hidden.
engine::GameObject* Panel(const engine::OperationArgs& args, size_t index) {
    // at() throws std::out_of_range when the argument is missing, so args[index] in the message
    // below is read after the index has been checked. The message counts from one: index 0 is
    // reported as "argument 1".
    engine::GameObject* panel = engine::GameObject::FindIncludingInactive(args.at(index));
    if (!panel) throw std::invalid_argument("argument " + std::to_string(index + 1) + ": no object named \"" + args[index] + "\"");
    return panel;
}

}  // namespace

void MainMenuManager::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    // Each handler below keeps its own copy of this reference and tests it when it runs, because a
    // script can call an operation long after this method has returned.
    const engine::Ref<MainMenuManager> menu = self();
    // The outer lambda may capture by reference since it is called before this method returns. The
    // inner one is stored, so it copies menu and call. For example, "ExitToMain" is registered as
    // "MainMenuManager.ExitToMain" with one argument. The panel is looked up after the menu test,
    // so with the menu gone an unknown panel name raises nothing.
    auto withPanel = [&](const std::string& name, void (MainMenuManager::*call)(engine::GameObject*)) {
        engine::Operations::Register("MainMenuManager." + name, owner, 1, [menu, call](const engine::OperationArgs& args) {
            if (menu) (menu.get()->*call)(Panel(args, 0));
        });
    };
    withPanel("MainMenuToOtherPanels", &MainMenuManager::MainMenuToOtherPanels);
    withPanel("MainMenuProfileClick", &MainMenuManager::MainMenuProfileClick);
    withPanel("GarageToOtherPanels", &MainMenuManager::GarageToOtherPanels);
    withPanel("ModeToOtherPanels", &MainMenuManager::ModeToOtherPanels);
    withPanel("LevelsToOtherPanels", &MainMenuManager::LevelsToOtherPanels);
    withPanel("WeatherTOOtherPanel", &MainMenuManager::WeatherTOOtherPanel);
    withPanel("BackFromModeSelection", &MainMenuManager::BackFromModeSelection);
    withPanel("ExitToMain", &MainMenuManager::ExitToMain);
    withPanel("SettingsToMain", &MainMenuManager::SettingsToMain);

    // Same scheme for methods without parameters, hence the argument count of 0.
    auto plain = [&](const std::string& name, void (MainMenuManager::*call)()) {
        engine::Operations::Register("MainMenuManager." + name, owner, 0, [menu, call](const engine::OperationArgs&) {
            if (menu) (menu.get()->*call)();
        });
    };
    plain("SelectAnimalTransportMode", &MainMenuManager::SelectAnimalTransportMode);
    plain("SelectCargoMode", &MainMenuManager::SelectCargoMode);
    plain("BackToModeSelection", &MainMenuManager::BackToModeSelection);
    plain("QuitGame", &MainMenuManager::QuitGame);
    plain("ToggleInGameDebugger", &MainMenuManager::ToggleInGameDebugger);

    engine::Operations::Register("MainMenuManager.OnRewardCoins", owner, 1, [menu](const engine::OperationArgs& args) {
        // Read before the menu is tested, so the argument is examined even when the menu is gone,
        // unlike in the panel operations.
        const int amount = engine::Operations::Int(args, 0);
        if (menu) menu->OnRewardCoins(amount);
    });
    auto withUrl = [&](const std::string& name, void (MainMenuManager::*call)(const std::string&)) {
        engine::Operations::Register("MainMenuManager." + name, owner, 1, [menu, call](const engine::OperationArgs& args) {
            if (menu) (menu.get()->*call)(args.at(0));
        });
    };
    withUrl("MoreGames", &MainMenuManager::MoreGames);
    withUrl("OpenLink", &MainMenuManager::OpenLink);
    RegisterExitOperations();
}
