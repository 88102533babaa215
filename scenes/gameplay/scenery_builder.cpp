// The scenery of the shown level: trees, fences, farm buildings and rocks, each kind on its own render layer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/physics/collider.h"
#include "scenes/gameplay/level_terrain.h"
#include "scenes/gameplay/world_parts.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// A small deterministic generator: the same level always grows the same trees.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float Next() {  // 0..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_ & 0xFFFFFF) / float(0x1000000);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    uint32_t state_;
};

// Distance on the ground plan from `p` to the road's centre line, metres (a coarse walk of the
// samples is enough to keep things off the road).
float distanceToRoad(const RoadPath& road, const Vector2& p) {
    float best = 1e9f;
    const auto& s = road.samples();
    for (size_t k = 0; k < s.size(); k += 2) best = std::min(best, (s[k] - p).magnitude());
    return best;
}

const Color kBark{0.35f, 0.24f, 0.15f, 1}, kLeaves{0.2f, 0.45f, 0.18f, 1}, kPine{0.12f, 0.35f, 0.2f, 1};
const Color kRock{0.5f, 0.5f, 0.48f, 1}, kWood{0.55f, 0.4f, 0.25f, 1}, kBarn{0.6f, 0.15f, 0.12f, 1};
const Color kRoof{0.3f, 0.3f, 0.32f, 1}, kWall{0.85f, 0.8f, 0.7f, 1};

}  // namespace

