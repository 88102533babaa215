// The game's sounds made up at start from oscillators, noise and envelopes, so the game ships no
// sound files: one recipe per clip name the scenes use ("thunder2" is a variant of "thunder"), a
// soft blip for any other.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace desktop {

// Interleaved 16-bit stereo (left, right) at `rate` frames per second.
struct SynthSound {
    std::vector<std::int16_t> samples;
    int rate = 44100;
    // A bed (music, rain, the countdown's tick) repeats for as long as its source plays, and its
    // last frame runs on into its first without a click; any other sound plays once.
    bool bed = false;

    std::size_t frames() const { return samples.size() / 2; }
    double seconds() const { return rate > 0 ? double(frames()) / rate : 0; }
};

// The clip names with a sound of their own.
std::span<const std::string_view> SoundNames();
bool HasRecipe(std::string_view clipName);
// The sound for `clipName`, made for `rate` frames per second; a name without a recipe gets the
// soft blip. The same name and rate give the same samples (the noise is seeded).
SynthSound Synthesize(std::string_view clipName, int rate);

// The truck's engine hum, made while it plays: a low tone whose pitch follows the truck's speed.
// The main thread sets where it should go; the audio thread fills buffers, gliding there so a
// change of speed never clicks.
class EngineHum {
public:
    explicit EngineHum(int rate) : rate_(rate) {}

    // Speed in metres per second (either direction), throttle 0..1, gain 0..1 (0: silent).
    void Set(float speed, float throttle, float gain);
    // The tone's frequency for a speed, hertz: an idle note that rises with the truck.
    static float FrequencyFor(float speed);

    // Audio thread: writes `frames` stereo frames over `out`.
    void Fill(std::int16_t* out, int frames);

private:
    const int rate_;
    std::atomic<float> targetHz_{FrequencyFor(0)};
    std::atomic<float> targetGain_{0};
    // Audio thread only.
    float hz_ = FrequencyFor(0);
    float gain_ = 0;
    double phase_ = 0;  // 0..1 of the base tone's cycle
    double wobble_ = 0; // 0..1 of the slow firing rhythm
};

}  // namespace desktop
