// Timelines on the virtual clock: play on show, stop, wrap modes, activation, keyframes, camera shots
// and a custom track's clip weights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/timeline/activation_track.h"
#include "engine/timeline/camera_track.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/transform_track.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// A custom track as the subtitles use it: records every input of every evaluation.
struct RecordingTrack : ClipTrack<std::string> {
    // One evaluation as the track saw it, kept so that a test can look at it after the frames have
    // run.
    struct Frame {
        double time;
        std::vector<ClipInput> inputs;
    };
    std::vector<Frame> frames;
    int stops = 0;
    // Lets a test count stops after the track is gone, when `stops` can no longer be read. Null
    // when not wanted.
    int* stopsOutside = nullptr;  // outlives the track
    void ProcessFrame(double time, std::span<const ClipInput> inputs) override {
        // The span only refers to the caller's inputs, so they are copied to stay valid after this
        // call.
        frames.push_back({time, {inputs.begin(), inputs.end()}});
    }
    void OnStop() override {
        ++stops;
        if (stopsOutside) ++*stopsOutside;
    }
};

// Holds the object that carries the timeline and one for tracks to act on. Both are made in member
// initializers, which run after the EngineTest base is built, so the engine already exists by
// then.
class TimelineTest : public testsupport::EngineTest {
protected:
    GameObject& cutscene = GameObject::Create("StartCutscene");
    GameObject& figure = GameObject::Create("Farmer");

    // Made on a hidden object, as the scenes keep cutscenes, so nothing plays until it is shown.
    Timeline& makeTimeline() {
        cutscene.SetActive(false);
        return cutscene.AddComponent<Timeline>();
    }
};

TEST_F(TimelineTest, ATimelinePlaysFromItsStartWhenItsObjectIsShownAndStopsWhenHidden) {
    Timeline& timeline = makeTimeline();
    // With no tracks the timeline would have length 0, so it is given one.
    timeline.fixedDuration = 6;
    EXPECT_EQ(timeline.state(), TimelinePlayState::Stopped);
    // A second spent hidden must not count: the time read after two more seconds is 2, not 3.
    eng.RunFor(1.0);
    cutscene.SetActive(true);
    EXPECT_EQ(timeline.state(), TimelinePlayState::Playing);
    eng.RunFor(2.0);
    EXPECT_NEAR(timeline.time(), 2.0, 1e-3);

    cutscene.SetActive(false);
    EXPECT_EQ(timeline.state(), TimelinePlayState::Stopped);
    // Hiding rewinds at once, without waiting for a frame.
    EXPECT_EQ(timeline.time(), 0.0);
    cutscene.SetActive(true);  // shown again: from the start
    EXPECT_EQ(timeline.time(), 0.0);
    eng.RunFor(0.5);
    EXPECT_NEAR(timeline.time(), 0.5, 1e-3);
}

TEST_F(TimelineTest, TheDurationIsTheEndOfTheLastClipUnlessFixed) {
    Timeline& timeline = makeTimeline();
    EXPECT_EQ(timeline.duration(), 0.0);
    auto& activation = timeline.AddTrack<ActivationTrack>(Ref<GameObject>(figure));
    activation.AddClip(1.0, 2.5);
    auto& custom = timeline.AddTrack<RecordingTrack>();
    // Ends at 4 + 1.25 = 5.25, later than the activation clip's 1 + 2.5 = 3.5, so it sets the
    // duration.
    custom.AddClip(4.0, 1.25);
    EXPECT_DOUBLE_EQ(timeline.duration(), 5.25);
    // Shorter than the clips on purpose: a fixed duration wins even then, so it is no minimum.
    timeline.fixedDuration = 3;
    EXPECT_DOUBLE_EQ(timeline.duration(), 3.0);
}

TEST_F(TimelineTest, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        TimelineWrapMode mode;
        TimelinePlayState after;
        double time;  // after 2.5 s of a 2 s timeline
    };
    // At 2.5 s, None has stopped and rewound to 0, Hold stays at the end and still counts as
    // playing, and Loop is at 2.5 - 2 = 0.5.
    const Case cases[] = {
        {TimelineWrapMode::None, TimelinePlayState::Stopped, 0.0},
        {TimelineWrapMode::Hold, TimelinePlayState::Playing, 2.0},
        {TimelineWrapMode::Loop, TimelinePlayState::Playing, 0.5},
    };
    for (const Case& c : cases) {
        GameObject& g = GameObject::Create("Cutscene");
        g.SetActive(false);
        Timeline& timeline = g.AddComponent<Timeline>();
        timeline.fixedDuration = 2;
        timeline.wrapMode = c.mode;
        // Shown only after the duration and the wrap mode are set, because showing it starts
        // playback.
        g.SetActive(true);
        eng.RunFor(2.5);
        EXPECT_EQ(timeline.state(), c.after) << int(c.mode);
        EXPECT_NEAR(timeline.time(), c.time, 1e-3) << int(c.mode);
        Destroy(g);
    }
}

