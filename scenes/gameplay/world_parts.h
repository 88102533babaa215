// The pieces the level world is built from: meshes, trucks, loads and scenery, shared by its builders.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/render/mesh.h"
#include "scenes/gameplay/level_content.h"

class GameManager;

namespace engine {
class HeightfieldTerrain;
}

namespace scenes {

class LevelTerrain;

// Render layers of the scenery, each with its own view distance (game/gameplay/camera_culling.h):
// small things drop out first, trees last.
namespace layers {
inline constexpr int kRocks = 6;      // 50 m
inline constexpr int kSmallProps = 8;  // 25 m: hay stacks
inline constexpr int kFences = 9;     // 50 m
inline constexpr int kBuildings = 11;  // 80 m
inline constexpr int kTrees = 13;     // 150 m
}  // namespace layers

// An object drawing `mesh` in a flat colour, under `parent` (null: a root object).
engine::GameObject& MakeMeshObject(engine::Transform* parent, const std::string& name, const engine::Mesh& mesh,
                                   const engine::Color& color, const engine::Vector3& localPosition,
                                   const engine::Quaternion& localRotation = {}, int layer = 0);

// `color` darkened (below 1) or lightened by `factor`, alpha kept.
inline engine::Color Shade(const engine::Color& color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

// The bed of a truck in its own space: the floor's top, the floor's extent (x across, z along).
struct TruckBed {
    float floor = 1.2f;
    float halfWidth = 1.0f;
    float front = 1.0f, back = -3.0f;  // z of the bed's front (behind the cab) and rear ends
    engine::Vector3 center() const { return {0, floor, (front + back) / 2}; }
    float length() const { return front - back; }
};
TruckBed BedOf(const LevelTruckDef& truck);

// One truck of the garage, hidden, with its children in the order the level controller reaches
// them: 0 the loading view, 1 the boarding marker; then the driver, the weather effects, the
// finish effect, the in-truck loads and the wheels.
struct BuiltTruck {
    engine::GameObject* truck = nullptr;
    engine::GameObject* finishEffect = nullptr;
};
// `animalLevel`: the animal level whose animals stand in the bed (-1 in the cargo mode).
BuiltTruck BuildTruck(int index, const LevelTruckDef& def, int animalLevel,
                      const std::vector<LevelDef>& animalLevels);

// The goods of cargo level `level` laid out on `bed`, as the children of `load` (hidden until
// loading). Returns the items with their half heights for the failure watch.
struct LoadItemInfo {
    engine::GameObject* object = nullptr;
    float halfHeight = 0;
};
std::vector<LoadItemInfo> BuildCargoGoods(engine::GameObject& load, int level, const TruckBed& bed, engine::GameObject& truck);

// The animals of an animal level standing in `bed`, as children of `load`.
void BuildAnimals(engine::GameObject& load, const LevelDef& level, const TruckBed& bed);

// Trees, fences, farm buildings and rocks of the shown level, under `root`, kept off
// the road and its shoulder.
void BuildScenery(engine::GameObject& root, const LevelDef& level, const LevelTerrain& terrain);

}  // namespace scenes
