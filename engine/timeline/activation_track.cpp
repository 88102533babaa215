// Activation track: object shown inside its clips.
#include "engine/timeline/activation_track.h"

#include "engine/game_object.h"

namespace engine {

// Reduces an evaluation's clip inputs to one on/off state: the target is active when at least one
// clip is playing, so a track without clips hides it. OnPlay has to run before the first
// ProcessFrame, because it records the state that OnStop puts back for Revert.
void ActivationTrack::ProcessFrame(double, std::span<const ClipInput> inputs) {
    GameObject* g = target.get();
    if (!g) return;
    bool on = false;
    for (const ClipInput& in : inputs) on = on || in.playing;
    if (g->activeSelf() != on) g->SetActive(on);
}

void ActivationTrack::OnPlay() {
    if (GameObject* g = target.get()) wasActive_ = g->activeSelf();
}

void ActivationTrack::OnStop() {
    GameObject* g = target.get();
    if (!g) return;
    switch (postPlayback) {
        case PostPlayback::LeaveAsIs: break;
        case PostPlayback::Active: g->SetActive(true); break;
        case PostPlayback::Inactive: g->SetActive(false); break;
        case PostPlayback::Revert: g->SetActive(wasActive_); break;
    }
}

}  // namespace engine
