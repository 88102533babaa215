// Figures, animals and set pieces of the cutscenes from simple meshes.
#include "scenes/gameplay/level_cutscenes_figures.h"

#include <algorithm>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Mesh;
using engine::Vector3;

// Hangs one coloured mesh under the parent as a child object of its own. The position is the
// mesh's middle in the parent's frame, not its foot, so callers lift a piece that stands on the
// ground by half its height: a 0.8 m leg box goes at y 0.4.
void part(engine::GameObject& parent, const char* name, const Mesh& mesh, const Vector3& position, const Color& color,
          const Vector3& euler = {}) {
    auto& o = engine::GameObject::Create(name, &parent.transform());
    o.transform().SetLocalPosition(position);
    // With no angles given the child keeps the rotation it was created with.
    if (euler.x != 0 || euler.y != 0 || euler.z != 0) o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<engine::MeshFilter>().mesh = mesh;
    o.AddComponent<engine::MeshRenderer>().material.color = color;
}

constexpr Color kSkin{0.93f, 0.76f, 0.6f, 1};
// Shared by the vet's coat, the cow's head and the clinic's walls, so a change here shows on all
// three.
constexpr Color kWhite{0.95f, 0.95f, 0.93f, 1};

// Filled by position in person(): swapping the two fields would still compile and would swap the
// colours.
struct PersonLook {
    Color trousers, shirt;
};

// Stacks a person upwards from y 0: legs to 0.8, body from there to 1.45, head centred at 1.6 with
// its top at 1.74. The kind changes only the colours and the one extra piece, so these heights
// hold for everyone.
void person(engine::GameObject& root, CutsceneFigureKind kind) {
    PersonLook look{};
    switch (kind) {
        case CutsceneFigureKind::Farmer: look = {{0.2f, 0.3f, 0.6f, 1}, {0.75f, 0.25f, 0.2f, 1}}; break;     // overalls, red shirt
        case CutsceneFigureKind::Buyer: look = {{0.25f, 0.22f, 0.2f, 1}, {0.55f, 0.4f, 0.25f, 1}}; break;    // brown coat
        case CutsceneFigureKind::Butcher: look = {{0.3f, 0.3f, 0.32f, 1}, {0.85f, 0.85f, 0.85f, 1}}; break;  // whites
        default: look = {{0.2f, 0.45f, 0.35f, 1}, kWhite}; break;                                             // vet: green and a white coat
    }
    part(root, "Legs", Mesh::Box({0.4f, 0.8f, 0.25f}), {0, 0.4f, 0}, look.trousers);
    part(root, "Body", Mesh::Box({0.5f, 0.65f, 0.3f}), {0, 1.125f, 0}, look.shirt);
    part(root, "Head", Mesh::Sphere(0.14f), {0, 1.6f, 0}, kSkin);
    // The extras are placed against the fixed body sizes. The apron's middle at z 0.17, less half
    // its 0.04 thickness, puts its back on the body's front face at 0.15; resizing the body means
    // moving it too.
    switch (kind) {
        case CutsceneFigureKind::Farmer: part(root, "Hat", Mesh::Cylinder(0.3f, 0.06f), {0, 1.74f, 0}, {0.9f, 0.8f, 0.45f, 1}); break;
        case CutsceneFigureKind::Buyer: part(root, "Cap", Mesh::Cylinder(0.16f, 0.1f), {0, 1.75f, 0}, {0.15f, 0.15f, 0.2f, 1}); break;
        case CutsceneFigureKind::Butcher: part(root, "Apron", Mesh::Box({0.44f, 0.75f, 0.04f}), {0, 1.0f, 0.17f}, {0.97f, 0.97f, 0.97f, 1}); break;
        default: part(root, "Bag", Mesh::Box({0.3f, 0.22f, 0.14f}), {0.33f, 0.75f, 0}, {0.3f, 0.15f, 0.1f, 1}); break;
    }
}

// Proportions from which animal() derives every position, so a new animal needs one row of numbers
// and no placing. Rows are filled in field order, coat before head colour.
struct AnimalLook {
    Vector3 body;        // metres across, high, long
    float legHeight;     // metres
    float legRadius;
    Vector3 head;
    Color coat, headColor;
};

