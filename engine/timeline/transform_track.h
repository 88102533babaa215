// Transform track: moves and turns an object through keyframes (camera moves, walking figures).
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/timeline/timeline_track.h"

namespace engine {

class GameObject;

struct TransformKey {
    double time = 0;  // seconds of timeline time
    Vector3 position;  // local, metres
    Quaternion rotation;  // local
};

enum class KeyInterpolation {
    Linear,  // straight from key to key, constant speed in each stretch
    Smooth,  // a curve through the keys (Catmull-Rom) with no kink at any key; rotations as Linear
};

// Before the first key the object holds the first key's pose, after the last the last one's.
// The track counts as one clip from its first key to its last.
class TransformTrack : public TimelineTrack {
public:
    explicit TransformTrack(Ref<GameObject> bound = {}) : target(std::move(bound)) {}

    Ref<GameObject> target;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    bool animatePosition = true;
    bool animateRotation = true;

    // Kept in order of time.
    void AddKey(double time, const Vector3& position, const Quaternion& rotation = Quaternion::identity());
    const std::vector<TransformKey>& keys() const { return keys_; }
    // The pose at `time` (the identity pose without keys).
    TransformKey Sample(double time) const;

    int clipCount() const override { return keys_.empty() ? 0 : 1; }
    const TimelineClip& clip(int) const override { return span_; }
    void ProcessFrame(double time, std::span<const ClipInput> inputs) override;

private:
    std::vector<TransformKey> keys_;
    TimelineClip span_;  // first key to last
};

}  // namespace engine
