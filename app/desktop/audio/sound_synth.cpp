// Recipes of the game's sounds: clicks and beeps, the horn, rain and thunder, three tunes.
#include "app/desktop/audio/sound_synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

namespace desktop {

namespace {

constexpr double kTau = 6.283185307179586;

// A mono buffer being made, in -1..1, that may wrap its writes round to its start (beds).
class Track {
public:
    Track(int rate, double seconds, bool wraps) : rate_(rate), data_(std::size_t(std::max(1.0, std::round(seconds * rate))), 0.0f), wraps_(wraps) {}

    int rate() const { return rate_; }
    std::size_t size() const { return data_.size(); }
    double seconds() const { return double(data_.size()) / rate_; }
    float& at(std::size_t i) { return data_[i]; }

    // Adds `voice(t)` (t seconds since `start`) for `length` seconds. In a bed the tail of a note
    // that rings past the end comes round to the start, so the loop joins seamlessly.
    void Add(double start, double length, const std::function<float(double)>& voice) {
        const auto first = std::int64_t(std::llround(start * rate_));
        const auto count = std::int64_t(std::llround(length * rate_));
        const auto n = std::int64_t(data_.size());
        for (std::int64_t k = 0; k < count; ++k) {
            std::int64_t i = first + k;
            if (wraps_)
                i = ((i % n) + n) % n;
            else if (i < 0 || i >= n)
                continue;
            data_[std::size_t(i)] += voice(double(k) / rate_);
        }
    }

