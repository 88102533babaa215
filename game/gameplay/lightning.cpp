// Lightning: the flash routine on game time, with its draws from an injectable random source.
#include "game/gameplay/lightning.h"

void Lightning::OnEnable() { StartRoutine(Flashes()); }

float Lightning::range(float lo, float hi) {
    if (drawRange) return drawRange(lo, hi);
    if (!(lo < hi)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}

int Lightning::index(int count) {
    if (drawIndex) return drawIndex(count);
    return std::uniform_int_distribution<int>(0, count - 1)(random_);
}

engine::Routine Lightning::Flashes() {
    // Stopped with its host, so `this` outlives every resume.
    for (;;) {
        co_await engine::Wait::Seconds(range(offMin, offMax));
        if (lightning) lightning->SetActive(true);
        // No place or no clip in the scene: the flash shows where the object stands, silently.
        if (!ThunderPosition.empty()) {
            const int at = index(static_cast<int>(ThunderPosition.size()));
            if (at >= 0 && at < static_cast<int>(ThunderPosition.size()) && ThunderPosition[static_cast<size_t>(at)])
                transform().SetPosition(ThunderPosition[static_cast<size_t>(at)]->transform().position());
        }
        if (!Thunder.empty()) {
            const int clip = index(static_cast<int>(Thunder.size()));
            auto* source = GetComponent<engine::AudioSource>();
            if (source && clip >= 0 && clip < static_cast<int>(Thunder.size()) && Thunder[static_cast<size_t>(clip)])
                source->PlayOneShot(Thunder[static_cast<size_t>(clip)]);
        }
        co_await engine::Wait::Seconds(range(kBoltMin, kBoltMax));
        co_await engine::Wait::Seconds(range(onMin, onMax));
        if (lightning) lightning->SetActive(false);
    }
}
