// SpriteShapes: coverage masks drawn by sampling each pixel 4x4 against a shape test.
#include "app/desktop/ui/sprite_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace desktop {

namespace {

// Chooses a shape from the words in a sprite name and builds the white pictures those shapes are
// drawn with. The SpriteShapes constructor passes a shape test to mask, which counts the samples
// inside it per pixel, stores the share as alpha and packs the picture into the atlas. The tests
// work in 0..1 across the mask with v down, so they do not depend on its pixel size.
// ShapeForSprite and FlagColorsFor work from the name alone and need no atlas. Name matching
// ignores case and finds a word anywhere in the name, so the listed words must be lower case.
bool has(std::string_view name, std::initializer_list<std::string_view> words) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (std::string_view w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

// `inside(u, v)` with u, v in 0..1 (v down), sampled 16 times per pixel.
Texture mask(Atlas& atlas, int width, int height, const std::function<bool(float, float)>& inside) {
    // Starting at 255 makes the picture white throughout; the loop then overwrites just the alpha
    // bytes, which leaves the tint to the vertex colour.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside((float(x) + (float(sx) + 0.5f) / 4) / float(width), (float(y) + (float(sy) + 0.5f) / 4) / float(height))) ++hits;
            // 16 hits give 255, 8 give 127 and none give 0, so edge pixels fade instead of
            // stepping.
            rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = uint8_t(hits * 255 / 16);
        }
    // When the atlas has no room the shape gets id 0, which QuadBatch draws as a plain rectangle.
    return atlas.Add(width, height, rgba.data()).value_or(Texture{});
}

// Compares squares to avoid a root; the rim counts as inside. The radius is a share of the mask,
// so 0.13 in the 128x64 truck spans about 17 pixels across and 8 down.
bool inCircle(float u, float v, float cx, float cy, float r) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; }
bool inBox(float u, float v, float x0, float y0, float x1, float y1) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; }

bool inStar(float u, float v) {
    // Five points: inside when the angle's radius is under the star's edge at that angle.
    const float dx = u - 0.5f, dy = v - 0.53f;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Swapping the arguments puts angle 0 straight up, where the first point is. The absolute
    // value below mirrors the left half onto the right.
    const float a = std::atan2(dx, -dy);
    const float sector = 2.0f * float(M_PI) / 5.0f;
    float t = std::fmod(std::fabs(a), sector) / sector;  // 0 at a point, 0.5 between two
    t = std::fabs(t - 0.5f) * 2.0f;                      // 1 at a point, 0 between
    // The edge runs from 0.48 at a point to 0.2 in a notch. Straight down is 180 degrees, 2.5
    // sectors of 72, so t is 0 there and the star has a notch at the bottom.
    const float edge = 0.2f + 0.28f * t;
    return r <= edge;
}

bool inTruck(float u, float v) {
    // Side view facing right: load bed, cab with a window cut out, two wheels.
    if (inCircle(u, v, 0.24f, 0.78f, 0.13f) || inCircle(u, v, 0.76f, 0.78f, 0.13f)) return true;
    if (inBox(u, v, 0.04f, 0.35f, 0.62f, 0.74f)) return true;                                    // bed
    if (inBox(u, v, 0.62f, 0.18f, 0.86f, 0.74f) && !inBox(u, v, 0.68f, 0.25f, 0.82f, 0.44f)) return true;  // cab
    return inBox(u, v, 0.86f, 0.45f, 0.97f, 0.74f);                                                // bonnet
}

bool inCheck(float u, float v) {
    // True within w of the segment. Clamping t to 0..1 measures past the ends from the end point
    // itself, which rounds the caps and the joint at (0.4, 0.8). The two ends must differ, or the
    // division has a zero divisor.
    auto nearSegment = [&](float ax, float ay, float bx, float by, float w) {
        const float px = u - ax, py = v - ay, sx = bx - ax, sy = by - ay;
        const float t = std::clamp((px * sx + py * sy) / (sx * sx + sy * sy), 0.0f, 1.0f);
        const float qx = px - sx * t, qy = py - sy * t;
        return qx * qx + qy * qy <= w * w;
    };
    return nearSegment(0.15f, 0.55f, 0.4f, 0.8f, 0.08f) || nearSegment(0.4f, 0.8f, 0.85f, 0.2f, 0.08f);
}