// Builds a four-legged animal along z with its head at +z. Any kind other than cow or sheep gets
// the goat's row.
void animal(engine::GameObject& root, CutsceneFigureKind kind) {
    AnimalLook a{};
    switch (kind) {
        case CutsceneFigureKind::Cow: a = {{0.7f, 0.7f, 1.6f}, 0.6f, 0.07f, {0.35f, 0.35f, 0.45f}, {0.12f, 0.12f, 0.12f, 1}, kWhite}; break;
        case CutsceneFigureKind::Sheep: a = {{0.55f, 0.5f, 0.85f}, 0.35f, 0.045f, {0.2f, 0.22f, 0.28f}, {0.92f, 0.9f, 0.84f, 1}, {0.2f, 0.18f, 0.16f, 1}}; break;
        default: a = {{0.35f, 0.35f, 0.8f}, 0.4f, 0.04f, {0.2f, 0.22f, 0.3f}, {0.75f, 0.62f, 0.45f, 1}, {0.85f, 0.8f, 0.7f, 1}}; break;
    }
    // The belly rests on top of the legs: for the cow 0.6 + 0.7 / 2 puts the body's middle at 0.95
    // and its back at 1.3.
    const float bodyY = a.legHeight + a.body.y / 2;
    part(root, "Body", Mesh::Box(a.body), {0, bodyY, 0}, a.coat);
    // Moving the head only 0.3 of its length past the body's front leaves a fifth of it sunk in
    // the body, so no gap shows at any size. The cow's head middle lies at 0.8 + 0.135 = 0.935.
    part(root, "Head", Mesh::Box(a.head), {0, bodyY + a.body.y * 0.45f, a.body.z / 2 + a.head.z * 0.3f}, a.headColor);
    // Insets the legs so they stay under the body: one radius at the sides, which puts their outer
    // edge flush with the flank, and two at the ends.
    const float x = a.body.x / 2 - a.legRadius, z = a.body.z / 2 - a.legRadius * 2;
    static constexpr const char* kLegs[] = {"LegFL", "LegFR", "LegBL", "LegBR"};
    // The index picks the corner to match the names: odd is right (+x), and the first two are in
    // front (+z).
    for (int i = 0; i < 4; ++i)
        part(root, kLegs[i], Mesh::Cylinder(a.legRadius, a.legHeight), {i % 2 ? x : -x, a.legHeight / 2, i < 2 ? z : -z},
             a.coat);
}

constexpr Color kWood{0.55f, 0.38f, 0.22f, 1};
constexpr Color kDarkWood{0.35f, 0.24f, 0.14f, 1};

// Each axis falls back by itself, so {6, 0} against {4, 4} gives {6, 4}. A negative size counts as
// not given. The vector's y is depth along z, here and in the builders below.
engine::Vector2 orDefault(engine::Vector2 size, engine::Vector2 fallback) {
    return {size.x > 0 ? size.x : fallback.x, size.y > 0 ? size.y : fallback.y};
}

void pen(engine::GameObject& root, engine::Vector2 s) {
    constexpr float kRail = 0.08f, kHigh = 1.0f, kGate = 1.4f;
    // What the gate leaves of the front, halved: a 4 m pen gets 1.3 m on each side. The minimum
    // keeps the boxes from shrinking to nothing or turning negative when the pen is narrower than
    // 1.6 m; the gap stays 1.4 m even then.
    const float side = std::max(0.1f, (s.x - kGate) / 2);
    part(root, "RailBack", Mesh::Box({s.x, kHigh, kRail}), {0, kHigh / 2, -s.y / 2}, kWood);
    part(root, "RailLeft", Mesh::Box({kRail, kHigh, s.y}), {-s.x / 2, kHigh / 2, 0}, kWood);
    part(root, "RailRight", Mesh::Box({kRail, kHigh, s.y}), {s.x / 2, kHigh / 2, 0}, kWood);
    // The front has its gate in the middle: the animals leave through it.
    part(root, "RailFrontLeft", Mesh::Box({side, kHigh, kRail}), {-(kGate + side) / 2, kHigh / 2, s.y / 2}, kWood);
    // Half the gate plus half the rail gives the rail's middle: 1.35 in a 4 m pen, so it runs from
    // the gap's edge at 0.7 to the corner at 2.
    part(root, "RailFrontRight", Mesh::Box({side, kHigh, kRail}), {(kGate + side) / 2, kHigh / 2, s.y / 2}, kWood);
}

void building(engine::GameObject& root, engine::Vector2 s, float high, const Color& walls, const Color& roof) {
    part(root, "Walls", Mesh::Box({s.x, high, s.y}), {0, high / 2, 0}, walls);
    part(root, "Roof", Mesh::Box({s.x + 0.4f, 0.25f, s.y + 0.4f}), {0, high + 0.125f, 0}, roof);
    part(root, "Door", Mesh::Box({1.1f, 2.1f, 0.06f}), {0, 1.05f, s.y / 2 + 0.03f}, kDarkWood);
}

}  // namespace

// Returns string literals, which the caller may keep and must not free. Without a default case, a
// compiler that warns about unhandled enum values can point out a kind added later; the last
// return serves values outside the enum.
const char* CutsceneFigureName(CutsceneFigureKind kind) {
    switch (kind) {
        case CutsceneFigureKind::Farmer: return "Farmer";
        case CutsceneFigureKind::Buyer: return "Buyer";
        case CutsceneFigureKind::Butcher: return "Butcher";
        case CutsceneFigureKind::Vet: return "Vet";
        case CutsceneFigureKind::Goat: return "Goat";
        case CutsceneFigureKind::Cow: return "Cow";
        case CutsceneFigureKind::Sheep: return "Sheep";
    }
    return "Figure";
}