void BuildScenery(GameObject& root, const LevelDef& level, const LevelTerrain& terrain) {
    const RoadPath& road = terrain.road();
    const float clear = terrain.roadHalfWidth() + level.terrain.shoulder + 2.0f;  // nothing stands on the road or its shoulder
    const float half = level.terrain.size / 2 - 4.0f;
    Random random(level.terrain.seed ^ 0xA511E9B3u);

    // Somewhere off the road within `near` metres of it (where the player sees it), or anywhere.
    auto spot = [&](float near, Vector2& out) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            Vector2 p;
            if (near > 0) {
                const float along = random.Range(0, road.length());
                const float side = (random.Next() < 0.5f ? -1.0f : 1.0f) * random.Range(clear, clear + near);
                p = road.OffsetAt(along, side);
            } else {
                p = {random.Range(-half, half), random.Range(-half, half)};
            }
            if (std::fabs(p.x) > half || std::fabs(p.y) > half) continue;
            if (distanceToRoad(road, p) < clear) continue;
            out = p;
            return true;
        }
        return false;
    };
    auto ground = [&](const Vector2& p) { return Vector3{p.x, terrain.HeightAt(p.x, p.y), p.y}; };

    auto& trees = GameObject::Create("Trees", &root.transform());
    for (int i = 0; i < level.scenery.trees; ++i) {
        Vector2 p;
        if (!spot(i % 3 == 0 ? 0.0f : 45.0f, p)) continue;
        const float scale = random.Range(0.8f, 1.4f);
        const bool pine = random.Next() < 0.4f;
        auto& tree = GameObject::Create("Tree" + std::to_string(i + 1), &trees.transform());
        tree.layer = layers::kTrees;
        tree.transform().SetPosition(ground(p) - Vector3{0, 0.2f, 0});
        const float trunk = 2.2f * scale;
        MakeMeshObject(&tree.transform(), "Trunk", Mesh::Cylinder(0.22f * scale, trunk), kBark, {0, trunk / 2, 0}, {}, layers::kTrees);
        if (pine)
            MakeMeshObject(&tree.transform(), "Crown", Mesh::Capsule(1.1f * scale, 4.5f * scale), kPine, {0, trunk + 1.8f * scale, 0}, {}, layers::kTrees);
        else
            MakeMeshObject(&tree.transform(), "Crown", Mesh::Sphere(1.8f * scale), kLeaves, {0, trunk + 1.2f * scale, 0}, {}, layers::kTrees);
        auto& collider = tree.AddComponent<engine::CapsuleCollider>();
        collider.SetRadius(0.25f * scale);
        collider.SetHeight(trunk + 1.0f);
        collider.SetCenter({0, (trunk + 1.0f) / 2, 0});
    }

    auto& rocks = GameObject::Create("Rocks", &root.transform());
    for (int i = 0; i < level.scenery.rocks; ++i) {
        Vector2 p;
        if (!spot(i % 2 ? 25.0f : 0.0f, p)) continue;
        const float size = random.Range(0.4f, 1.6f);
        auto& rock = MakeMeshObject(&rocks.transform(), "Rock" + std::to_string(i + 1), Mesh::Sphere(size), kRock, ground(p),
                                    Quaternion::Euler(0, random.Range(0, 360), 0), layers::kRocks);
        rock.transform().SetLocalScale({1.0f, random.Range(0.5f, 0.8f), random.Range(0.8f, 1.3f)});
        rock.AddComponent<engine::SphereCollider>().SetRadius(size * 0.8f);
    }

    // Fences run beside the road, a few posts and two rails each.
    auto& fences = GameObject::Create("Fences", &root.transform());
    for (int i = 0; i < level.scenery.fences; ++i) {
        const float along = random.Range(20, std::max(21.0f, road.length() - 20));
        const float side = (i % 2 ? 1.0f : -1.0f) * (clear - 0.5f);
        const float yaw = road.YawAt(along);
        const Vector2 at = road.OffsetAt(along, side);
        if (distanceToRoad(road, at) < clear - 1.0f) continue;  // on the inside of a bend the road comes back
        auto& fence = GameObject::Create("Fence" + std::to_string(i + 1), &fences.transform());
        fence.layer = layers::kFences;
        fence.transform().SetPositionAndRotation(ground(at), Quaternion::Euler(0, yaw, 0));
        constexpr float length = 10.0f;
        for (int post = 0; post <= 4; ++post)
            MakeMeshObject(&fence.transform(), "Post" + std::to_string(post), Mesh::Box({0.12f, 1.2f, 0.12f}), kWood,
                           {0, 0.5f, -length / 2 + float(post) * length / 4}, {}, layers::kFences);
        for (int rail = 0; rail < 2; ++rail)
            MakeMeshObject(&fence.transform(), "Rail" + std::to_string(rail), Mesh::Box({0.06f, 0.1f, length}), kWood,
                           {0, 0.45f + 0.4f * float(rail), 0}, {}, layers::kFences);
        auto& box = fence.AddComponent<engine::BoxCollider>();
        box.SetSize({0.15f, 1.2f, length});
        box.SetCenter({0, 0.5f, 0});
    }

    // Farm buildings stand back from the road, facing it.
    auto& buildings = GameObject::Create("FarmBuildings", &root.transform());
    for (int i = 0; i < level.scenery.buildings; ++i) {
        const float along = road.length() * (float(i) + 0.5f) / float(std::max(1, level.scenery.buildings));
        const float side = (i % 2 ? 1.0f : -1.0f) * (clear + 12.0f);
        const Vector2 at = road.OffsetAt(along, side);
        if (std::fabs(at.x) > half - 10 || std::fabs(at.y) > half - 10 || distanceToRoad(road, at) < clear + 6) continue;
        const bool barn = i % 2 == 0;
        const Vector3 size = barn ? Vector3{8, 5, 12} : Vector3{6, 3.2f, 7};
        auto& building = GameObject::Create(std::string(barn ? "Barn" : "Farmhouse") + std::to_string(i + 1), &buildings.transform());
        building.layer = layers::kBuildings;
        // Sunk into the ground so a slope leaves no gap under the walls.
        building.transform().SetPositionAndRotation(ground(at) - Vector3{0, 0.8f, 0}, Quaternion::Euler(0, road.YawAt(along), 0));
        MakeMeshObject(&building.transform(), "Walls", Mesh::Box(size), barn ? kBarn : kWall, {0, size.y / 2, 0}, {}, layers::kBuildings);
        for (int s = -1; s <= 1; s += 2)
            MakeMeshObject(&building.transform(), s < 0 ? "RoofLeft" : "RoofRight", Mesh::Box({size.x * 0.6f, 0.15f, size.z + 0.6f}), kRoof,
                           {float(s) * size.x * 0.24f, size.y + size.x * 0.17f, 0}, Quaternion::Euler(0, 0, float(-s) * 30.0f), layers::kBuildings);
        auto& box = building.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetCenter({0, size.y / 2, 0});
        // A stack of hay beside each barn.
        if (barn)
            MakeMeshObject(&building.transform(), "Hay", Mesh::Box({2.0f, 1.2f, 1.4f}), {0.88f, 0.78f, 0.35f, 1},
                           {size.x / 2 + 1.5f, 1.4f, 0}, {}, layers::kSmallProps);
    }

    // Mud lies on the road as the terrain's own ground (level_terrain.cpp).
}

}  // namespace scenes