bool inLock(float u, float v) {
    // A ring cut off at v = 0.45, exactly where the body begins, so the two parts join without a
    // gap.
    const bool shackle = inCircle(u, v, 0.5f, 0.38f, 0.24f) && !inCircle(u, v, 0.5f, 0.38f, 0.14f) && v < 0.45f;
    const bool body = inBox(u, v, 0.2f, 0.45f, 0.8f, 0.92f) && !inCircle(u, v, 0.5f, 0.64f, 0.06f);
    return shackle || body;
}

bool inPlay(float u, float v) {
    // A triangle pointing right inside a ring.
    const bool ring = inCircle(u, v, 0.5f, 0.5f, 0.48f) && !inCircle(u, v, 0.5f, 0.5f, 0.4f);
    // The half height shrinks from 0.36 * 0.62, about 0.22, at the left side to 0 at the tip u =
    // 0.72. The corners stay clear of the ring's inner radius of 0.4.
    const bool triangle = u >= 0.36f && u <= 0.72f && std::fabs(v - 0.5f) <= (0.72f - u) * 0.62f;
    return ring || triangle;
}

bool inAvatar(float u, float v) {
    if (inCircle(u, v, 0.5f, 0.34f, 0.2f)) return true;                                   // head
    // Dividing by the two radii turns the ellipse into a unit circle. The upper half is kept, with
    // its top at 0.98 - 0.42 = 0.56, just under the head's lowest point at 0.54.
    const float dx = (u - 0.5f) / 0.38f, dy = (v - 0.98f) / 0.42f;                        // shoulders
    return v <= 0.98f && dx * dx + dy * dy <= 1.0f;
}

bool inGift(float u, float v) {
    // The two excluded boxes are the ribbon: they stay transparent, so what lies behind the sprite
    // shows through.
    const bool box = inBox(u, v, 0.14f, 0.4f, 0.86f, 0.92f) && !inBox(u, v, 0.14f, 0.5f, 0.86f, 0.54f) && !inBox(u, v, 0.46f, 0.4f, 0.54f, 0.92f);
    const bool bow = (inCircle(u, v, 0.36f, 0.3f, 0.12f) && !inCircle(u, v, 0.36f, 0.3f, 0.05f)) ||
                     (inCircle(u, v, 0.64f, 0.3f, 0.12f) && !inCircle(u, v, 0.64f, 0.3f, 0.05f));
    return box || bow;
}

bool inBolt(float u, float v) {
    // Two slanted blades meeting at the middle.
    auto inTriangle = [&](float ax, float ay, float bx, float by, float cx, float cy) {
        // The sign tells on which side of the line p-q the sample lies. Three equal signs mean
        // inside; accepting both signs lets the corners be listed in either direction.
        auto side = [&](float px, float py, float qx, float qy) { return (qx - px) * (v - py) - (qy - py) * (u - px); };
        const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
        return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
    // The second triangle is the first turned half way round the centre (0.5, 0.5); change both
    // together to keep the symmetry.
    return inTriangle(0.62f, 0.04f, 0.22f, 0.56f, 0.56f, 0.5f) || inTriangle(0.38f, 0.96f, 0.78f, 0.44f, 0.44f, 0.5f);
}

bool inDrop(float u, float v) {
    if (inCircle(u, v, 0.5f, 0.64f, 0.28f)) return true;
    // The point above the round: narrowing to the top.
    return v >= 0.08f && v <= 0.64f && std::fabs(u - 0.5f) <= 0.28f * (v - 0.08f) / 0.56f;
}

}  // namespace

