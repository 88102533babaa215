// The game's build list: every scene with its build index and builder.
#pragma once

namespace scenes {

// Registers 0 "Bootstrap", 1 "Splash", 2 "MainMenu", 3 "Gameplay", 4 "Loading".
void RegisterBuildList();

void BuildBootstrap();
void BuildSplash();
void BuildMainMenu();
void BuildGameplay();
void BuildLoading();

// Developer scenes outside the build list, loaded by name (`call SceneManager.LoadScene NAME`):
// "VehicleTest", a truck with a load to drive over a bump.
void RegisterDeveloperScenes();
void BuildVehicleTest();

}  // namespace scenes
