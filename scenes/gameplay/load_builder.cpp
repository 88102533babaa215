// The loads of the levels: the goods each cargo level's objective names, and the animals standing in the beds.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "scenes/gameplay/bed_load.h"
#include "scenes/gameplay/world_parts.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector3;

// One kind of goods: how an item looks, its collision box, its mass, and how many go on a bed.
struct Goods {
    const char* name;
    enum Look { Box, StandingCylinder, LyingCylinder, Cart, Stool } look;
    Vector3 size;  // collision box, metres
    float mass;    // kilograms
    Color color;
    int layers;    // stacked this many high
};

// Cargo level index -> the goods its objective text names.
const Goods kGoods[kLevelsPerMode] = {
    {"WoodenStack", Goods::Box, {1.1f, 0.3f, 0.7f}, 60, {0.6f, 0.42f, 0.25f, 1}, 2},
    {"HayBale", Goods::Box, {0.9f, 0.5f, 0.55f}, 25, {0.88f, 0.78f, 0.35f, 1}, 2},
    {"Barrel", Goods::StandingCylinder, {0.6f, 0.8f, 0.6f}, 45, {0.45f, 0.28f, 0.15f, 1}, 1},
    {"FeedingBowl", Goods::StandingCylinder, {0.7f, 0.25f, 0.7f}, 8, {0.3f, 0.55f, 0.75f, 1}, 2},
    {"MilkCan", Goods::StandingCylinder, {0.4f, 0.6f, 0.4f}, 20, {0.8f, 0.82f, 0.85f, 1}, 1},
    {"AnimalCart", Goods::Cart, {1.4f, 0.6f, 1.8f}, 120, {0.55f, 0.35f, 0.2f, 1}, 1},
    {"Bucket", Goods::StandingCylinder, {0.4f, 0.35f, 0.4f}, 6, {0.55f, 0.58f, 0.6f, 1}, 2},
    {"Stool", Goods::Stool, {0.45f, 0.45f, 0.45f}, 5, {0.65f, 0.45f, 0.3f, 1}, 1},
    {"CableDrum", Goods::LyingCylinder, {0.5f, 0.9f, 0.9f}, 90, {0.55f, 0.38f, 0.22f, 1}, 1},
    {"SteelCoil", Goods::StandingCylinder, {0.9f, 0.5f, 0.9f}, 300, {0.5f, 0.52f, 0.56f, 1}, 1},
};

// Friction of the goods on the bed: rough wood and rubber feet, so a careful driver keeps them.
constexpr float kGoodsFriction = 1.0f;

void addLook(GameObject& item, const Goods& g) {
    const Vector3 s = g.size;
    switch (g.look) {
        case Goods::Box:
            MakeMeshObject(&item.transform(), "Look", Mesh::Box(s), g.color, {});
            break;
        case Goods::StandingCylinder:
            MakeMeshObject(&item.transform(), "Look", Mesh::Cylinder(s.x / 2, s.y), g.color, {});
            break;
        case Goods::LyingCylinder:
            // A drum on its side, its axle across the truck.
            MakeMeshObject(&item.transform(), "Look", Mesh::Cylinder(s.y / 2, s.x), g.color, {}, Quaternion::Euler(0, 0, 90));
            break;
        case Goods::Cart: {
            MakeMeshObject(&item.transform(), "Box", Mesh::Box({s.x, s.y * 0.6f, s.z}), g.color, {0, s.y * 0.2f, 0});
            for (int side = -1; side <= 1; side += 2)
                MakeMeshObject(&item.transform(), side < 0 ? "LeftWheel" : "RightWheel", Mesh::Cylinder(s.y * 0.4f, 0.1f),
                               {0.15f, 0.15f, 0.15f, 1}, {float(side) * (s.x / 2 + 0.05f), -s.y * 0.1f, 0}, Quaternion::Euler(0, 0, 90));
            break;
        }
        case Goods::Stool:
            MakeMeshObject(&item.transform(), "Seat", Mesh::Box({s.x, 0.06f, s.z}), g.color, {0, s.y / 2 - 0.03f, 0});
            for (int leg = 0; leg < 4; ++leg)
                MakeMeshObject(&item.transform(), "Leg" + std::to_string(leg), Mesh::Box({0.05f, s.y - 0.06f, 0.05f}), Shade(g.color, 0.8f),
                               {(leg % 2 ? 1 : -1) * (s.x / 2 - 0.05f), -0.03f, (leg < 2 ? 1 : -1) * (s.z / 2 - 0.05f)});
            break;
    }
}

}  // namespace

