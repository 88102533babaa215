// The animal levels' cutscenes: start, mid and end timelines built from content into the level controller's lists.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "game/gameplay/game_manager.h"
#include "scenes/gameplay/level_cutscenes_content.h"

namespace engine {
class Text;
}

namespace scenes {

// A spot and the way it faces: degrees about up, 0 looking along world +z. The truck's start is
// where its object's origin stands; the other places are on the ground.
struct CutscenePlace {
    engine::Vector3 position;
    float heading = 0;
};

// A truck's load floor in the truck's own frame (x right, y up, z forward from the truck
// object's origin), metres.
struct CutsceneTruckBed {
    engine::Vector3 floorCentre;
    engine::Vector2 size;        // across (x) and long (z)
    float tailgateHeight = 0;    // above the floor: the animals step over it
};

// What the cutscenes need to know of one animal level.
struct LevelCutscenePlaces {
    CutscenePlace truckStart;  // where the truck object stands when the start cutscene plays
    std::optional<GameManager::MidCutscene> midKind;  // the zone's kind, when the level has one
    CutscenePlace midZone;     // the zone's centre, heading along the road
    CutscenePlace finish;      // the finish trigger, heading along the road's last stretch
    // World ground height at (x, z) on this level; unset: flat at each place's own height.
    std::function<float(float x, float z)> groundHeight;
};

struct LevelCutsceneLayout {
    std::vector<LevelCutscenePlaces> animalLevels;  // by level index
    std::vector<CutsceneTruckBed> truckBeds;                // by truck index ("CurrentVehicle")
    // Where the subtitle lines show. Unset: the object "SubtitleText" when the canvas has one,
    // else a text of that name made under "Canvas" (or a canvas of its own, "CutsceneCanvas").
    engine::Ref<engine::Text> subtitleText;
};

// Object names, for scenes, tests and play scripts. Every cutscene is hidden until the level
// controller shows it and has a child "CutsceneCamera" that is the drawn camera while it shows.
inline constexpr const char* kCutscenesHolder = "Cutscenes";
inline constexpr const char* kCutsceneCamera = "CutsceneCamera";
inline constexpr const char* kSubtitleText = "SubtitleText";
std::string StartCutsceneName(int levelIndex);  // "StartCutscene0"
std::string MidCutsceneName(int levelIndex);    // "MidCutscene4"
std::string EndCutsceneName(int levelIndex);    // "EndCutscene1"

// Depth of the cutscene cameras: above the chase camera's, so the shown cutscene is what is drawn.
inline constexpr float kCutsceneCameraDepth = 10.0f;

// Where loading animal `index` of `count` stands in `bed` (truck frame), spots spaced for `animal`:
// side by side across the bed, rows from the cab backwards, always on the floor inside its edges.
engine::Vector3 BedSlot(const CutsceneTruckBed& bed, CutsceneFigureKind animal, int index, int count);

// Reads content/cutscenes/*.json and fills animalStartCutscenes/Timelines (one per animal level),
// animalMidCutscenes/Timelines (an entry at each level with a mid zone, absent elsewhere) and
// animalEndCutscenes/Timelines (the levels end.json names). Bad content stops start-up: one error
// line naming the file and the field, the app asked to quit, nothing built, false returned.
bool BuildLevelCutscenes(GameManager& manager, const LevelCutsceneLayout& layout);

}  // namespace scenes
