// Vertex data of the mesh shapes the world renderer draws, generated once (no art files).
#pragma once

#include <cstdint>
#include <vector>

namespace desktop {

// `shade` darkens the vertex's colour (1 = the material's colour): alternate wheel facets and cap
// wedges are darker, so a turning wheel is seen to turn.
struct ShapeVertex {
    float x, y, z, shade;
};

struct ShapeGeometry {
    std::vector<ShapeVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles
    float boundingRadius = 0;            // metres from the origin, before the object's scale
};

// A cube of 1 m edges centred on the origin.
ShapeGeometry UnitBox();
// Radius 1 m, centred on the origin.
ShapeGeometry UnitSphere(int slices = 14, int stacks = 9);
// Radius 1 m, 1 m high along y, centred on the origin, closed at both ends.
ShapeGeometry UnitCylinder(int sides = 16);
// A capsule along y as the engine describes it: `height` metres end to end, caps included; a
// height below the diameter gives a sphere.
ShapeGeometry CapsuleGeometry(float radius, float height, int sides = 14, int capStacks = 4);

}  // namespace desktop