    SynthSound Finish(bool bed, float peak) const {
        SynthSound out;
        out.rate = rate_;
        out.bed = bed;
        float loudest = 0;
        for (float v : data_) loudest = std::max(loudest, std::abs(v));
        const float scale = loudest > 0 ? peak / loudest : 0.0f;
        out.samples.resize(data_.size() * 2);
        for (std::size_t i = 0; i < data_.size(); ++i) {
            const auto s = std::int16_t(std::lround(std::clamp(data_[i] * scale, -1.0f, 1.0f) * 32767.0f));
            out.samples[2 * i] = out.samples[2 * i + 1] = s;
        }
        return out;
    }

private:
    int rate_;
    std::vector<float> data_;
    bool wraps_;
};

// A small, seeded noise source: the same sound every start.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Rises over `attack` seconds, holds, falls over `release` seconds before `length`.
float envelope(double t, double length, double attack, double release) {
    if (t < 0 || t >= length) return 0.0f;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
    return float(a * r);
}

float pluck(double t, double hz, double decay) {
    return float((std::sin(kTau * hz * t) + 0.35 * std::sin(kTau * 2 * hz * t)) * std::exp(-t / decay) *
                 std::min(1.0, t / 0.004));
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

SynthSound click(int rate) {
    Track t(rate, 0.06, false);
    Noise noise(7);
    t.Add(0, 0.06, [&](double s) {
        return float(0.7 * std::sin(kTau * 2200 * s) * std::exp(-s / 0.008) + 0.3 * noise.Next() * std::exp(-s / 0.003));
    });
    return t.Finish(false, 0.5f);
}

SynthSound tap(int rate) {
    Track t(rate, 0.05, false);
    t.Add(0, 0.05, [](double s) { return float(std::sin(kTau * 1200 * s) * std::exp(-s / 0.01) * std::min(1.0, s / 0.002)); });
    return t.Finish(false, 0.4f);
}

// The ad countdown's tick: one beep a second for as long as the countdown's source plays.
SynthSound beep(int rate) {
    Track t(rate, 1.0, false);
    t.Add(0, 0.18, [](double s) {
        return float((std::sin(kTau * 1000 * s) + 0.25 * std::sin(kTau * 3000 * s)) * envelope(s, 0.18, 0.005, 0.03));
    });
    return t.Finish(true, 0.45f);
}

// Passing a checkpoint: a bright two-note chime.
SynthSound checkpoint(int rate) {
    Track t(rate, 1.2, false);
    t.Add(0, 1.2, [](double s) { return pluck(s, noteHz(88), 0.2); });
    t.Add(0.1, 1.1, [](double s) { return pluck(s, noteHz(93), 0.3); });
    return t.Finish(false, 0.45f);
}

SynthSound horn(int rate) {
    // Two brassy tones a minor third apart, as an air horn's pair of trumpets.
    constexpr double kLength = 0.7;
    Track t(rate, kLength, false);
    for (double hz : {311.1, 370.0})
        t.Add(0, kLength, [hz](double s) {
            double v = 0;
            for (int k = 1; k <= 6; ++k) v += std::sin(kTau * hz * k * s) / k;
            return float(v * envelope(s, kLength, 0.02, 0.08));
        });
    return t.Finish(false, 0.6f);
}

SynthSound reward(int rate) {
    Track t(rate, 1.2, false);
    const std::array<int, 4> notes{72, 76, 79, 84};  // C E G C: a rising "well done"
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double hz = noteHz(notes[i]);
        t.Add(0.11 * double(i), 1.2 - 0.11 * double(i), [hz](double s) { return pluck(s, hz, 0.25); });
    }
    return t.Finish(false, 0.5f);
}

SynthSound complete(int rate) {
    Track t(rate, 3.0, false);
    const std::array<int, 3> run{67, 72, 76};
    for (std::size_t i = 0; i < run.size(); ++i) {
        const double hz = noteHz(run[i]);
        t.Add(0.16 * double(i), 0.5, [hz](double s) { return pluck(s, hz, 0.12); });
    }
    for (int note : {72, 76, 79, 84}) {
        const double hz = noteHz(note);
        t.Add(0.5, 2.5, [hz](double s) {
            return float((std::sin(kTau * hz * s) + 0.3 * std::sin(kTau * 2 * hz * s)) * envelope(s, 2.5, 0.02, 1.6));
        });
    }
    return t.Finish(false, 0.55f);
}

// Rain: soft, low-passed hiss with scattered drops; a bed whose end fades into its start.
SynthSound rain(int rate) {
    constexpr double kLoop = 4.0, kJoin = 0.25;
    Track raw(rate, kLoop + kJoin, false);
    Noise noise(11);
    float low = 0, lower = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Two one-pole low-passes (about 2.5 kHz and 300 Hz): hiss without the hum of the lower band.
        const float white = noise.Next();
        low += 0.3f * (white - low);
        lower += 0.04f * (white - lower);
        raw.at(i) = (low - lower) * 0.8f;
    }
    Noise drops(23);
    for (int d = 0; d < 160; ++d) {
        const double at = (drops.Next() * 0.5 + 0.5) * kLoop;
        const double hz = 2500 + 1500 * drops.Next();
        const float loud = 0.15f + 0.1f * drops.Next();
        raw.Add(at, 0.02, [=](double s) { return float(loud * std::sin(kTau * hz * s) * std::exp(-s / 0.004)); });
    }
    Track bed(rate, kLoop, false);
    const std::size_t join = std::size_t(kJoin * rate);
    for (std::size_t i = 0; i < bed.size(); ++i) {
        float v = raw.at(i);
        if (i < join) {
            // Equal-power cross-fade from the tail that follows the loop's last frame.
            const double x = double(i) / double(join);
            v = float(raw.at(i) * std::sin(x * kTau / 4) + raw.at(i + bed.size()) * std::cos(x * kTau / 4));
        }
        bed.at(i) = v;
    }
    return bed.Finish(true, 0.35f);
}

// Thunder: a crack, then a rumble of brown noise rolling away. Each variant rolls its own way.
SynthSound thunderVariant(int rate, std::uint32_t variant) {
    constexpr double kLength = 3.5;
    Track t(rate, kLength, false);
    Noise noise(5 + 7919 * variant);
    const double rollHz = 1.3 + 0.35 * variant, swellHz = 0.45 + 0.1 * variant;
    float brown = 0, smooth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const double s = double(i) / rate;
        const float white = noise.Next();
        brown = std::clamp(brown * 0.998f + white * 0.05f, -1.0f, 1.0f);
        smooth += 0.05f * (brown - smooth);
        const double crack = s < 0.12 ? white * std::exp(-s / 0.03) * 0.6 : 0.0;
        const double roll = 0.7 + 0.3 * std::sin(kTau * rollHz * s) * std::sin(kTau * swellHz * s);
        t.at(i) = float(crack + smooth * 3.0 * roll * std::exp(-s / 1.1) * std::min(1.0, s / 0.05));
    }
    return t.Finish(false, 0.8f);
}

SynthSound thunder(int rate) { return thunderVariant(rate, 0); }

// A looping tune: a bass note per beat and the chord's notes picked on the half beats.
SynthSound tune(int rate, double bpm, const std::array<std::array<int, 3>, 4>& chords, float pickDecay) {
    const double beat = 60.0 / bpm;
    Track t(rate, beat * 16, true);  // four bars of four beats
    for (int bar = 0; bar < 4; ++bar) {
        const auto& chord = chords[std::size_t(bar)];
        for (int b = 0; b < 4; ++b) {
            const double at = (bar * 4 + b) * beat;
            const double bass = noteHz(chord[0] - 24);
            t.Add(at, beat * 1.5, [bass](double s) {
                // A triangle for the bass: warm, and it carries on small speakers through its odd harmonics.
                const double p = std::fmod(bass * s, 1.0);
                return float((4 * std::abs(p - 0.5) - 1) * 0.6 * std::exp(-s / 0.35) * std::min(1.0, s / 0.005));
            });
            for (int half = 0; half < 2; ++half) {
                const double hz = noteHz(chord[std::size_t((b * 2 + half) % 3)] + (half ? 12 : 0));
                t.Add(at + half * beat / 2, beat * 1.5, [hz, pickDecay](double s) { return 0.35f * pluck(s, hz, pickDecay); });
            }
        }
    }
    return t.Finish(true, 0.5f);
}

