// LevelTerrain: value-noise hills from the seed and the road carved into them along the route.
#include "scenes/gameplay/level_terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scenes {

namespace {

constexpr int kOctaves = 4;
// The grade the road is held to, as a share of the level's steepest: the terrain's triangles
// follow the road only as closely as its 2 m grid allows, so keep a margin.
constexpr float kGradeMargin = 0.9f;
// Metres either side over which the hills' height is averaged before it becomes the road's.
constexpr float kSmoothing = 20.0f;

float hashUnit(int x, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(z) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h) / 4294967295.0f * 2.0f - 1.0f;  // -1..1
}

float smooth(float t) { return t * t * (3 - 2 * t); }

float valueNoise(float x, float z, uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = int(fx), iz = int(fz);
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = hashUnit(ix, iz, seed), b = hashUnit(ix + 1, iz, seed);
    const float c = hashUnit(ix, iz + 1, seed), d = hashUnit(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

// Averages over a window of `radius` samples either side (the ends repeat their value).
std::vector<float> boxFilter(const std::vector<float>& in, int radius) {
    const int n = int(in.size());
    std::vector<float> prefix(size_t(n) + 1, 0.0f);
    for (int i = 0; i < n; ++i) prefix[size_t(i) + 1] = prefix[size_t(i)] + in[size_t(i)];
    std::vector<float> out(in.size());
    for (int i = 0; i < n; ++i) {
        const int lo = i - radius, hi = i + radius;
        float sum = prefix[size_t(std::clamp(hi, 0, n - 1)) + 1] - prefix[size_t(std::clamp(lo, 0, n - 1))];
        int count = std::clamp(hi, 0, n - 1) - std::clamp(lo, 0, n - 1) + 1;
        // Repeat the end values for the part of the window beyond the ends.
        if (lo < 0) sum += in.front() * float(-lo), count += -lo;
        if (hi > n - 1) sum += in.back() * float(hi - (n - 1)), count += hi - (n - 1);
        out[size_t(i)] = sum / float(count);
    }
    return out;
}

// Holds `h` to at most `grade` metres of rise per `step` metres between neighbours, first by
// itself, then, with the samples in `pinned` set to `pinValue`, between the bounds those pins
// allow; a clamp of a graded profile between graded bounds stays graded.
void holdGrade(std::vector<float>& h, float grade, float step, const std::vector<char>& pinned, const std::vector<float>& pinValue) {
    const size_t n = h.size();
    const float d = grade * step;
    for (size_t k = n - 1; k-- > 0;) h[k] = std::clamp(h[k], h[k + 1] - d, h[k + 1] + d);
    for (size_t k = 1; k < n; ++k) h[k] = std::clamp(h[k], h[k - 1] - d, h[k - 1] + d);
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> upper(n, inf), lower(n, -inf);
    for (size_t k = 0; k < n; ++k)
        if (pinned[k]) upper[k] = lower[k] = pinValue[k];
    for (size_t k = 1; k < n; ++k) upper[k] = std::min(upper[k], upper[k - 1] + d), lower[k] = std::max(lower[k], lower[k - 1] - d);
    for (size_t k = n - 1; k-- > 0;) upper[k] = std::min(upper[k], upper[k + 1] + d), lower[k] = std::max(lower[k], lower[k + 1] - d);
    for (size_t k = 0; k < n; ++k) h[k] = std::clamp(h[k], std::min(lower[k], upper[k]), upper[k]);
}

}  // namespace

LevelTerrain::LevelTerrain(const LevelDef& level) : def_(level.terrain), road_(level.route) {
    halfWidth_ = def_.roadWidth / 2;
    const int points = int(std::round(def_.size / def_.spacing)) + 1;
    const float extent = float(points - 1) * def_.spacing;
    origin_ = {-extent / 2, 0, -extent / 2};
    auto field = std::make_shared<engine::Heightfield>();
    field->columns = field->rows = points;
    field->spacing = def_.spacing;
    field->heights.resize(size_t(points) * size_t(points));
    for (int r = 0; r < points; ++r)
        for (int c = 0; c < points; ++c)
            field->heights[size_t(r) * size_t(points) + size_t(c)] =
                natural(origin_.x + float(c) * def_.spacing, origin_.z + float(r) * def_.spacing);
    field_ = field;
    carveRoad(level);
}

float LevelTerrain::natural(float x, float z) const {
    float sum = 0, amplitude = 1, total = 0, frequency = 1.0f / def_.hillSize;
    for (int o = 0; o < kOctaves; ++o) {
        sum += amplitude * valueNoise(x * frequency, z * frequency, def_.seed + uint32_t(o) * 7919u);
        total += amplitude;
        amplitude *= def_.roughness;
        frequency *= 2;
    }
    return def_.hills * sum / total;
}

void LevelTerrain::carveRoad(const LevelDef& level) {
    const auto& samples = road_.samples();
    const size_t n = samples.size();
    if (n < 2) return;
    std::vector<float> h(n);
    for (size_t k = 0; k < n; ++k) h[k] = natural(samples[k].x, samples[k].y);
    const int radius = int(kSmoothing / RoadPath::kSampleSpacing);
    h = boxFilter(boxFilter(h, radius), radius);

    // The places where a truck stands still: the start, the pick-up point, the finish.
    std::vector<float> stands{0.0f, road_.length()};
    if (level.cargo) stands.push_back(level.pickUp);
    std::vector<char> pinned(n, 0);
    std::vector<float> pinValue(n, 0.0f);
    const float grade = def_.maxGrade * kGradeMargin;
    holdGrade(h, grade, RoadPath::kSampleSpacing, pinned, pinValue);
    for (float at : stands) {
        const size_t centre = std::min(n - 1, size_t(std::round(at / RoadPath::kSampleSpacing)));
        for (size_t k = 0; k < n; ++k)
            if (std::fabs(float(k) * RoadPath::kSampleSpacing - at) <= kLevelStretch) pinned[k] = 1, pinValue[k] = h[centre];
    }
    holdGrade(h, grade, RoadPath::kSampleSpacing, pinned, pinValue);
    roadHeight_ = std::move(h);

    // Each grid point near the road takes the height of the nearest point of the centre line.
    engine::Heightfield& field = *field_;
    const float reach = halfWidth_ + def_.shoulder;
    const float flat = halfWidth_ + 0.5f * def_.spacing;  // the grid's last flat row lies beyond the road's edge
    const size_t cells = field.heights.size();
    std::vector<float> bestDistance(cells, reach + 1), bestAlong(cells, 0.0f);
    for (size_t k = 0; k + 1 < n; ++k) {
        const engine::Vector2 a = samples[k], b = samples[k + 1];
        const engine::Vector2 ab = b - a;
        const float abLength2 = ab.x * ab.x + ab.y * ab.y;
        const int c0 = std::max(0, int(std::floor((std::min(a.x, b.x) - reach - origin_.x) / def_.spacing)));
        const int c1 = std::min(field.columns - 1, int(std::ceil((std::max(a.x, b.x) + reach - origin_.x) / def_.spacing)));
        const int r0 = std::max(0, int(std::floor((std::min(a.y, b.y) - reach - origin_.z) / def_.spacing)));
        const int r1 = std::min(field.rows - 1, int(std::ceil((std::max(a.y, b.y) + reach - origin_.z) / def_.spacing)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const engine::Vector2 p{origin_.x + float(c) * def_.spacing, origin_.z + float(r) * def_.spacing};
                const engine::Vector2 ap = p - a;
                const float t = abLength2 > 1e-9f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / abLength2, 0.0f, 1.0f) : 0.0f;
                const float d = (p - (a + ab * t)).magnitude();
                const size_t cell = size_t(r) * size_t(field.columns) + size_t(c);
                if (d < bestDistance[cell]) {
                    bestDistance[cell] = d;
                    bestAlong[cell] = (float(k) + t) * RoadPath::kSampleSpacing;
                }
            }
    }
    for (size_t cell = 0; cell < cells; ++cell) {
        const float d = bestDistance[cell];
        if (d >= reach) continue;
        const float w = d <= flat ? 1.0f : smooth(std::clamp((reach - d) / (reach - flat), 0.0f, 1.0f));
        field.heights[cell] += (RoadHeightAt(bestAlong[cell]) - field.heights[cell]) * w;
    }

    // What the ground is, for the eye: the road's width, mud patches on it, bare rock where the
    // hills are too steep for grass, grass elsewhere.
    field.ground.assign(cells, engine::GroundKind::Grass);
    const float patch = std::min(halfWidth_, 3.0f);  // metres: a mud patch's reach along the road
    std::vector<float> mudAt;
    for (int i = 0; i < def_.mud; ++i) mudAt.push_back(road_.length() * (float(i) + 0.7f) / float(def_.mud + 1));
    for (int r = 0; r < field.rows; ++r)
        for (int c = 0; c < field.columns; ++c) {
            const size_t cell = size_t(r) * size_t(field.columns) + size_t(c);
            if (bestDistance[cell] <= halfWidth_) {
                field.ground[cell] = engine::GroundKind::Road;
                for (float at : mudAt)
                    if (std::fabs(bestAlong[cell] - at) <= patch && bestDistance[cell] <= halfWidth_ * 0.75f) field.ground[cell] = engine::GroundKind::Mud;
                continue;
            }
            const int c1 = std::min(c + 1, field.columns - 1), r1 = std::min(r + 1, field.rows - 1);
            const float dx = (field.At(c1, r) - field.At(c, r)) / def_.spacing, dz = (field.At(c, r1) - field.At(c, r)) / def_.spacing;
            if (dx * dx + dz * dz > 0.5f) field.ground[cell] = engine::GroundKind::Rock;  // steeper than about 35 degrees
        }
}

float LevelTerrain::HeightAt(float x, float z) const { return SampleHeight(*field_, origin_, x, z); }

float SampleHeight(const engine::Heightfield& f, const engine::Vector3& origin_, float x, float z) {
    const float gx = std::clamp((x - origin_.x) / f.spacing, 0.0f, float(f.columns - 1));
    const float gz = std::clamp((z - origin_.z) / f.spacing, 0.0f, float(f.rows - 1));
    const int c = std::min(int(gx), f.columns - 2), r = std::min(int(gz), f.rows - 2);
    const float fx = gx - float(c), fz = gz - float(r);
    const float h00 = f.At(c, r), h10 = f.At(c + 1, r), h01 = f.At(c, r + 1), h11 = f.At(c + 1, r + 1);
    // The cell's two triangles meet along the diagonal from (c + 1, r) to (c, r + 1).
    if (fx + fz <= 1) return origin_.y + h00 + (h10 - h00) * fx + (h01 - h00) * fz;
    return origin_.y + h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fz);
}

float LevelTerrain::RoadHeightAt(float along) const {
    if (roadHeight_.empty()) return 0;
    const float g = std::clamp(along / RoadPath::kSampleSpacing, 0.0f, float(roadHeight_.size() - 1));
    const size_t k = std::min(size_t(g), roadHeight_.size() - 1);
    if (k + 1 >= roadHeight_.size()) return origin_.y + roadHeight_.back();
    return origin_.y + roadHeight_[k] + (roadHeight_[k + 1] - roadHeight_[k]) * (g - float(k));
}

engine::Vector3 LevelTerrain::RoadPoint(float along, float side) const {
    const engine::Vector2 p = road_.OffsetAt(along, side);
    return {p.x, HeightAt(p.x, p.y), p.y};
}

engine::Quaternion LevelTerrain::RoadRotation(float along) const { return engine::Quaternion::Euler(0, road_.YawAt(along), 0); }

}  // namespace scenes