FlagColors FlagColorsFor(std::string_view sprite) {
    // Not the real flags (there is no art): a stable, distinct set of stripes per country code.
    static const engine::Color palette[] = {{0.8f, 0.1f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.3f, 0.7f, 1},
                                            {0.1f, 0.55f, 0.25f, 1}, {0.98f, 0.8f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1},
                                            {0.95f, 0.5f, 0.1f, 1}};
    constexpr size_t n = sizeof palette / sizeof palette[0];
    // A 32-bit FNV-1a hash, where unsigned overflow wraps by definition. The whole name counts,
    // including case and any path, so the same spelling gives the same colours on each run.
    uint32_t h = 2166136261u;
    for (char c : sprite) h = (h ^ uint32_t(static_cast<unsigned char>(c))) * 16777619u;
    // The step from a to b is 1 to 6 places among 7 colours, so b differs from a. For h = 100: a =
    // 2, b = (2 + 1 + 2) % 7 = 5 and c = (5 + 1 + 2) % 7 = 1.
    const size_t a = h % n, b = (a + 1 + (h / n) % (n - 1)) % n, c = (b + 1 + (h / 49) % (n - 1)) % n;
    return {{palette[a], palette[b], palette[c == a ? (c + 1) % n : c]}};
}

// The first match wins, so the order of the tests is part of the result: "gold_star" is a Star
// although "gold" is a Round word, and "rain_storm" is a Bolt. Check a new word against the tests
// above and below it.
SpriteShape ShapeForSprite(std::string_view name) {
    if (name.empty()) return SpriteShape::Plain;
    if (has(name, {"flag_"})) return SpriteShape::Flag;
    if (has(name, {"storm", "lightning", "thunder"})) return SpriteShape::Bolt;
    if (has(name, {"rain"})) return SpriteShape::Drop;
    if (has(name, {"sun"})) return SpriteShape::Round;
    if (has(name, {"avatar", "profile"})) return SpriteShape::Avatar;  // before trucks: "avatar_trucker"
    if (has(name, {"truck", "vehicle"})) return SpriteShape::Truck;
    if (has(name, {"icon_ad", "video", "play"})) return SpriteShape::Play;
    if (has(name, {"reward", "gift"})) return SpriteShape::Gift;
    if (has(name, {"star", "rate", "rating"})) return SpriteShape::Star;
    if (has(name, {"lock"})) return SpriteShape::Lock;
    if (has(name, {"check", "tick", "done", "claimed", "played"})) return SpriteShape::Check;
    if (has(name, {"coin", "gem", "gold", "cash", "money", "wheel", "dot", "circle", "round", "current"}))
        return SpriteShape::Round;
    return SpriteShape::Plain;
}

// Slots are indexed by the enum, so a new shape also needs a larger textures_ array. Plain and
// Flag get no mask and keep id 0; a flag's colours come from FlagColorsFor.
SpriteShapes::SpriteShapes(Atlas& atlas) {
    textures_[size_t(SpriteShape::Round)] = mask(atlas, 64, 64, [](float u, float v) { return inCircle(u, v, 0.5f, 0.5f, 0.48f); });
    textures_[size_t(SpriteShape::Star)] = mask(atlas, 64, 64, inStar);
    textures_[size_t(SpriteShape::Truck)] = mask(atlas, 128, 64, inTruck);
    textures_[size_t(SpriteShape::Check)] = mask(atlas, 64, 64, inCheck);
    textures_[size_t(SpriteShape::Lock)] = mask(atlas, 64, 64, inLock);
    textures_[size_t(SpriteShape::Play)] = mask(atlas, 64, 64, inPlay);
    textures_[size_t(SpriteShape::Avatar)] = mask(atlas, 64, 64, inAvatar);
    textures_[size_t(SpriteShape::Gift)] = mask(atlas, 64, 64, inGift);
    textures_[size_t(SpriteShape::Bolt)] = mask(atlas, 64, 64, inBolt);
    textures_[size_t(SpriteShape::Drop)] = mask(atlas, 64, 64, inDrop);
}

}  // namespace desktop
