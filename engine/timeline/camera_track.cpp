// Camera track: one shot camera enabled at a time.
#include "engine/timeline/camera_track.h"

#include "engine/render/camera.h"

namespace engine {

// Picks the playing shot with the highest weight and enables its camera after disabling the
// track's others. OnStop forgets the choice and disables them all.
void CameraTrack::ProcessFrame(double, std::span<const ClipInput> inputs) {
    auto shots = clips();
    // The comparison is strict, so at equal weights, as halfway through an overlap, the earlier
    // shot stays on.
    int best = -1;
    for (size_t i = 0; i < inputs.size() && i < shots.size(); ++i)
        if (inputs[i].playing && shots[i].data.camera && (best < 0 || inputs[i].weight > inputs[size_t(best)].weight)) best = int(i);
    current_ = best >= 0 ? shots[size_t(best)].data.camera : Ref<Camera>();
    // Compares cameras, not shots, so a camera shared by several shots stays enabled while one of
    // them is on.
    for (auto& shot : shots)
        if (Camera* c = shot.data.camera.get(); c && c != current_.get() && c->enabled()) c->SetEnabled(false);
    if (Camera* c = current_.get(); c && !c->enabled()) c->SetEnabled(true);
}

void CameraTrack::OnStop() {
    current_.reset();
    for (auto& shot : clips())
        if (Camera* c = shot.data.camera.get(); c && c->enabled()) c->SetEnabled(false);
}

}  // namespace engine
