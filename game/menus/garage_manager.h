// The truck garage of the main menu: browsing, buying and trying trucks, its specification bars and the menu camera's tour.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/ui.h"

// The target fill (0..1) of each specification bar for one truck.
struct SpecificationData {
    float _speed = 0;
    float _brake = 0;
    float _power = 0;
    float _engine = 0;
};

class GarageManager : public engine::Component {
public:
    // Set by the first garage created; a destroyed one counts as absent, so the next scene's garage takes over.
    static engine::Ref<GarageManager> instance;

    // --- scene data ---
    engine::Ref<engine::GameObject> _gerage;  // the garage set, shown when the controller is created
    engine::Ref<engine::TweenAnimation> _selectButtonAnim;
    engine::Ref<engine::TweenAnimation> _buyButtonAnim;  // on the buy button itself
    engine::Ref<engine::GameObject> _LeftButton;
    engine::Ref<engine::GameObject> _RightButton;
    engine::Ref<engine::Button> _tryItButton;
    engine::Ref<engine::Text> _priceText;
    std::vector<engine::Ref<engine::GameObject>> _Confetti;  // one per truck
    engine::Ref<engine::AudioSource> _notEnoughCoinsSound;
    engine::Ref<engine::AudioSource> _carUnlockSound;
    std::vector<engine::Ref<engine::GameObject>> _cars;  // one per truck; only the count is used
    std::vector<int> _prices;                            // coins, one per truck
    engine::Ref<engine::GameObject> _mainCamera;
    std::vector<engine::Ref<engine::GameObject>> _mainMenuPoints;  // the tour behind the main menu, in order
    std::vector<engine::Ref<engine::GameObject>> _garagePoints;    // one per truck
    engine::Ref<engine::Image> _speedFiller;
    engine::Ref<engine::Image> _brakeFiller;
    engine::Ref<engine::Image> _powerFiller;
    engine::Ref<engine::Image> _engineFiller;
    std::vector<SpecificationData> _specifications;  // one per truck

    // --- tuning: factors applied once per frame, not scaled by frame time ---
    float _cameraMoveSpeed = 0.05f;
    float _specsChangeSpeed = 0.1f;

    // --- state ---
    int _currentCar = 0;  // the truck on show, 0 .. n - 1
    bool isInGarage = false;
    std::string currentVehicle = "CurrentVehicle";
    int currentMainIndex = 0;  // the tour's current viewpoint
    float nextPointTime = 15;  // dwell counter: 0.05 off per frame near the viewpoint

    static constexpr float kDwell = 15.0f;
    static constexpr float kDwellStep = 0.05f;
    static constexpr float kNearViewpoint = 0.5f;  // metres
    static constexpr float kTourSpeed = 0.01f;     // between viewpoints of the tour
    static constexpr float kGarageSpeed = 0.05f;
    static constexpr float kBackToTourSpeed = 0.5f;  // the quick swing back when the garage closes

    // Bound to buttons.
    void NextCar();
    void PreviousCar();
    // Buys the truck on show for its price. A truck already owned is never charged again.
    void BuyCar();
    void UnlockAllCars();
    // The try-it button: the truck on show for a watched rewarded ad.
    void OnTryOnceButton();
    // The main menu opens (true) or leaves (false) the garage panel.
    void ChangeGarageStatus(bool _status);
    // The view refresh: select state for an owned (or tryable) truck, buy state otherwise.
    void CheckLockUnlockCar();

    int carCount() const { return int(_cars.size()); }
    static bool IsOwned(int truck);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EaseSpecificationBars();
    void MoveCamera();
    void ShowPurchased();
    void RegisterOperations();

    bool tryItAttached_ = false;  // derived: the try-it click is attached once
    bool ownsLink_ = false;       // derived: the main menu reaches this garage through MenuLinks
};