TEST_F(TimelineTest, StopRewindsAndTellsEveryTrackOnce) {
    Timeline& timeline = makeTimeline();
    auto& track = timeline.AddTrack<RecordingTrack>();
    track.AddClip(0, 5);
    cutscene.SetActive(true);
    eng.RunFor(1.0);
    timeline.Stop();
    // Stopping a stopped timeline must not tell the tracks again.
    timeline.Stop();
    EXPECT_EQ(timeline.state(), TimelinePlayState::Stopped);
    EXPECT_EQ(timeline.time(), 0.0);
    EXPECT_EQ(track.stops, 1);
    const size_t evaluations = track.frames.size();
    eng.RunFor(1.0);
    EXPECT_EQ(track.frames.size(), evaluations);  // a stopped timeline evaluates nothing
}

TEST_F(TimelineTest, TimelinesRunOnGameTimeAndHoldWhileTheGameIsPaused) {
    Timeline& timeline = makeTimeline();
    timeline.fixedDuration = 10;
    cutscene.SetActive(true);
    eng.RunFor(1.0);
    Time::timeScale = 0;
    // Three seconds of frames at scale 0 add nothing, so the time is still 1 afterwards.
    eng.RunFor(3.0);
    EXPECT_NEAR(timeline.time(), 1.0, 1e-3);
    Time::timeScale = 1;
    eng.RunFor(1.0);
    EXPECT_NEAR(timeline.time(), 2.0, 1e-3);
}

TEST_F(TimelineTest, AnActivationTrackShowsItsObjectFromAClipsStartToItsEnd) {
    Timeline& timeline = makeTimeline();
    timeline.fixedDuration = 5;
    auto& activation = timeline.AddTrack<ActivationTrack>(Ref<GameObject>(figure));
    // On from 1 s to 1 + 2 = 3 s, which is frame 60 to frame 180.
    activation.AddClip(1.0, 2.0);
    // Starts hidden, so being shown later can only be the track's work.
    figure.SetActive(false);
    cutscene.SetActive(true);
    struct Case {
        int frame;  // of 1/60 s since the timeline started
        bool shown;
    };
    // Three frames either side of each edge (1 s and 3 s): exactly on an edge, float time decides.
    const Case cases[] = {{30, false}, {57, false}, {63, true}, {120, true}, {177, true}, {183, false}, {270, false}};
    int now = 0;
    for (const Case& c : cases) {
        // Runs just the frames since the last case, so the table must be in rising order. Its last
        // entry, frame 270, is 4.5 s: still inside the 5 s timeline, so the clip's end hides the
        // object and not the timeline's.
        eng.RunFrames(c.frame - now);
        now = c.frame;
        EXPECT_EQ(figure.activeSelf(), c.shown) << "at frame " << c.frame;
    }
}

TEST_F(TimelineTest, AnActivationTrackLeavesItsObjectAsItsPostPlaybackSays) {
    using Post = ActivationTrack::PostPlayback;
    struct Case {
        Post post;
        bool shownAfterStop;
    };
    const Case cases[] = {{Post::LeaveAsIs, true}, {Post::Active, true}, {Post::Inactive, false}, {Post::Revert, false}};
    for (const Case& c : cases) {
        GameObject& g = GameObject::Create("Cutscene");
        GameObject& target = GameObject::Create("Target");
        // Hidden before playback so that Revert, which goes back to this, can be told from
        // LeaveAsIs, which keeps what the clip showed.
        target.SetActive(false);
        g.SetActive(false);
        Timeline& timeline = g.AddComponent<Timeline>();
        auto& track = timeline.AddTrack<ActivationTrack>(Ref<GameObject>(target));
        track.AddClip(0, 5);
        track.postPlayback = c.post;
        g.SetActive(true);
        eng.RunFor(1.0);
        // The clip must have shown the object, or Inactive and Revert would pass without doing
        // anything.
        ASSERT_TRUE(target.activeSelf());
        // Stopped at 1 s, in the middle of the 5 s clip, so only the post-playback setting decides
        // the result.
        timeline.Stop();
        EXPECT_EQ(target.activeSelf(), c.shownAfterStop) << int(c.post);
        Destroy(g);
        Destroy(target);
    }
}

