// Mesh descriptions and MeshFilter: the shape a renderer generates, no art files needed.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/heightfield.h"
#include "engine/math.h"

namespace engine {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Heightfield };

// A shape centred on its object's origin, before the object's scale. Cylinders and capsules
// stand along the local y axis (a wheel turns its object to lie on its side). A heightfield
// starts at its object's origin and lies flat in world space (see engine/heightfield.h).
struct Mesh {
    MeshShape shape = MeshShape::Box;
    Vector3 size = Vector3::one();  // box: full extents in metres
    float radius = 0.5f;            // cylinder, sphere, capsule: metres
    float height = 1.0f;            // cylinder, capsule: metres end to end (a capsule's includes its caps)
    // Heightfield: the shared samples (the collider may hold the same ones).
    std::shared_ptr<const engine::Heightfield> terrain;

    static Mesh Box(const Vector3& size) { return {MeshShape::Box, size, 0.5f, 1.0f, nullptr}; }
    static Mesh Cylinder(float radius, float height) { return {MeshShape::Cylinder, Vector3::one(), radius, height, nullptr}; }
    static Mesh Sphere(float radius) { return {MeshShape::Sphere, Vector3::one(), radius, 1.0f, nullptr}; }
    static Mesh Capsule(float radius, float height) { return {MeshShape::Capsule, Vector3::one(), radius, height, nullptr}; }
    static Mesh Terrain(std::shared_ptr<const engine::Heightfield> samples) {
        return {MeshShape::Heightfield, Vector3::one(), 0.5f, 1.0f, std::move(samples)};
    }
};

// The mesh its object's MeshRenderer draws.
class MeshFilter : public Component {
public:
    Mesh mesh;
};

}  // namespace engine
