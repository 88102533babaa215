// The made-up sounds: each is audible, as long as it should be, ends or loops without a click,
// and the engine hum glides from one speed to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/audio/sound_synth.h"

namespace {

using desktop::SynthSound;

// Checks the synthesised sounds by measuring their samples: peak level, largest step between
// neighbouring frames, length, and pitch by counting zero crossings. A table of names, lengths and
// bed flags feeds the tests that go through the known clips. The hum tests call Set and then Fill
// on one EngineHum, whose tone carries on from one Fill to the next. Samples are interleaved
// stereo, so frame f is at 2f and 2f + 1, and the measuring helpers read the first of the two.
constexpr int kRate = 44100;

// The range is half open and counted in frames; the default end is cut to the sound's length, and
// an empty range gives 0.
int peak(const SynthSound& s, std::size_t fromFrame = 0, std::size_t toFrame = SIZE_MAX) {
    int p = 0;
    toFrame = std::min(toFrame, s.frames());
    for (std::size_t f = fromFrame; f < toFrame; ++f) p = std::max(p, std::abs(int(s.samples[2 * f])));
    return p;
}

// The largest jump between neighbouring frames anywhere inside the sound.
int largestStep(const SynthSound& s) {
    int step = 0;
    // Starts at frame 1 because each step needs the frame before it; the step from the last frame
    // back to the first is not included.
    for (std::size_t f = 1; f < s.frames(); ++f) step = std::max(step, std::abs(int(s.samples[2 * f]) - int(s.samples[2 * f - 2])));
    return step;
}

// What a clip must come out as; `bed` marks a sound that is played in a loop.
struct Expected {
    const char* name;
    double seconds;
    bool bed;
};

// Beds are whole bars (four of four beats) or, for rain, a plain four seconds.
const Expected kSounds[] = {
    {"click", 0.06, false},        {"tap", 0.05, false},      {"reward", 1.2, false},
    {"horn", 0.7, false},          {"beep", 1.0, true},       {"rain", 4.0, true},
    {"thunder", 3.5, false},       {"music_level", 8.0, true}, {"music_complete", 3.0, false},
    {"music_menu", 10.0, true},    {"checkpoint", 1.2, false},
};

TEST(SoundSynth, EveryClipTheGameNamesIsAudibleStereoAndOfItsLength) {
    // A clip added to the synthesiser without a row in the table fails here.
    ASSERT_EQ(desktop::SoundNames().size(), std::size(kSounds));
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(desktop::HasRecipe(e.name));
        const SynthSound s = desktop::Synthesize(e.name, kRate);
        EXPECT_EQ(s.rate, kRate);
        EXPECT_EQ(s.bed, e.bed);
        // One frame of tolerance, because a length in seconds has to end on a whole frame.
        EXPECT_NEAR(s.seconds(), e.seconds, 1.0 / kRate);
        ASSERT_EQ(s.samples.size() % 2, 0u);
        EXPECT_GT(peak(s), 32767 / 10) << "audible";
        EXPECT_LE(peak(s), 32767 * 9 / 10) << "head-room left for sounds on top";
        // Looks at about 44 frames for each second of sound; even the shortest clip, 0.05 s or
        // 2205 frames, is compared at three places.
        for (std::size_t f = 0; f < s.frames(); f += 997) ASSERT_EQ(s.samples[2 * f], s.samples[2 * f + 1]) << "both sides alike";
    }
}

TEST(SoundSynth, ABedRunsFromItsLastFrameIntoItsFirstAsSmoothlyAsAnywhereInside) {
    for (const Expected& e : kSounds) {
        if (!e.bed) continue;
        SCOPED_TRACE(e.name);
        const SynthSound s = desktop::Synthesize(e.name, kRate);
        // The step a loop makes when it starts over, which largestStep does not see.
        const int join = std::abs(int(s.samples[0]) - int(s.samples[2 * (s.frames() - 1)]));
        EXPECT_LE(join, largestStep(s));
        // And it is not silent at the seam, where a gap would be heard on every loop.
        EXPECT_GT(peak(s, 0, kRate / 10) + peak(s, s.frames() - kRate / 10), 32767 / 50);
    }
}

TEST(SoundSynth, ASoundPlayedOnceFadesOutBeforeItsEnd) {
    for (const Expected& e : kSounds) {
        if (e.bed) continue;
        SCOPED_TRACE(e.name);
        const SynthSound s = desktop::Synthesize(e.name, kRate);
        // The last millisecond: quiet enough that being cut there does not click.
        EXPECT_LT(peak(s, s.frames() - kRate / 1000), peak(s) / 8);
    }
}

