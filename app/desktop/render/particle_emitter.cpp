// Particles of an effect at its time: a deterministic spray in a cone, fading out.
#include "app/desktop/render/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace desktop {

namespace {

// 0..1 per particle and purpose: the same particle looks the same from frame to frame.
float random01(std::uint32_t particle, std::uint32_t purpose) {
    std::uint32_t h = particle * 0x9e3779b1u + purpose * 0x85ebca77u + 0x165667b1u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return float(h >> 8) / float(1u << 24);
}

}  // namespace

void EmitParticles(const engine::ParticleItem& item, std::vector<Particle>& out, int budget) {
    if (!item.playing || item.maxParticles <= 0 || item.lifetime <= 0 || budget <= 0) return;
    const float lifetime = item.lifetime;
    const float duration = std::max(item.duration, 0.0f);
    // Seconds between births; a zero-length effect bursts everything at once.
    const float emitSpan = duration > 0 ? std::min(lifetime, duration) : 0.0f;
    const float interval = emitSpan / float(item.maxParticles);
    // Counts are worked out in double and held to a million: an absurd effect (a billion
    // particles, a nanosecond's life) draws its budget's worth, never overflows.
    constexpr double kMostBirths = 1e6;
    const int perCycle = duration > 0 && interval > 0 ? int(std::clamp(std::ceil(double(duration) / double(interval) - 1e-4), 1.0, kMostBirths))
                                                      : std::min(item.maxParticles, int(kMostBirths));
    // Earlier cycles still alive: only a looping effect has them.
    const int cyclesBack = item.loop && duration > 0 ? int(std::min(std::ceil(double(lifetime) / double(duration)), kMostBirths)) : 0;

    const engine::Vector3 origin = item.world.GetPosition();
    engine::Vector3 forward = item.world.MultiplyVector({0, 0, 1});
    engine::Vector3 right = item.world.MultiplyVector({1, 0, 0});
    if (forward.sqrMagnitude() < 1e-12f) forward = {0, 0, 1};
    forward = forward.normalized();
    right = engine::Vector3::Cross(engine::Vector3::Cross(forward, right), forward);
    if (right.sqrMagnitude() < 1e-12f) right = std::fabs(forward.y) < 0.9f ? engine::Vector3::Cross({0, 1, 0}, forward) : engine::Vector3{1, 0, 0};
    right = right.normalized();
    const engine::Vector3 up = engine::Vector3::Cross(forward, right);
    const float cone = std::clamp(item.coneAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;

    int emitted = 0;  // never more alive than the effect allows, whatever rounding says
    for (int cycle = 0; cycle <= cyclesBack; ++cycle) {
        // Only the births of the last lifetime can be alive: long effects stay cheap.
        const float since = item.time + float(cycle) * duration;
        int first = 0, last = perCycle - 1;
        if (interval > 0) {
            first = int(std::clamp(std::floor(double(since - lifetime) / double(interval)), 0.0, double(perCycle)));
            last = int(std::clamp(std::floor(double(since) / double(interval)), -1.0, double(perCycle - 1)));
        }
        for (int k = first; k <= last; ++k) {
            const float age = since - float(k) * interval;
            if (age < 0 || age >= lifetime) continue;
            if (int(out.size()) >= budget || ++emitted > item.maxParticles) return;
            const auto id = std::uint32_t(k);
            // Uniform over the cone's cap: cos(theta) evenly between cos(cone) and 1.
            const float cosTheta = 1 - random01(id, 1) * (1 - std::cos(cone));
            const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
            const float phi = 2 * std::numbers::pi_v<float> * random01(id, 2);
            const engine::Vector3 dir = forward * cosTheta + right * (sinTheta * std::cos(phi)) + up * (sinTheta * std::sin(phi));
            const float speed = item.speed * (0.75f + 0.25f * random01(id, 3));
            Particle p;
            p.velocity = dir * speed;
            p.position = origin + p.velocity * age;
            p.size = item.size * (0.8f + 0.4f * random01(id, 4));
            const float shade = 0.85f + 0.15f * random01(id, 5);
            p.color = {item.color.r * shade, item.color.g * shade, item.color.b * shade, item.color.a * (1 - age / lifetime)};
            out.push_back(p);
        }
    }
}

}  // namespace desktop
