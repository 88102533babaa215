// Camera track: switches which camera is used while each of its clips (a shot) is on.
#pragma once

#include "engine/ref.h"
#include "engine/timeline/timeline_track.h"

namespace engine {

class Camera;

struct CameraShot {
    Ref<Camera> camera;
};

// While a shot is on, its camera is enabled and the track's other cameras are disabled; between
// shots and after the timeline stops, all of them are disabled, so the scene's own camera is used
// again. Of two overlapping shots the one with the higher weight is on. The shot cameras must
// outrank the scene's camera (a higher Camera::depth) to be the one drawn: that is scene data.
class CameraTrack : public ClipTrack<CameraShot> {
public:
    Clip& AddShot(double start, double duration, Ref<Camera> camera) { return AddClip(start, duration, CameraShot{std::move(camera)}); }

    void ProcessFrame(double time, std::span<const ClipInput> inputs) override;
    void OnStop() override;
    // The camera of the shot on at the last evaluation, or null.
    Camera* currentCamera() const { return current_.get(); }

private:
    Ref<Camera> current_;
};

}  // namespace engine