TEST(SoundSynth, AnUnknownNameGetsTheSoftBlipAndTheSameNameTheSameSamples) {
    // Having no recipe is not a failure: Synthesize still returns a sound for the name.
    EXPECT_FALSE(desktop::HasRecipe("moo"));
    const SynthSound blip = desktop::Synthesize("moo", kRate);
    EXPECT_FALSE(blip.bed);
    EXPECT_NEAR(blip.seconds(), 0.12, 1.0 / kRate);
    EXPECT_GT(peak(blip), 0);
    EXPECT_LT(peak(blip), peak(desktop::Synthesize("horn", kRate))) << "soft";
    EXPECT_EQ(desktop::Synthesize("moo", kRate).samples, blip.samples);
    EXPECT_EQ(desktop::Synthesize("rain", kRate).samples, desktop::Synthesize("rain", kRate).samples) << "seeded noise";
}

TEST(SoundSynth, ANumberedThunderIsThunderRollingItsOwnWay) {
    EXPECT_TRUE(desktop::HasRecipe("thunder2"));
    const SynthSound one = desktop::Synthesize("thunder1", kRate), two = desktop::Synthesize("thunder2", kRate);
    EXPECT_NEAR(two.seconds(), 3.5, 1.0 / kRate);
    EXPECT_NE(one.samples, two.samples);
    EXPECT_GT(peak(two), 32767 / 10);
    // A number needs a known name in front of it: neither a bare number nor a numbered unknown
    // name counts as a recipe.
    EXPECT_FALSE(desktop::HasRecipe("7"));
    EXPECT_FALSE(desktop::HasRecipe("moo2"));
}

TEST(SoundSynth, AnotherRateGivesTheSameLengthInSeconds) {
    // At half the rate, 0.7 s takes 15435 frames instead of 30870.
    const SynthSound s = desktop::Synthesize("horn", 22050);
    EXPECT_EQ(s.rate, 22050);
    EXPECT_NEAR(s.seconds(), 0.7, 1.0 / 22050);
}

// Zero crossings upwards per second: the hum's pitch, near enough.
double crossingsPerSecond(const std::vector<std::int16_t>& stereo) {
    int n = 0;
    for (std::size_t f = 1; f < stereo.size() / 2; ++f)
        if (stereo[2 * f - 2] < 0 && stereo[2 * f] >= 0) ++n;
    // Frames divided by kRate give the seconds, so the samples must have been made at that rate.
    return double(n) / (double(stereo.size() / 2) / kRate);
}

TEST(EngineHum, IsSilentUntilGivenAGainAndRisesWithTheSpeed) {
    desktop::EngineHum hum(kRate);
    // One second of stereo: the buffer is sized in samples, while Fill counts frames.
    std::vector<std::int16_t> out(2 * kRate);
    hum.Fill(out.data(), kRate);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; }));

    hum.Set(0, 0, 1);
    hum.Fill(out.data(), kRate);  // settles at idle
    // Overwrites the first second, so only the settled tone is measured.
    hum.Fill(out.data(), kRate);
    const double idle = crossingsPerSecond(out);
    hum.Set(20, 0, 1);
    hum.Fill(out.data(), kRate);
    hum.Fill(out.data(), kRate);
    const double fast = crossingsPerSecond(out);
    // Comparing ratios cancels out how many crossings one cycle of the hum has.
    const double ratio = desktop::EngineHum::FrequencyFor(20) / desktop::EngineHum::FrequencyFor(0);
    EXPECT_NEAR(fast / idle, ratio, ratio * 0.1);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 32767 / 20);
}

TEST(EngineHum, ASuddenChangeOfSpeedGlidesWithoutAClick) {
    desktop::EngineHum hum(kRate);
    hum.Set(0, 0, 1);
    std::vector<std::int16_t> steady(2 * kRate), change(2 * kRate);
    hum.Fill(steady.data(), kRate);
    // The second Fill replaces the first, leaving the idle tone without its start.
    hum.Fill(steady.data(), kRate);
    hum.Set(25, 1, 1);  // foot down at once
    hum.Fill(change.data(), kRate);
    auto step = [](const std::vector<std::int16_t>& s, std::size_t frames) {
        int m = 0;
        for (std::size_t f = 1; f < frames; ++f) m = std::max(m, std::abs(int(s[2 * f]) - int(s[2 * f - 2])));
        return m;
    };
    // The first 20 ms after the change move no more than the settled tone at full speed does.
    std::vector<std::int16_t> settled(2 * kRate);
    hum.Fill(settled.data(), kRate);
    // 882 frames of the change are held against a whole second of the settled tone.
    EXPECT_LE(step(change, kRate / 50), step(settled, kRate));
    EXPECT_GT(step(change, kRate), step(steady, kRate)) << "and the tone did change";
}

TEST(EngineHum, NonFiniteSettingsAreSilenceNotNoise) {
    desktop::EngineHum hum(kRate);
    hum.Set(NAN, INFINITY, NAN);
    std::vector<std::int16_t> out(2 * 4410);
    hum.Fill(out.data(), 4410);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; }));
}

}  // namespace
