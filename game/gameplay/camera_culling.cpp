// Sets the per-layer cull distances of the camera on the same object at its first frame.
#include "game/gameplay/camera_culling.h"

#include "engine/game_object.h"
#include "engine/log.h"

void CameraCulling::Start() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::Debug::LogWarning("CameraCulling: no camera on " + name());
        return;
    }
    camera->layerCullDistances = kCullDistances;
}
