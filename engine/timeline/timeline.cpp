// Timeline playback: the list of playing timelines, advancing, wrapping and track evaluation.
#include "engine/timeline/timeline.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/process_state.h"
#include "engine/ref.h"
#include "engine/time.h"

namespace engine {

namespace {

// Timelines that play or are paused, in the order they started.
std::vector<Ref<Timeline>>& running() {
    static std::vector<Ref<Timeline>> list;
    return list;
}

[[maybe_unused]] const bool kTimelinesReset = RegisterProcessReset("engine.timelines", [] { running().clear(); });

}  // namespace

double Timeline::duration() const {
    // A fixed duration of 0 counts as set; only a negative one falls through to the tracks.
    if (fixedDuration >= 0) return fixedDuration;
    double last = 0;
    for (const auto& track : tracks_) last = std::max(last, track->end());
    return last;
}

double Timeline::clockNow() const { return unscaledTime ? Time::unscaledTime : Time::time; }

void Timeline::Play() {
    if (state_ == TimelinePlayState::Playing) return;
    const bool fromStop = state_ == TimelinePlayState::Stopped;
    state_ = TimelinePlayState::Playing;
    // The next advance measures from here, so time that passed while the timeline was stopped is
    // not added to its first step.
    lastClock_ = clockNow();
    if (fromStop) {
        time_ = 0;
        auto& list = running();
        // A stopped timeline stays listed until UpdateTimelines sweeps it. Restarting before that
        // must not add a second entry, which would advance it twice per frame.
        if (std::find(list.begin(), list.end(), Ref<Timeline>(this)) == list.end()) list.emplace_back(this);
        for (auto& track : tracks_) track->OnPlay();
    }
    evaluate(false);
}

void Timeline::Stop() {
    if (state_ == TimelinePlayState::Stopped) return;
    state_ = TimelinePlayState::Stopped;
    time_ = 0;
    for (auto& track : tracks_) track->OnStop();
}

void Timeline::Pause() {
    if (state_ == TimelinePlayState::Playing) state_ = TimelinePlayState::Paused;
}

void Timeline::SetTime(double seconds) {
    // NaN and infinities become 0 before the clamp, since a NaN would pass through it.
    time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, duration());
    if (state_ != TimelinePlayState::Stopped) evaluate(wrapMode == TimelineWrapMode::Hold && time_ >= duration());
}

void Timeline::OnEnable() {
    if (!playOnAwake) return;
    // Play does nothing on a timeline that is already playing, so the Stop is what makes it begin
    // again at 0.
    Stop();
    Play();
}

void Timeline::OnDisable() { Stop(); }

void Timeline::evaluate(bool holdEnd) {
    for (auto& track : tracks_) {
        if (track->muted) continue;
        track->ComputeInputs(time_, holdEnd, inputs_);
        track->ProcessFrame(time_, inputs_);
        if (state_ == TimelinePlayState::Stopped) return;  // a track hid this timeline's object
    }
}

void Timeline::engineAdvance() {
    const double now = clockNow();
    const double dt = now - lastClock_;
    // Updated before the state check, so the clock keeps up during a pause and resuming does not
    // jump.
    lastClock_ = now;
    if (state_ != TimelinePlayState::Playing) return;
    const double end = duration();
    time_ += dt;
    if (time_ < end) return evaluate(false);
    switch (wrapMode) {
        case TimelineWrapMode::Hold:
            // Time is pinned to the end at each frame, so holding does not pile up time, and
            // holdEnd can match clips that end exactly here.
            time_ = end;
            return evaluate(true);
        case TimelineWrapMode::Loop:
            if (end > 0) {
                // The overshoot carries into the next round: with an end of 2 s, a time of 2.5 s
                // becomes 0.5 s. A zero length would make fmod return NaN, so it stops as None
                // does.
                time_ = std::fmod(time_, end);
                return evaluate(false);
            }
            [[fallthrough]];
        case TimelineWrapMode::None:
            time_ = end;
            evaluate(false);  // the end shows (clips that end there are over), then it stops
            Stop();
            return;
    }
}

void detail::UpdateTimelines() {
    auto& list = running();
    if (list.empty()) return;
    // Timelines started during this walk join the list and first move in the next frame.
    const size_t count = list.size();
    // Walks by index up to the old count, because a track may start another timeline and the
    // append can reallocate the list.
    for (size_t i = 0; i < count; ++i)
        if (Timeline* t = list[i].get()) t->engineAdvance();
    // Entries are removed only here, after the walk, so a Stop during it does not shift the
    // indices.
    std::erase_if(list, [](const Ref<Timeline>& t) { return !t || t->state() == TimelinePlayState::Stopped; });
}

}  // namespace engine
