// Timeline: a component that plays a sequence of tracks (activations, transform keys, camera
// shots, custom clips) over a duration, as cutscenes do.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/timeline/timeline_track.h"

namespace engine {

enum class TimelinePlayState { Stopped, Playing, Paused };

// What a playing timeline does when its time reaches its duration.
enum class TimelineWrapMode {
    None,  // stops (time back to 0)
    Hold,  // keeps playing at its last frame until stopped
    Loop,  // starts over
};

// A timeline is advanced by the engine once per frame (the animation phase, after routines), on
// game time unless `unscaledTime`; it first moves in the frame after it starts, so a timeline
// started at time t reaches its end at t + duration. Tracks are evaluated when it starts, at each
// frame while it plays, and when its time is set.
class Timeline : public Component {
public:
    // Plays from the start whenever its object is shown (and the component enabled); hiding the
    // object stops it.
    bool playOnAwake = true;
    TimelineWrapMode wrapMode = TimelineWrapMode::None;
    bool unscaledTime = false;  // real seconds: runs while the game is paused
    // Seconds; below 0 the duration is the end of the last clip of any track.
    double fixedDuration = -1;

    // Seconds.
    double duration() const;
    double time() const { return time_; }
    TimelinePlayState state() const { return state_; }
    bool isPlaying() const { return state_ == TimelinePlayState::Playing; }

    // From the start when stopped; from where it is when paused; nothing when playing.
    void Play();
    // Back to time 0; every track hears OnStop.
    void Stop();
    void Pause();
    // Moves to `seconds` (clamped to 0..duration) and evaluates there when playing or paused.
    void SetTime(double seconds);

    template <class T, class... Args>
    T& AddTrack(Args&&... args) {
        auto track = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *track;
        tracks_.push_back(std::move(track));
        return ref;
    }
    const std::vector<std::unique_ptr<TimelineTrack>>& tracks() const { return tracks_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { Stop(); }

    // Engine side: one frame of this timeline.
    void engineAdvance();

private:
    double clockNow() const;
    void evaluate(bool holdEnd);

    std::vector<std::unique_ptr<TimelineTrack>> tracks_;
    TimelinePlayState state_ = TimelinePlayState::Stopped;
    double time_ = 0;
    double lastClock_ = 0;         // Time::time or Time::unscaledTime when it last moved
    std::vector<ClipInput> inputs_;  // reused by every evaluation
};

namespace detail {
// Engine side: advances every playing timeline. Costs nothing while none plays.
void UpdateTimelines();
}  // namespace detail

}  // namespace engine