const char* CutscenePropName(CutscenePropKind kind) {
    switch (kind) {
        case CutscenePropKind::Pen: return "Pen";
        case CutscenePropKind::Stall: return "MarketStall";
        case CutscenePropKind::Shop: return "ButcherShop";
        case CutscenePropKind::Barn: return "Barn";
        case CutscenePropKind::Clinic: return "VetClinic";
        case CutscenePropKind::Hay: return "HayBale";
        case CutscenePropKind::Crate: return "Crate";
        case CutscenePropKind::Trough: return "Trough";
    }
    return "Prop";
}

// The root carries no mesh and is not placed here: moving or turning it takes all its parts along.
// A new animal kind must join the cases below, or it is built as a person in the vet's clothes.
engine::GameObject& MakeCutsceneFigure(engine::Transform& parent, CutsceneFigureKind kind, const std::string& name) {
    auto& root = engine::GameObject::Create(name, &parent);
    switch (kind) {
        case CutsceneFigureKind::Goat:
        case CutsceneFigureKind::Cow:
        case CutsceneFigureKind::Sheep: animal(root, kind); break;
        default: person(root, kind); break;
    }
    return root;
}

// Only the footprint follows `size`; heights are fixed for each kind. A kind with no case would
// give an empty root.
engine::GameObject& MakeCutsceneProp(engine::Transform& parent, CutscenePropKind kind, engine::Vector2 size, const std::string& name) {
    auto& root = engine::GameObject::Create(name, &parent);
    switch (kind) {
        case CutscenePropKind::Pen: pen(root, orDefault(size, {4, 4})); break;
        case CutscenePropKind::Stall: {
            const auto s = orDefault(size, {2.6f, 1.2f});
            part(root, "Counter", Mesh::Box({s.x, 0.9f, s.y}), {0, 0.45f, 0}, kWood);
            part(root, "PostLeft", Mesh::Cylinder(0.05f, 2.2f), {-s.x / 2, 1.1f, -s.y / 2}, kDarkWood);
            part(root, "PostRight", Mesh::Cylinder(0.05f, 2.2f), {s.x / 2, 1.1f, -s.y / 2}, kDarkWood);
            // Set 0.1 m forward, so it overhangs the counter by 0.35 m in front and 0.15 m behind,
            // where the posts stand.
            part(root, "Awning", Mesh::Box({s.x + 0.3f, 0.08f, s.y + 0.5f}), {0, 2.2f, 0.1f}, {0.8f, 0.2f, 0.2f, 1});
            break;
        }
        case CutscenePropKind::Shop: {
            const auto s = orDefault(size, {4.5f, 3.5f});
            building(root, s, 3.0f, {0.9f, 0.88f, 0.82f, 1}, {0.45f, 0.2f, 0.18f, 1});
            // Spans 2.325 to 2.775 m, between the door's top at 2.1 and the roof at 3.
            part(root, "Sign", Mesh::Box({1.8f, 0.45f, 0.08f}), {0, 2.55f, s.y / 2 + 0.05f}, {0.75f, 0.1f, 0.1f, 1});
            break;
        }
        case CutscenePropKind::Barn: {
            const auto s = orDefault(size, {6, 8});
            building(root, s, 4.0f, {0.62f, 0.16f, 0.12f, 1}, {0.3f, 0.3f, 0.32f, 1});
            break;
        }
        case CutscenePropKind::Clinic: {
            const auto s = orDefault(size, {3.5f, 3});
            building(root, s, 2.8f, kWhite, {0.4f, 0.45f, 0.5f, 1});
            // The red cross a farmer knows from the road.
            part(root, "CrossUp", Mesh::Box({0.25f, 0.8f, 0.06f}), {0, 2.3f, s.y / 2 + 0.05f}, {0.85f, 0.1f, 0.1f, 1});
            // Both bars share one front plane and one colour, so their overlap does not show. The
            // upright reaches down to 1.9 m, over the door's top, and stays visible because it
            // stands 0.02 m further out than the door.
            part(root, "CrossAcross", Mesh::Box({0.8f, 0.25f, 0.06f}), {0, 2.3f, s.y / 2 + 0.05f}, {0.85f, 0.1f, 0.1f, 1});
            break;
        }
        case CutscenePropKind::Hay: {
            const auto s = orDefault(size, {1.2f, 0.6f});
            part(root, "Bale", Mesh::Box({s.x, 0.6f, s.y}), {0, 0.3f, 0}, {0.88f, 0.76f, 0.35f, 1});
            break;
        }
        case CutscenePropKind::Crate: {
            const auto s = orDefault(size, {0.7f, 0.7f});
            part(root, "Box", Mesh::Box({s.x, 0.7f, s.y}), {0, 0.35f, 0}, kWood);
            break;
        }
        case CutscenePropKind::Trough: {
            const auto s = orDefault(size, {1.6f, 0.5f});
            part(root, "Basin", Mesh::Box({s.x, 0.4f, s.y}), {0, 0.2f, 0}, {0.5f, 0.52f, 0.55f, 1});
            break;
        }
    }
    return root;
}

}  // namespace scenes