TEST_F(TimelineTest, TransformKeysInterpolateLinearlyOrSmoothly) {
    // Sampled directly with no timeline, so the times may also lie outside the keys.
    TransformTrack track{Ref<GameObject>(figure)};
    track.AddKey(0, {0, 0, 0}, Quaternion::identity());
    track.AddKey(2, {10, 0, 0}, Quaternion::Euler(0, 90, 0));
    // Turns a right angle: the path runs along x up to the key at 2 s and along z after it. This
    // corner is what sets the two modes apart.
    track.AddKey(4, {10, 0, 10}, Quaternion::Euler(0, 90, 0));
    struct Case {
        KeyInterpolation mode;
        double at;
        Vector3 position;
    };
    // Linear at 3 s is halfway from z = 0 to 10, so 5. The smooth value at 1 s agrees with a
    // Catmull-Rom midpoint whose first key is repeated: x = (9 * 10 - 10) / 16 = 5 and z = -10 /
    // 16 = -0.625.
    const Case cases[] = {
        {KeyInterpolation::Linear, -1, {0, 0, 0}},  // before the first key: holds it
        {KeyInterpolation::Linear, 1, {5, 0, 0}},
        {KeyInterpolation::Linear, 3, {10, 0, 5}},
        {KeyInterpolation::Linear, 9, {10, 0, 10}},  // after the last: holds it
        {KeyInterpolation::Smooth, 0, {0, 0, 0}},    // passes through every key
        {KeyInterpolation::Smooth, 2, {10, 0, 0}},
        // The curve swings wide of the straight line before turning the corner at the key.
        {KeyInterpolation::Smooth, 1, {5, 0, -0.625f}},
    };
    for (const Case& c : cases) {
        track.interpolation = c.mode;
        const Vector3 p = track.Sample(c.at).position;
        // The length of the difference covers all three axes in one check.
        EXPECT_NEAR((p - c.position).magnitude(), 0.0f, 1e-4f) << int(c.mode) << " at " << c.at;
    }
    // The last case left the track on Smooth. Linear at 1 s is halfway between 0 and 90 degrees,
    // so 45.
    track.interpolation = KeyInterpolation::Linear;
    EXPECT_NEAR(Quaternion::Angle(track.Sample(1).rotation, Quaternion::Euler(0, 45, 0)), 0.0f, 0.1f);
}

TEST_F(TimelineTest, APlayingTimelineMovesItsTransformTrackTarget) {
    Timeline& timeline = makeTimeline();
    auto& track = timeline.AddTrack<TransformTrack>(Ref<GameObject>(figure));
    track.AddKey(0, {0, 0, 0});
    // No clip or fixed duration is set, so this last key gives the timeline its end at 2 s.
    track.AddKey(2, {0, 4, 0});
    cutscene.SetActive(true);
    eng.RunFor(1.0);
    EXPECT_NEAR(figure.transform().localPosition().y, 2.0f, 1e-2f);
    eng.RunFor(1.5);  // ends (wrap None): the last pose stays
    EXPECT_NEAR(figure.transform().localPosition().y, 4.0f, 1e-4f);
    EXPECT_EQ(timeline.state(), TimelinePlayState::Stopped);
}

TEST_F(TimelineTest, ACameraTrackSwitchesTheCameraUsedWhileEachShotIsOn) {
    Camera& game = GameObject::Create("Main Camera").AddComponent<Camera>();
    auto shotCamera = [&](const char* name) -> Camera& {
        Camera& c = GameObject::Create(name).AddComponent<Camera>();
        // Above the game camera, so a shot takes over as soon as its camera is enabled.
        c.depth = 10;
        // Off until its shot begins; otherwise it would be current before the timeline starts.
        c.SetEnabled(false);
        return c;
    };
    Camera& wide = shotCamera("WideShot");
    Camera& close = shotCamera("CloseShot");
    Timeline& timeline = makeTimeline();
    auto& track = timeline.AddTrack<CameraTrack>();
    track.AddShot(0, 2, Ref<Camera>(wide));
    track.AddShot(2, 2, Ref<Camera>(close));
    // One second longer than the shots, which end at 2 + 2 = 4 s, so there is a stretch with the
    // timeline playing and no shot on.
    timeline.fixedDuration = 5;

    EXPECT_EQ(Camera::current(), &game);
    cutscene.SetActive(true);
    // No frame has run yet: showing the object evaluates the tracks at time 0 straight away.
    EXPECT_EQ(Camera::current(), &wide);
    // 3 s lies in the second shot, so the first camera must have been switched off again.
    eng.RunFor(3.0);
    EXPECT_EQ(Camera::current(), &close);
    EXPECT_FALSE(wide.enabled());
    eng.RunFor(1.5);  // after the last shot
    EXPECT_EQ(Camera::current(), &game);
    cutscene.SetActive(true);
    cutscene.SetActive(false);  // hidden in the middle of a shot
    EXPECT_EQ(Camera::current(), &game);
}

