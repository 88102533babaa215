// Collider and terrain descriptions read from content files through the engine's content reader.
#pragma once

#include <memory>

#include "engine/heightfield.h"
#include "engine/math.h"

namespace engine {

class Collider;
class ContentObject;
class GameObject;

enum class ColliderShape { Box, Sphere, Capsule };

// What a content file says about one collider. Sizes in metres.
struct ColliderDef {
    ColliderShape shape = ColliderShape::Box;
    Vector3 size{1, 1, 1};  // box: full edge lengths
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule: whole length, caps included
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    Vector3 center;
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;
};

// Reads a collider description, for use inside a ReadContentFile read function:
//     {"shape": "box" | "sphere" | "capsule", "size": [x, y, z], "radius": r, "height": h,
//      "direction": "x" | "y" | "z", "center": [x, y, z], "isTrigger": bool, "friction": f,
//      "bounciness": b}
// Only "shape" is required; the fields of other shapes are refused, so a typo in the shape does not
// silently give a default box. Lengths are above zero and at most 10 km, a capsule at least twice
// as long as it is wide, friction 0..10, bounciness 0..1. A bad field ends the read with one line
// naming the file and the field path.
ColliderDef ReadColliderDef(const ContentObject& object);

// Reads an explicit height grid: {"columns": c, "rows": r, "spacing": metres, "heights": [...]}
// with c × r finite heights (2..4096 points a side, heights within ±10 km).
std::shared_ptr<const Heightfield> ReadHeightfield(const ContentObject& object);

// Adds the described collider to `object` and returns it.
Collider& AddCollider(GameObject& object, const ColliderDef& def);

}  // namespace engine
