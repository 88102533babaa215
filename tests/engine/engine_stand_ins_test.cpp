// Tests of the animator, audio source and particle system stand-ins the timed routines read.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/effects/particle_system.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/game_object.h"
#include "engine/time.h"

namespace {

using engine::Animator;
using engine::AudioClip;
using engine::AudioSource;

// The exact values are fixed here, so a change to the hash is noticed. The results are signed,
// hence the negative numbers, and a path with its layer hashes differently from the bare state
// name.
TEST(AnimatorStandIn, HashesNamesStablyWithFnv1a) {
    EXPECT_EQ(Animator::StringToHash("Base Layer.Run"), -1785057002);
    EXPECT_EQ(Animator::StringToHash("Run"), -1923619222);
}

TEST(AnimatorStandIn, AdvancesNormalisedTimeWithScaledTime) {
    engine::Engine eng;
    auto& animator = engine::GameObject::Create("Cow").AddComponent<Animator>();
    animator.AddState("Walk", 2.0f);
    animator.Play("Walk");
    eng.RunFor(1.0);
    const auto info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, "Walk");
    EXPECT_TRUE(info.IsName("Walk"));
    EXPECT_TRUE(info.IsName("Base Layer.Walk"));
    // The full path includes the layer's name, and layer 0 is called "Base Layer". IsName accepts
    // both the short and the full form.
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Walk"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    // One second of a two-second state is 0.5. The tolerance of 0.02 is 0.04 s of play, which
    // leaves room for a frame or two of rounding.
    EXPECT_NEAR(info.normalizedTime, 0.5f, 0.02f);

    // The scale is static and outlives this engine, so it has to be put back to 1 before the test
    // ends.
    engine::Time::timeScale = 0;
    eng.RunFor(5.0);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
    engine::Time::timeScale = 1;
    eng.RunFor(2.0);
    // Two more seconds add 1.0 to the 0.5, so the value is near 1.5: it is neither capped at 1 nor
    // wrapped.
    EXPECT_GT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.4f);  // keeps rising past the end
}

TEST(AnimatorStandIn, KeepsTheOldStateCurrentDuringACrossFade) {
    engine::Engine eng;
    auto& animator = engine::GameObject::Create("Goat").AddComponent<Animator>();
    animator.AddState("Idle", 1.0f);
    animator.AddState("Jump", 1.0f);
    const int upper = animator.AddLayer("Upper");
    animator.AddState("Wave", 1.0f, upper);
    animator.Play("Idle");
    animator.Play("Wave", upper);
    eng.Step();
    animator.CrossFade("Jump", 0.5f);
    // Half of the 0.5 fade has passed, so the transition reads 0.5. Until it ends, the old state
    // is the current one and the target shows up as the next.
    eng.RunFor(0.25);
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_FALSE(animator.IsInTransition(upper));
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_EQ(animator.GetNextAnimatorStateInfo(0).name, "Jump");
    EXPECT_NEAR(animator.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 0.05f);
    eng.RunFor(0.5);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, "Jump");
    // The fade ran on layer 0, and the state playing on the other layer was left alone.
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(upper).fullPathHash, Animator::StringToHash("Upper.Wave"));
}

TEST(AnimatorStandIn, WarnsAboutUnknownStatesAndLayers) {
    engine::Engine eng;
    engine::LogCapture log;
    auto& animator = engine::GameObject::Create("Cow").AddComponent<Animator>();
    animator.Play("Nope");
    // Two separate mistakes, an unknown state and an unknown layer, give one warning each. Reading
    // a layer that does not exist gives a state with an empty name.
    animator.Play("Nope", 3);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Warning), 2);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, "");
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(7).name, "");
}

TEST(AudioSourceStandIn, PlaysItsClipInRealTimeAndStopsAtTheEnd) {
    engine::Engine eng;
    auto& source = engine::GameObject::Create("Radio").AddComponent<AudioSource>();
    source.Play();
    EXPECT_FALSE(source.isPlaying());  // no clip
    source.clip = std::make_shared<AudioClip>(AudioClip{"Horn", 1.0f});
    source.Play();
    engine::Time::timeScale = 0;  // sound goes on while the game is paused
    eng.RunFor(0.5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time, 0.5f, 0.03f);
    // That makes 1.1 s of a 1 s clip, so the source has stopped and its time is back at zero.
    eng.RunFor(0.6);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time, 0.0f);
    engine::Time::timeScale = 1;

    source.loop = true;
    source.Play();
    // The looping clip wraps at each full second, so after 2.5 s it stands at 0.5 in its third
    // pass.
    eng.RunFor(2.5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time, 0.5f, 0.05f);
}

TEST(ParticleSystemStandIn, StopsAfterItsDurationUnlessLooping) {
    engine::Engine eng;
    auto& ps = engine::GameObject::Create("Dust").AddComponent<engine::ParticleSystem>();
    ps.duration = 1.0f;
    ps.Play();
    eng.RunFor(0.9);
    EXPECT_TRUE(ps.isPlaying());
    // 0.9 s is inside the 1 s duration and 1.1 s is past it.
    eng.RunFor(0.2);
    EXPECT_FALSE(ps.isPlaying());
    ps.loop = true;
    ps.Play();
    eng.RunFor(3.0);
    EXPECT_TRUE(ps.isPlaying());
    // Counts the calls to Play; the repeats of the looping effect do not add to it.
    EXPECT_EQ(ps.playCount(), 2);
}

}  // namespace
