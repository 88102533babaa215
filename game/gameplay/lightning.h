// Lightning: the storm's flashes, a bolt at a random place with a thunder clap, then a dark pause.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"

class Lightning : public engine::Component {
public:
    // A uniform draw in lo..hi (floats) or among 0..count-1 (indices). Tests install their own.
    using RangeDraw = std::function<float(float lo, float hi)>;
    using IndexDraw = std::function<int(int count)>;

    // Seconds of game time.
    static constexpr float kBoltMin = 0.25f, kBoltMax = 1.0f;  // the bolt before the last part

    float offMin = 5.0f, offMax = 30.0f;   // dark pause between flashes
    float onMin = 0.05f, onMax = 0.1f;     // last part of a flash
    engine::Ref<engine::GameObject> lightning;  // the flash (light and bolt)
    std::vector<std::shared_ptr<engine::AudioClip>> Thunder;
    std::vector<engine::Ref<engine::GameObject>> ThunderPosition;  // where a flash can happen

    // Empty: this component's own generator (seeded from the device, or by Seed).
    RangeDraw drawRange;
    IndexDraw drawIndex;
    void Seed(uint32_t seed) { random_.seed(seed); }

    // The flash routine starts each time the object is enabled and stops with it.
    void OnEnable() override;

private:
    engine::Routine Flashes();
    float range(float lo, float hi);
    int index(int count);

    std::mt19937 random_{std::random_device{}()};
};