TEST_F(TimelineTest, ACustomTrackGetsClipWeightsThatCrossFadeWhereClipsOverlap) {
    Timeline& timeline = makeTimeline();
    auto& track = timeline.AddTrack<RecordingTrack>();
    track.AddClip(0, 2, "first");
    track.AddClip(1, 2, "second");  // overlaps the first from 1 s to 2 s
    auto& blended = track.AddClip(4, 2, "third");
    // With no neighbour to overlap, the fades come from these values: 0.25 s into the 0.5 s
    // fade-in gives 0.5, and so does 5.5 s, halfway through the last second before the end at 6.
    blended.blendIn = 0.5;
    blended.blendOut = 1.0;

    std::vector<ClipInput> in;
    struct Case {
        double at;
        float first, second, third;
    };
    // The first two clips share 1 s to 2 s and cross over there: at 1.25 s the second is a quarter
    // in, so 0.25 against 0.75. A clip's end is outside it, so at 6 s the third weighs 0.
    const Case cases[] = {
        {0.5, 1, 0, 0},     {1.0, 1, 0, 0},   {1.25, 0.75f, 0.25f, 0}, {1.5, 0.5f, 0.5f, 0},
        {1.75, 0.25f, 0.75f, 0}, {2.5, 0, 1, 0}, {3.5, 0, 0, 0},        {4.25, 0, 0, 0.5f},
        {4.75, 0, 0, 1},    {5.5, 0, 0, 0.5f}, {6.0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        track.ComputeInputs(c.at, false, in);
        // Every clip has an entry even when it is off, so an index here matches the order in which
        // the clips were added.
        ASSERT_EQ(in.size(), 3u);
        EXPECT_NEAR(in[0].weight, c.first, 1e-5f) << "at " << c.at;
        EXPECT_NEAR(in[1].weight, c.second, 1e-5f) << "at " << c.at;
        EXPECT_NEAR(in[2].weight, c.third, 1e-5f) << "at " << c.at;
    }
    track.ComputeInputs(1.25, false, in);
    EXPECT_TRUE(in[0].playing && in[1].playing && !in[2].playing);
    // Measured from the clip's own start: 1.25 - 1 = 0.25.
    EXPECT_DOUBLE_EQ(in[1].localTime, 0.25);
    EXPECT_EQ(track.clips()[2].data, "third");

    // Through the timeline: one evaluation when it starts, then one per frame.
    cutscene.SetActive(true);
    eng.RunFrames(3);
    // One evaluation on showing plus three frames.
    ASSERT_EQ(track.frames.size(), 4u);
    EXPECT_EQ(track.frames[0].time, 0.0);
    EXPECT_EQ(track.frames[0].inputs[0].weight, 1.0f);
}

TEST_F(TimelineTest, ATrackThatHidesItsOwnTimelineStopsItCleanly) {
    Timeline& timeline = makeTimeline();
    auto& hide = timeline.AddTrack<ActivationTrack>(Ref<GameObject>(cutscene));
    // When this clip ends at 1 s the track hides the object that carries the timeline, so the stop
    // happens inside the timeline's own evaluation.
    hide.AddClip(0, 1);
    auto& after = timeline.AddTrack<RecordingTrack>();
    // Makes the timeline 5 s long, so stopping by 1.5 s cannot be its normal end. Added second, it
    // is behind the track that causes the stop and must still be told just once.
    after.AddClip(0, 5);
    cutscene.SetActive(true);
    eng.RunFor(1.5);
    EXPECT_FALSE(cutscene.activeSelf());
    EXPECT_EQ(timeline.state(), TimelinePlayState::Stopped);
    EXPECT_EQ(after.stops, 1);
}

TEST_F(TimelineTest, ADestroyedTimelineStopsAndIsDroppedAtTheEndOfTheFrame) {
    Timeline& timeline = makeTimeline();
    auto& track = timeline.AddTrack<RecordingTrack>();
    track.AddClip(0, 5);
    int stops = 0;
    // The track goes away with its timeline, so after Destroy the count is read from this local
    // and not from `track`.
    track.stopsOutside = &stops;
    cutscene.SetActive(true);
    eng.RunFor(0.5);
    Destroy(cutscene);
    // Carries on past the end of the frame in which the object is removed. Only 1 s of the 5 s
    // clip has gone by, so the stop comes from the destruction.
    eng.RunFor(0.5);
    EXPECT_EQ(stops, 1);
}

}  // namespace
