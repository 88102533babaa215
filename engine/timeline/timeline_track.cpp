// Clip weights: inside, blends, and the automatic cross-fade of overlapping clips.
#include "engine/timeline/timeline_track.h"

namespace engine {

// Works out where a track ends and how strongly each clip counts at a given time. ComputeInputs
// writes one input per clip, in clip order, and relies on clips being sorted by start, since it
// looks for overlaps only in the direct neighbours.
double TimelineTrack::end() const {
    double last = 0;
    for (int i = 0; i < clipCount(); ++i) last = std::max(last, clip(i).end());
    return last;
}

void TimelineTrack::ComputeInputs(double time, bool holdEnd, std::vector<ClipInput>& out) const {
    const int count = clipCount();
    out.assign(size_t(count), ClipInput{});
    for (int i = 0; i < count; ++i) {
        const TimelineClip& c = clip(i);
        ClipInput& in = out[size_t(i)];
        in.localTime = time - c.start;
        // The end is exclusive, so of two clips that touch, only the later one plays at the
        // boundary.
        const bool inside = time >= c.start && (time < c.end() || (holdEnd && time == c.end()));
        if (!inside || c.duration <= 0) continue;
        in.playing = true;
        double blendIn = c.blendIn, blendOut = c.blendOut;
        // For clips at 0..3 and 2..5 the overlap is 1 s, so at 2.5 the first falls to (3 - 2.5) /
        // 1 = 0.5 while the second rises to 0.5.
        if (i > 0 && clip(i - 1).end() > c.start) blendIn = std::max(blendIn, clip(i - 1).end() - c.start);
        if (i + 1 < count && clip(i + 1).start < c.end()) blendOut = std::max(blendOut, c.end() - clip(i + 1).start);
        double w = 1.0;
        if (blendIn > 0 && time < c.start + blendIn) w = std::min(w, (time - c.start) / blendIn);
        if (blendOut > 0 && time > c.end() - blendOut) w = std::min(w, (c.end() - time) / blendOut);
        in.weight = float(std::clamp(w, 0.0, 1.0));
    }
}

}  // namespace engine
