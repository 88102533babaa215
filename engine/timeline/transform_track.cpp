// Transform track: keyframe search and interpolation.
#include "engine/timeline/transform_track.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {

namespace {

// Uniform Catmull-Rom between p1 and p2 at u (0..1), with p0 and p3 as the neighbours.
Vector3 catmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
    // The curve gives p1 at u = 0 and p2 at u = 1. Its slopes there are (p2 - p0) / 2 and (p3 -
    // p1) / 2 per unit of u, which is how neighbouring stretches line up at a shared key.
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) * 0.5f;
}

}  // namespace

void TransformTrack::AddKey(double time, const Vector3& position, const Quaternion& rotation) {
    // A key with the time of an existing one goes after it, which makes a jump at that time.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), time, [](double t, const TransformKey& k) { return t < k.time; });
    keys_.insert(at, TransformKey{time, position, rotation});
    span_.start = keys_.front().time;
    // A single key gives a span of length 0.
    span_.duration = keys_.back().time - keys_.front().time;
}

TransformKey TransformTrack::Sample(double time) const {
    if (keys_.empty()) return TransformKey{time, {}, Quaternion::identity()};
    // Outside the keys the end key itself is returned, so its `time` is the key's and not the
    // requested one. These two checks also guarantee that the search below finds a key on both
    // sides.
    if (time <= keys_.front().time) return keys_.front();
    if (time >= keys_.back().time) return keys_.back();
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](double t, const TransformKey& k) { return t < k.time; });
    // With keys at 0, 2 and 4 s and a time of 3 s, `next` is index 2, so i is 1 and u is (3 - 2) /
    // 2 = 0.5.
    const size_t i = size_t(next - keys_.begin()) - 1;
    const TransformKey& a = keys_[i];
    const TransformKey& b = keys_[i + 1];
    const float u = b.time > a.time ? float((time - a.time) / (b.time - a.time)) : 1.0f;
    TransformKey out{time, Vector3::Lerp(a.position, b.position, u), Quaternion::Slerp(a.rotation, b.rotation, u)};
    if (interpolation == KeyInterpolation::Smooth) {
        // The first and last stretch lack an outer neighbour, so the end key stands in for it.
        const Vector3& before = i > 0 ? keys_[i - 1].position : a.position;
        const Vector3& after = i + 2 < keys_.size() ? keys_[i + 2].position : b.position;
        out.position = catmullRom(before, a.position, b.position, after, u);
    }
    return out;
}

void TransformTrack::ProcessFrame(double time, std::span<const ClipInput>) {
    GameObject* g = target.get();
    // The inputs are ignored: Sample already holds the end poses outside the span, and a single
    // key would yield an input that is not playing.
    if (!g || keys_.empty()) return;
    const TransformKey pose = Sample(time);
    Transform& t = g->transform();
    if (animatePosition && animateRotation) {
        t.SetLocalPositionAndRotation(pose.position, pose.rotation);
    } else if (animatePosition) {
        t.SetLocalPosition(pose.position);
    } else if (animateRotation) {
        t.SetLocalRotation(pose.rotation);
    }
}

}  // namespace engine
