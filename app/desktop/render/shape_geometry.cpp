// Vertex data of the mesh shapes: boxes, spheres, cylinders and capsules.
#include "app/desktop/render/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDarkFacet = 0.8f;  // tread stripes and cap wedges

void triangle(ShapeGeometry& g, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    g.indices.insert(g.indices.end(), {a, b, c});
}

std::uint16_t vertex(ShapeGeometry& g, float x, float y, float z, float shade = 1.0f) {
    g.vertices.push_back({x, y, z, shade});
    return std::uint16_t(g.vertices.size() - 1);
}

// Rings of a surface of revolution around y: each ring a height and a radius, joined by quads;
// the last ring of each end collapses to a pole when its radius is 0.
void revolve(ShapeGeometry& g, const std::vector<std::pair<float, float>>& rings, int slices) {
    const auto first = std::uint16_t(g.vertices.size());
    for (const auto& [y, r] : rings)
        for (int s = 0; s <= slices; ++s) {
            float a = 2 * kPi * float(s) / float(slices);
            vertex(g, r * std::cos(a), y, r * std::sin(a));
        }
    const int stride = slices + 1;
    for (size_t ring = 0; ring + 1 < rings.size(); ++ring)
        for (int s = 0; s < slices; ++s) {
            auto a = std::uint16_t(first + ring * size_t(stride) + size_t(s));
            auto b = std::uint16_t(a + 1), c = std::uint16_t(a + stride), d = std::uint16_t(c + 1);
            if (rings[ring].second > 0) triangle(g, a, c, b);
            if (rings[ring + 1].second > 0) triangle(g, b, c, d);
        }
}

}  // namespace

ShapeGeometry UnitBox() {
    ShapeGeometry g;
    // Eight shared corners are enough: faces are shaded flat from their screen-space slope.
    for (int i = 0; i < 8; ++i) vertex(g, (i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    const std::uint16_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        triangle(g, f[0], f[1], f[2]);
        triangle(g, f[0], f[2], f[3]);
    }
    g.boundingRadius = std::sqrt(3.0f) / 2;
    return g;
}

ShapeGeometry UnitSphere(int slices, int stacks) {
    ShapeGeometry g;
    std::vector<std::pair<float, float>> rings;
    for (int i = 0; i <= stacks; ++i) {
        float a = kPi * float(i) / float(stacks);
        rings.push_back({-std::cos(a), i == 0 || i == stacks ? 0.0f : std::sin(a)});
    }
    revolve(g, rings, slices);
    g.boundingRadius = 1;
    return g;
}

ShapeGeometry UnitCylinder(int sides) {
    ShapeGeometry g;
    for (int s = 0; s < sides; ++s) {
        float a0 = 2 * kPi * float(s) / float(sides), a1 = 2 * kPi * float(s + 1) / float(sides);
        float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        float shade = (s % 2) ? kDarkFacet : 1.0f;
        // Side facet: its own corners so its shade does not bleed into the next one.
        auto a = vertex(g, c0, -0.5f, s0, shade), b = vertex(g, c1, -0.5f, s1, shade);
        auto c = vertex(g, c1, 0.5f, s1, shade), d = vertex(g, c0, 0.5f, s0, shade);
        triangle(g, a, b, c);
        triangle(g, a, c, d);
        // Cap wedges, alternately shaded so the end of a wheel shows its turn.
        float wedge = (s % 4 < 2) ? 1.0f : kDarkFacet;
        for (float y : {-0.5f, 0.5f}) {
            auto centre = vertex(g, 0, y, 0, wedge);
            auto e0 = vertex(g, c0, y, s0, wedge), e1 = vertex(g, c1, y, s1, wedge);
            triangle(g, centre, e0, e1);
        }
    }
    g.boundingRadius = std::sqrt(1.25f);
    return g;
}

ShapeGeometry CapsuleGeometry(float radius, float height, int sides, int capStacks) {
    ShapeGeometry g;
    radius = std::max(radius, 0.0f);
    const float half = std::max(height / 2 - radius, 0.0f);  // half the straight part
    std::vector<std::pair<float, float>> rings;
    for (int i = 0; i <= capStacks; ++i) {  // bottom cap, pole first
        float a = kPi / 2 * float(i) / float(capStacks);
        rings.push_back({-half - radius * std::cos(a), i == 0 ? 0.0f : radius * std::sin(a)});
    }
    for (int i = capStacks; i >= 0; --i) {  // top cap, equator first
        float a = kPi / 2 * float(i) / float(capStacks);
        rings.push_back({half + radius * std::cos(a), i == 0 ? 0.0f : radius * std::sin(a)});
    }
    revolve(g, rings, sides);
    g.boundingRadius = half + radius;
    return g;
}

}  // namespace desktop