SynthSound musicLevel(int rate) {
    // G, D, Em, C at a driving pace.
    return tune(rate, 120, {{{67, 71, 74}, {62, 66, 69}, {64, 67, 71}, {60, 64, 67}}}, 0.18f);
}

SynthSound musicMenu(int rate) {
    // C, Am, F, G, slower and softer.
    return tune(rate, 96, {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}}, 0.3f);
}

SynthSound blip(int rate) {
    Track t(rate, 0.12, false);
    t.Add(0, 0.12, [](double s) { return float(std::sin(kTau * 660 * s) * std::exp(-s / 0.03) * std::min(1.0, s / 0.003)); });
    return t.Finish(false, 0.25f);
}

struct Recipe {
    std::string_view name;
    SynthSound (*make)(int rate);
};

constexpr std::array<Recipe, 11> kRecipes{{
    {"click", click},
    {"tap", tap},
    {"reward", reward},
    {"horn", horn},
    {"beep", beep},
    {"rain", rain},
    {"thunder", thunder},
    {"music_level", musicLevel},
    {"music_complete", complete},
    {"music_menu", musicMenu},
    {"checkpoint", checkpoint},
}};

// "thunder2": the recipe "thunder", variant 2. Nothing when the name has no number at its end.
struct Variant {
    std::string_view base;
    std::uint32_t number = 0;
};
std::optional<Variant> variantOf(std::string_view name) {
    std::size_t digits = 0;
    while (digits < name.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) ++digits;
    if (digits == 0 || digits == name.size()) return std::nullopt;
    Variant v{name.substr(0, name.size() - digits)};
    for (char c : name.substr(name.size() - digits)) v.number = v.number * 10 + std::uint32_t(c - '0');
    return v;
}

const Recipe* recipeFor(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (r.name == name) return &r;
    return nullptr;
}

constexpr std::array<std::string_view, kRecipes.size()> kNames = [] {
    std::array<std::string_view, kRecipes.size()> names{};
    for (std::size_t i = 0; i < kRecipes.size(); ++i) names[i] = kRecipes[i].name;
    return names;
}();

}  // namespace

std::span<const std::string_view> SoundNames() { return kNames; }

bool HasRecipe(std::string_view clipName) {
    if (recipeFor(clipName)) return true;
    const auto v = variantOf(clipName);
    return v && recipeFor(v->base);
}

SynthSound Synthesize(std::string_view clipName, int rate) {
    rate = std::clamp(rate, 8000, 192000);
    if (const Recipe* r = recipeFor(clipName)) return r->make(rate);
    if (const auto v = variantOf(clipName); v && recipeFor(v->base))
        // Only thunder comes in variants of its own; the others' numbered names sound alike.
        return v->base == "thunder" ? thunderVariant(rate, v->number) : recipeFor(v->base)->make(rate);
    return blip(rate);
}

float EngineHum::FrequencyFor(float speed) {
    // 38 Hz ticking over, rising 5.5 Hz per m/s up to 25 m/s (90 km/h): about 175 Hz flat out.
    const float s = std::isfinite(speed) ? std::min(std::abs(speed), 25.0f) : 0.0f;
    return 38.0f + 5.5f * s;
}

void EngineHum::Set(float speed, float throttle, float gain) {
    const float t = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    const float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    targetHz_.store(FrequencyFor(speed) * (1.0f + 0.08f * t), std::memory_order_relaxed);
    // Louder under load; a truck at idle still murmurs.
    targetGain_.store(g * (0.6f + 0.4f * t), std::memory_order_relaxed);
}

void EngineHum::Fill(std::int16_t* out, int frames) {
    const float toHz = targetHz_.load(std::memory_order_relaxed);
    const float toGain = targetGain_.load(std::memory_order_relaxed);
    // Glides of about 80 ms: quick enough to follow the pedal, slow enough not to zip.
    const float glide = 1.0f - std::exp(-1.0f / (0.08f * float(rate_)));
    for (int i = 0; i < frames; ++i) {
        hz_ += (toHz - hz_) * glide;
        gain_ += (toGain - gain_) * glide;
        phase_ += hz_ / rate_;
        phase_ -= std::floor(phase_);
        // Four cylinders firing: a throb at twice the base rate shapes the tone.
        wobble_ += 2.0 * hz_ / rate_;
        wobble_ -= std::floor(wobble_);
        const double p = kTau * phase_;
        const double tone = std::sin(p) + 0.5 * std::sin(2 * p) + 0.3 * std::sin(3 * p) + 0.15 * std::sin(5 * p);
        const double throb = 0.75 + 0.25 * std::sin(kTau * wobble_);
        const auto s = std::int16_t(std::lround(std::clamp(tone * throb * 0.16 * gain_, -1.0, 1.0) * 32767.0));
        out[2 * i] = out[2 * i + 1] = s;
    }
}

}  // namespace desktop