std::vector<LoadItemInfo> BuildCargoGoods(GameObject& load, int level, const TruckBed& bed, GameObject& truck) {
    std::vector<LoadItemInfo> items;
    if (level < 0 || level >= kLevelsPerMode) return items;
    const Goods& g = kGoods[level];
    auto& placer = load.AddComponent<BedLoad>();
    placer.truck = &truck;

    // A grid over the bed with a hand's width of room between items and from the walls.
    constexpr float gap = 0.08f;
    const float width = 2 * bed.halfWidth - 2 * gap, length = bed.length() - 2 * gap;
    const int across = std::max(1, int((width + gap) / (g.size.x + gap)));
    const int along = std::max(1, std::min(4, int((length + gap) / (g.size.z + gap))));
    const float usedX = float(across) * g.size.x + float(across - 1) * gap;
    const float usedZ = float(along) * g.size.z + float(along - 1) * gap;
    int n = 0;
    for (int layer = 0; layer < g.layers; ++layer)
        for (int a = 0; a < along; ++a)
            for (int c = 0; c < across; ++c) {
                // The top layer of a stack is one item short at each end, so it sits on two below.
                if (layer > 0 && across > 1 && (c == across - 1)) continue;
                const float x = -usedX / 2 + g.size.x / 2 + float(c) * (g.size.x + gap) + (layer > 0 ? (g.size.x + gap) / 2 : 0);
                const float z = bed.center().z - usedZ / 2 + g.size.z / 2 + float(a) * (g.size.z + gap);
                // A hair above the floor (and the layer below), so nothing starts inside anything.
                const float y = bed.floor + g.size.y / 2 + float(layer) * (g.size.y + 0.01f) + 0.01f;
                auto& item = GameObject::Create(std::string(g.name) + std::to_string(++n), &load.transform());
                item.tag = "Cargo";
                const Vector3 local{x, y, z};
                item.transform().SetPosition(truck.transform().TransformPoint(local));
                item.transform().SetRotation(truck.transform().rotation());
                addLook(item, g);
                auto& box = item.AddComponent<engine::BoxCollider>();
                box.SetSize(g.size);
                box.SetFriction(kGoodsFriction);
                auto& body = item.AddComponent<engine::Rigidbody>();
                body.SetMass(g.mass);
                body.SetAngularDrag(0.5f);
                placer.items.push_back({&item, local, {}});
                items.push_back({&item, g.size.y / 2});
            }
    return items;
}

namespace {

// A farm animal from boxes and capsules, facing +z, standing with its hooves at y = 0.
void animal(GameObject& parent, const std::string& name, float scale, const Color& coat, const Vector3& at, float yaw) {
    auto& a = GameObject::Create(name, &parent.transform());
    a.transform().SetLocalPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    const float legH = 0.35f * scale, bodyH = 0.35f * scale, bodyL = 0.75f * scale, bodyW = 0.32f * scale;
    MakeMeshObject(&a.transform(), "Body", Mesh::Box({bodyW, bodyH, bodyL}), coat, {0, legH + bodyH / 2, 0});
    MakeMeshObject(&a.transform(), "Head", Mesh::Box({bodyW * 0.7f, bodyH * 0.7f, bodyL * 0.35f}), coat,
                   {0, legH + bodyH * 1.05f, bodyL * 0.6f});
    const Color hoof{0.2f, 0.15f, 0.1f, 1};
    for (int leg = 0; leg < 4; ++leg)
        MakeMeshObject(&a.transform(), "Leg" + std::to_string(leg), Mesh::Capsule(0.045f * scale, legH), hoof,
                       {(leg % 2 ? 1 : -1) * bodyW * 0.35f, legH / 2, (leg < 2 ? 1 : -1) * bodyL * 0.38f});
}

}  // namespace

void BuildAnimals(GameObject& load, const LevelDef& level, const TruckBed& bed) {
    using Kind = GameManager::MidCutscene;
    const Kind kind = level.midCutscene ? level.midCutscene->kind : Kind::GoatBuying;
    struct Herd {
        int goats, cows;
    };
    Herd herd{4, 0};
    if (kind == Kind::CowBuying) herd = {0, 2};
    else if (kind == Kind::SickAnimal) herd = {2, 1};
    else if (kind == Kind::MeatShop) herd = {5, 0};
    const Color goat{0.92f, 0.9f, 0.85f, 1}, cow{0.45f, 0.3f, 0.2f, 1};
    // Head to tail along the bed, two abreast.
    const float across = bed.halfWidth * 0.45f;
    float z = bed.front - 0.7f;
    int n = 0;
    for (int i = 0; i < herd.cows; ++i, z -= 1.9f)
        animal(load, "Cow" + std::to_string(++n), 2.0f, cow, {(i % 2 ? 1 : -1) * across * 0.5f, bed.floor, std::max(z, bed.back + 1.0f)}, 180);
    for (int i = 0; i < herd.goats; ++i) {
        const float gz = z - float(i / 2) * 1.0f;
        animal(load, "Goat" + std::to_string(++n), 1.0f, goat, {(i % 2 ? 1 : -1) * across, bed.floor, std::max(gz, bed.back + 0.5f)},
               i % 2 ? 170.0f : 190.0f);
    }
}

}  // namespace scenes
