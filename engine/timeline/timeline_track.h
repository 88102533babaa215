// Timeline tracks: the public interface every track implements (clips with a start, a duration and
// blends, a weight per clip at each evaluation), and a typed clip list for custom tracks.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace engine {

// Where a clip sits on its timeline. Seconds of timeline time.
struct TimelineClip {
    double start = 0;
    double duration = 1;
    // Seconds over which the weight rises from 0 at the start and falls to 0 at the end. Where
    // two clips of a track overlap, the overlap is the blend of both (the later one rises while
    // the earlier one falls), whatever these say.
    double blendIn = 0;
    double blendOut = 0;

    double end() const { return start + duration; }
};

// One clip's part in an evaluation.
struct ClipInput {
    float weight = 0;      // 0..1: 0 outside the clip; linear over its blends; in an overlap the two sum to 1
    double localTime = 0;  // seconds since the clip's start (negative before it)
    bool playing = false;  // the clip covers the evaluated time while the timeline plays
};

class TimelineTrack {
public:
    virtual ~TimelineTrack() = default;

    // A muted track is not evaluated.
    bool muted = false;

    // The clips, in order of their start.
    virtual int clipCount() const = 0;
    virtual const TimelineClip& clip(int index) const = 0;
    // Seconds: the end of the last clip (0 without clips).
    virtual double end() const;

    // Called at every evaluation of a playing timeline with its time (seconds) and one input per
    // clip, index for index with clip(i). This is where a track (or its mixer) applies its clips
    // to what it is bound to.
    virtual void ProcessFrame(double time, std::span<const ClipInput> inputs) = 0;
    // The timeline started playing from a stop; the timeline stopped (also when its object was
    // hidden or destroyed while it played).
    virtual void OnPlay() {}
    virtual void OnStop() {}

    // The inputs at `time`. `holdEnd` counts a clip that ends exactly at `time` as covering it
    // (a timeline holding its last frame shows its last clips). Reuses `out`'s storage.
    void ComputeInputs(double time, bool holdEnd, std::vector<ClipInput>& out) const;
};

// A track of clips that each carry `Data` (a subtitle's text and colour, a camera shot):
//     struct SubtitleTrack : engine::ClipTrack<SubtitleDataPlayable> { void ProcessFrame(...) override; };
template <class Data>
class ClipTrack : public TimelineTrack {
public:
    struct Clip : TimelineClip {
        Data data{};
    };

    // Kept in order of start; a clip added with the start of another goes after it.
    Clip& AddClip(double start, double duration, Data data = {}) {
        Clip c;
        c.start = start;
        c.duration = duration;
        c.data = std::move(data);
        auto at = std::upper_bound(clips_.begin(), clips_.end(), start, [](double s, const Clip& other) { return s < other.start; });
        return *clips_.insert(at, std::move(c));
    }
    std::span<Clip> clips() { return clips_; }
    std::span<const Clip> clips() const { return clips_; }

    int clipCount() const override { return int(clips_.size()); }
    const TimelineClip& clip(int index) const override { return clips_[size_t(index)]; }

private:
    std::vector<Clip> clips_;
};

}  // namespace engine
