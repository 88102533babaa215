// The garage's per-frame work: its specification bars easing toward the truck on show, and the menu camera's glide and tour.
#include <algorithm>

#include "engine/math.h"
#include "game/menus/garage_manager.h"

namespace {

// Moves the garage's visuals a fraction of the way to their goals on each update. The bars head
// for the specification entry of the truck on show, and the camera for a viewpoint chosen by
// isInGarage: the truck's own in the garage, the tour's otherwise. The tour shares its speed,
// index and dwell counter with ChangeGarageStatus, which sets the speed when the garage opens and
// all three when it closes.
void Ease(const engine::Ref<engine::Image>& bar, float target, float factor) {
    if (!bar) return;
    const float fill = bar->fillAmount();
    // With fill 0.2, target 0.8 and factor 0.1 the bar goes to 0.26, then 0.314: the steps shrink
    // as it nears the target.
    bar->SetFillAmount(fill + (target - fill) * factor);
}

}  // namespace

void GarageManager::Update() {
    EaseSpecificationBars();
    MoveCamera();
}

void GarageManager::EaseSpecificationBars() {
    if (_currentCar < 0 || _currentCar >= int(_specifications.size())) return;
    const SpecificationData& target = _specifications[_currentCar];
    const float factor = std::clamp(_specsChangeSpeed, 0.0f, 1.0f);
    Ease(_speedFiller, target._speed, factor);
    Ease(_brakeFiller, target._brake, factor);
    Ease(_powerFiller, target._power, factor);
    Ease(_engineFiller, target._engine, factor);
}

void GarageManager::MoveCamera() {
    if (!_mainCamera) return;
    const std::vector<engine::Ref<engine::GameObject>>& points = isInGarage ? _garagePoints : _mainMenuPoints;
    const int index = isInGarage ? _currentCar : currentMainIndex;
    if (index < 0 || index >= int(points.size()) || !points[index]) return;

    engine::Transform& camera = _mainCamera->transform();
    const engine::Transform& point = points[index]->transform();
    const float k = std::clamp(_cameraMoveSpeed, 0.0f, 1.0f);
    camera.SetPositionAndRotation(engine::Vector3::Lerp(camera.position(), point.position(), k),
                                  engine::Quaternion::Slerp(camera.rotation(), point.rotation(), _cameraMoveSpeed));
    if (isInGarage) return;

    // Measured after this frame's move. From 15, at 0.05 a frame, the dwell lasts about 300 frames
    // spent near the viewpoint.
    if (engine::Vector3::Distance(camera.position(), point.position()) < kNearViewpoint && nextPointTime >= 0) {
        nextPointTime -= kDwellStep;
        if (nextPointTime <= 0) {
            if (currentMainIndex < int(points.size()) - 1) {
                _cameraMoveSpeed = kTourSpeed;
                ++currentMainIndex;
            } else {
                currentMainIndex = 0;
            }
            nextPointTime = kDwell;
        }
    }
}
