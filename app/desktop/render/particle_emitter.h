// Makes up the particles of a particle effect from its state and look (the engine simulates none).
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/render/draw_list.h"

namespace desktop {

struct Particle {
    engine::Vector3 position;  // world, metres
    engine::Vector3 velocity;  // world, metres per second
    float size = 0;            // metres across
    engine::Color color;       // alpha fades to 0 over the particle's life
};

// Appends the particles alive at the effect's time. They leave the effect's origin along its
// forward axis within its cone at about its speed, at a steady rate that keeps `maxParticles`
// alive (a cycle shorter than a lifetime emits them all within the cycle); a looping effect
// keeps the previous cycles' particles until they die. The same item gives the same particles.
// At most `budget` are appended.
void EmitParticles(const engine::ParticleItem& item, std::vector<Particle>& out, int budget);

}  // namespace desktop
