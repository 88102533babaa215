// Collider and terrain descriptions read with the content reader.
#include "engine/physics/physics_content.h"

#include <string>

#include "engine/content/content_reader.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {

// Turns content objects into a ColliderDef or a Heightfield, and a ColliderDef into a live
// collider component. Reading and creating are separate steps: the read functions touch no game
// object, so a description can be checked in full before AddCollider changes anything. Ranges are
// checked in double precision as each number is read, and the value is then narrowed to float.
constexpr double kMaxLength = 10000.0;  // metres
constexpr NumberRange kLength{1e-4, kMaxLength};
constexpr NumberRange kCoordinate{-kMaxLength, kMaxLength};

// Demands exactly three items before indexing them; the same range applies to each axis, so a box
// edge of 0 is refused while a centre of 0 passes.
Vector3 readVector(const ContentValue& value, NumberRange range) {
    ContentArray items = value.Array();
    if (items.size() != 3) value.Fail("expected three numbers [x, y, z]");
    return {float(items[0].Number(range)), float(items[1].Number(range)), float(items[2].Number(range))};
}

// Fails on the first listed key that is present, at that key's own path, so the message points at
// the stray field.
void refuseFields(const ContentObject& object, std::initializer_list<const char*> keys, const char* shape) {
    for (const char* key : keys)
        if (object.Has(key)) object.Field(key).Fail(std::string("is not a field of a ") + shape);
}

constexpr ContentChoice<ColliderShape> kShapes[] = {
    {"box", ColliderShape::Box}, {"sphere", ColliderShape::Sphere}, {"capsule", ColliderShape::Capsule}};
constexpr ContentChoice<int> kAxes[] = {{"x", 0}, {"y", 1}, {"z", 2}};

}  // namespace

// Starts from the defaults in ColliderDef and overwrites just the fields that are present. The
// shape is read first because it decides which other fields are allowed.
ColliderDef ReadColliderDef(const ContentObject& object) {
    ColliderDef def;
    def.shape = object.Choice("shape", kShapes);
    double number = 0;
    switch (def.shape) {
        case ColliderShape::Box:
            refuseFields(object, {"radius", "height", "direction"}, "box");
            if (auto size = object.OptionalField("size")) def.size = readVector(*size, kLength);
            break;
        case ColliderShape::Sphere:
            refuseFields(object, {"size", "height", "direction"}, "sphere");
            if (object.OptionalNumber("radius", number, kLength)) def.radius = float(number);
            break;
        case ColliderShape::Capsule:
            refuseFields(object, {"size"}, "capsule");
            if (object.OptionalNumber("radius", number, kLength)) def.radius = float(number);
            if (object.OptionalNumber("height", number, kLength)) def.height = float(number);
            object.OptionalChoice("direction", def.direction, kAxes);
            // Checked after both values are known, since either may be a default. A radius of 1.5
            // alone meets the default height 2.0, and 2.0 < 3.0 fails on "radius"; a height of 0.8
            // alone fails on "height". With neither given, 2.0 against 1.0 passes, so the field
            // named here is present.
            if (def.height < 2 * def.radius) object.Field(object.Has("height") ? "height" : "radius").Fail("a capsule is at least twice as long as its radius");
            break;
    }
    if (auto center = object.OptionalField("center")) def.center = readVector(*center, kCoordinate);
    object.OptionalBool("isTrigger", def.isTrigger);
    if (object.OptionalNumber("friction", number, {0, 10})) def.friction = float(number);
    if (object.OptionalNumber("bounciness", number, {0, 1})) def.bounciness = float(number);
    return def;
}

std::shared_ptr<const Heightfield> ReadHeightfield(const ContentObject& object) {
    auto grid = std::make_shared<Heightfield>();
    grid->columns = object.Int("columns", {.min = 2, .max = 4096});
    grid->rows = object.Int("rows", {.min = 2, .max = 4096});
    grid->spacing = float(object.Number("spacing", kLength));
    ContentArray heights = object.Array("heights");
    const size_t expected = size_t(grid->columns) * size_t(grid->rows);
    // The count must match before anything is reserved or read: 3 columns by 4 rows need exactly
    // 12 heights.
    if (heights.size() != expected)
        heights.Fail("expected " + std::to_string(expected) + " heights (columns x rows), found " + std::to_string(heights.size()));
    grid->heights.reserve(expected);
    // File order is kept, so the file lists the heights row by row, with the column changing
    // fastest.
    for (const ContentValue& h : heights) grid->heights.push_back(float(h.Number(kCoordinate)));
    return grid;
}

// Adds the component for the shape, sets its own sizes, then sets the values shared by all shapes
// through the base class. Each call adds another component, so calling it twice gives the object
// two colliders.
Collider& AddCollider(GameObject& object, const ColliderDef& def) {
    Collider* collider = nullptr;
    switch (def.shape) {
        case ColliderShape::Box: {
            auto& box = object.AddComponent<BoxCollider>();
            box.SetSize(def.size);
            collider = &box;
            break;
        }
        case ColliderShape::Sphere: {
            auto& sphere = object.AddComponent<SphereCollider>();
            sphere.SetRadius(def.radius);
            collider = &sphere;
            break;
        }
        case ColliderShape::Capsule: {
            auto& capsule = object.AddComponent<CapsuleCollider>();
            capsule.SetRadius(def.radius);
            capsule.SetHeight(def.height);
            capsule.SetDirection(def.direction);
            collider = &capsule;
            break;
        }
    }
    collider->SetCenter(def.center);
    collider->SetTrigger(def.isTrigger);
    collider->SetFriction(def.friction);
    collider->SetBounciness(def.bounciness);
    return *collider;
}

}  // namespace engine
