// Activation track: shows an object while one of its clips covers the timeline's time.
#pragma once

#include "engine/ref.h"
#include "engine/timeline/timeline_track.h"

namespace engine {

class GameObject;

struct ActivationClipData {};

class ActivationTrack : public ClipTrack<ActivationClipData> {
public:
    // What the object is left as when the timeline stops.
    enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };

    explicit ActivationTrack(Ref<GameObject> bound = {}) : target(std::move(bound)) {}

    Ref<GameObject> target;
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;

    // Shown from a clip's start up to (not including) its end, hidden outside every clip.
    void ProcessFrame(double time, std::span<const ClipInput> inputs) override;
    void OnPlay() override;
    void OnStop() override;

private:
    bool wasActive_ = false;  // at play, for Revert
};

}  // namespace engine
