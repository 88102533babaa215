// The level and truck content of the "Gameplay" scene: definitions, readers and the start-up cache.
#pragma once

// content/levels/animal_01.json .. animal_10.json and cargo_01.json .. cargo_10.json, one level
// each (the file name gives the mode and the level number; level index = number - 1):
//     {
//       "terrain": { "seed": 11,            // whole number: the same seed gives the same hills
//                    "size": 440,           // metres, the square's side (centred on the origin)
//                    "spacing": 2,          // metres between height samples
//                    "hills": 7,            // metres, the hills' height
//                    "hillSize": 90,        // metres, the hills' width
//                    "roughness": 0.45,     // 0..0.8: how much each finer octave adds
//                    "roadWidth": 8,        // metres of flat road
//                    "shoulder": 8,         // metres over which the road blends into the hills
//                    "maxGrade": 0.07,      // the road's steepest slope, rise per metre run
//                    "mud": 4 },            // optional: mud patches on the road (drawn only)
//       "route": [[x, z], ...],              // metres: control points from the truck's start to the finish
//       "checkpoints": [150, 320],           // metres along the route
//       "pickUp": 110,                       // cargo only: metres along the route
//       "character": { "along": 30, "side": 2.5 },          // cargo only: where the walk starts
//       "midCutscene": { "kind": "GoatsDealing", "along": 260 },  // animal only, optional
//       "scenery": { "trees": 80, "fences": 16, "buildings": 3, "rocks": 40 }
//     }
// content/trucks.json holds the garage's trucks; each names its physics and look file with
// "vehicle": "trucks/<name>.json" (relative to content/). That file is a truck spec
// (packages/vehicle/truck_spec.h) plus "look": { "paint": [r, g, b], "trim": [r, g, b],
// "cab": [width, height, length], "bedWallHeight": 0.5, "wheelWidth": 0.35,
// "parts": [ { "name": "Hood", "size": [x, y, z], "at": [x, y, z], "color": [r, g, b] } ] }.
//
// Every field is checked when read: a missing or wrong one gives one error line naming the file
// and the field ("content/levels/cargo_03.json: route[4]: ...").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "game/gameplay/game_manager.h"
#include "packages/vehicle/truck_spec.h"

namespace scenes {

inline constexpr int kLevelsPerMode = 10;
inline constexpr int kTruckCount = 8;

struct TerrainDef {
    uint32_t seed = 1;
    float size = 440;          // metres
    float spacing = 2;         // metres
    float hills = 6;           // metres
    float hillSize = 90;       // metres
    float roughness = 0.45f;   // 0..0.8
    float roadWidth = 8;       // metres
    float shoulder = 8;        // metres
    float maxGrade = 0.07f;    // rise per metre
    int mud = 0;
};

struct SceneryDef {
    int trees = 0, fences = 0, buildings = 0, rocks = 0;
};

struct MidCutsceneDef {
    GameManager::MidCutscene kind = GameManager::MidCutscene::GoatsDealing;
    float along = 0;  // metres along the route
};

struct LevelDef {
    std::string file;  // as named in errors
    bool cargo = false;
    int index = 0;     // 0-based level index
    TerrainDef terrain;
    std::vector<engine::Vector2> route;  // control points (x, z), metres
    std::vector<float> checkpoints;      // metres along the route, increasing
    float pickUp = 0;                    // cargo: metres along the route
    float characterAlong = 0;            // cargo: metres along the route
    float characterSide = 0;             // cargo: metres right (+) or left (-) of the road's centre
    std::optional<MidCutsceneDef> midCutscene;
    SceneryDef scenery;
};

struct TruckLookPart {
    std::string name;
    engine::Vector3 size, at;  // metres, truck space
    engine::Color color;
};

struct TruckLookDef {
    engine::Color paint{0.7f, 0.15f, 0.1f, 1}, trim{0.15f, 0.15f, 0.15f, 1};
    engine::Vector3 cab{2.2f, 1.1f, 1.5f};  // width, height, length; metres
    float bedWallHeight = 0.5f;               // metres
    float wheelWidth = 0.35f;                 // metres
    std::vector<TruckLookPart> parts;
};

struct LevelTruckDef {
    std::string name;       // the garage's name
    std::string vehicleFile;
    packages::TruckSpec spec;
    TruckLookDef look;
};

struct GameplayContent {
    std::vector<LevelDef> animal, cargo;  // kLevelsPerMode each, by index
    std::vector<LevelTruckDef> trucks;    // garage order
    const LevelDef& level(bool cargoMode, int index) const { return (cargoMode ? cargo : animal)[size_t(index)]; }
};

// A level from its text; `cargo` and `index` come from the file's name. Nothing (one error line)
// when a field is missing or wrong, or the route does not fit its terrain.
std::optional<LevelDef> ReadLevel(std::string_view text, const std::string& label, bool cargo, int index, std::string& error);
// A truck's physics and look file.
std::optional<LevelTruckDef> ReadTruckVehicle(std::string_view text, const std::string& label, std::string& error);

// Every level file and truck of `contentRoot` (the folder holding content/). One error line for
// the first bad file or field.
std::optional<GameplayContent> LoadGameplayContent(const std::filesystem::path& contentRoot, std::string& error);

// The content of engine::Application::contentPath, read once and kept: start-up reads it (a bad
// file stops the game there), every later build of the level scene reuses it. Null (with `error`)
// when it is bad.
const GameplayContent* SharedGameplayContent(std::string* error = nullptr);
// Reads and checks the shared content at start-up; on a bad file it logs the one error line and
// asks the game to quit. False then.
bool CheckGameplayContentAtStartUp();

}  // namespace scenes
