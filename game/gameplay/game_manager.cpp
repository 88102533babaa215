// GameManager: scene start, the level's mode and lists, trucks, character, objective and controls.
#include "game/gameplay/game_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "engine/ui/text.h"
#include "game/core/pref_keys.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/level_ads.h"
#include "game/gameplay/level_loads.h"
#include "game/gameplay/truck_info.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"

namespace {

// Awake returns early while Instance is set, so clearing it for a new engine lets the first
// manager of that run take the place.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.game_manager", [] { GameManager::Instance = {}; });

// Chase-camera settings per truck index, tuned to each truck's size.
struct CameraRow {
    float distance, height, pitch;
};
// The row number is the truck index: truck 3 gets distance 15, height 3.5 and pitch 12.
// RegisterTrucks checks the range, so a truck past the last row leaves the camera's settings as
// they are.
constexpr CameraRow kCameraRows[] = {
    {9.5f, 2.0f, 9.0f}, {13.5f, 2.5f, 9.0f}, {13.5f, 2.6f, 9.0f}, {15.0f, 3.5f, 12.0f},
    {15.0f, 3.5f, 10.0f}, {9.5f, 2.5f, 8.8f}, {14.0f, 2.72f, 8.8f}, {13.0f, 2.5f, 9.0f},
};

// The cargo objectives per level index: on foot, then once in the truck.
struct Objective {
    const char* onFoot;
    const char* inTruck;
};
// The row number is the zero-based level index, so the row for index 0 belongs to the level shown
// as "LEVEL # 1". A new cargo level needs its row at the same position as its entry in
// cargoLevels.
constexpr Objective kObjectives[] = {
    {"Reach the vehicle and get ready for the rough off-road haul.",
     "Transport the wooden stacks across uneven terrain without losing balance."},
    {"Head to the vehicle and prepare for a challenging farm-side route.",
     "Haul the hay bales through muddy tracks and deliver them safely."},
    {"Move to the vehicle to start your rugged off-road delivery.",
     "Carry the wooden barrels across rocky paths and deliver them intact."},
    {"Go to the vehicle and gear up for the uneven off-road journey.",
     "Transport the feeding bowls through rough trails without dropping them."},
    {"Proceed to the vehicle to start the mountain-side transport.",
     "Deliver the milk cans over bumpy off-road tracks without spilling or losing any."},
    {"Head to the vehicle and prepare for a careful off-road ride.",
     "Move the animal cart through steep and muddy terrain safely."},
    {"Walk to the vehicle and get set for your off-road task.",
     "Carry the buckets through slippery slopes and deliver them on time."},
    {"Go to the vehicle to begin the rugged transport mission.",
     "Drive the stools across rocky trails and ensure they remain secure."},
    {"Approach the vehicle and get ready for a tough off-road route.",
     "Deliver the cable wires across rough hills without damaging the load."},
    {"Go to the vehicle and prepare for a heavy-duty off-road mission.",
     "Transport the steel coils over harsh off-road terrain with full control and stability."},
};

// An index a stored value may name: within the list, else 0 (the level must stay playable).
int PlayableIndex(int stored, size_t count, const char* key, const char* what, bool& logged) {
    // With an empty list there is nothing to check against, so the stored value passes unchanged
    // and callers must still guard their indexing. With five entries, 4 stays 4 while 7 and -1
    // both become 0; with none, 7 stays 7. The preference itself is not rewritten.
    if (count == 0 || (stored >= 0 && static_cast<size_t>(stored) < count)) return stored;
    // The lookups run many times per scene, so the caller's flag limits the warning to the first
    // bad value. Levels and trucks have separate flags, so one does not silence the other.
    if (!logged) {
        logged = true;
        engine::Debug::LogWarning(std::string("GameManager: stored \"") + key + "\" " + std::to_string(stored) + " names no " +
                                  what + " of this scene; playing " + what + " 0");
    }
    return 0;
}

}  // namespace

// A missing mode counts as animal, and any stored value other than Mode_Animal counts as cargo.
// The preference is read on each call, so the lists and keys chosen below follow a mode change at
// once.
bool GameManager::IsAnimalMode() {
    return engine::Prefs().readString(SelectedModeKey, Mode_Animal) == Mode_Animal;
}
const GameManager::Objects& GameManager::Levels() const { return IsAnimalMode() ? animalLevels : cargoLevels; }
const GameManager::Objects& GameManager::StartPoints() const { return IsAnimalMode() ? animalStartPoints : cargoStartPoints; }
const GameManager::Timelines& GameManager::StartTimelines() const {
    return IsAnimalMode() ? animalStartTimelines : cargoStartTimelines;
}
const GameManager::Objects& GameManager::StartCutscenes() const {
    return IsAnimalMode() ? animalStartCutscenes : cargoStartCutscenes;
}
// Each mode has its own unlock and reward keys, so progress in one does not touch the other. The
// mode must therefore be stored before progress is read or written.
const char* GameManager::UnlockedKey() { return IsAnimalMode() ? AnimalUnlockedKey : CargoUnlockedKey; }
const char* GameManager::RewardKeyPrefix() { return IsAnimalMode() ? AnimalRewardKey : CargoRewardKey; }
std::string GameManager::GetRewardKey(int lvl) { return PrefKeys::Indexed(RewardKeyPrefix(), lvl); }
int GameManager::GetUnlockedLevel() { return engine::Prefs().readInt(UnlockedKey(), 0); }
// The value is written as given, without comparing it to the stored one; a caller that only wants
// to raise progress must check GetUnlockedLevel first.
void GameManager::SetUnlockedLevel(int value) {
    engine::Prefs().writeInt(UnlockedKey(), value);
    engine::Prefs().flush();
}

// ---- Shared helpers ----

int GameManager::StoredLevel() {
    // The check uses the current mode's list, so the same stored number can be playable in one
    // mode and fall back to 0 in the other.
    return PlayableIndex(engine::Prefs().readInt(CurrentLevelKey, 0), Levels().size(), CurrentLevelKey, "level",
                         levelFallbackLogged_);
}

int GameManager::StoredTruck() {
    return PlayableIndex(engine::Prefs().readInt(currentVehicle, 0), _playerTrucks.size(), CurrentVehicleKey, "truck",
                         truckFallbackLogged_);
}

// The other truck helpers go through this lookup and pass its null on, so their callers test one
// pointer instead of checking the index again.
engine::GameObject* GameManager::Truck(int index) const {
    return IsAssigned(_playerTrucks, index) ? _playerTrucks[static_cast<size_t>(index)].get() : nullptr;
}

TruckInfo* GameManager::TruckInfoOf(int index) const {
    engine::GameObject* truck = Truck(index);
    return truck ? truck->GetComponent<TruckInfo>() : nullptr;
}

engine::Rigidbody* GameManager::BodyOf(int index) const {
    engine::GameObject* truck = Truck(index);
    return truck ? truck->GetComponent<engine::Rigidbody>() : nullptr;
}

// A load found under the truck itself wins. The shared Instance serves a truck without one, and
// also an index that names no truck; the result can still be null.
LevelWiseInTruckData* GameManager::InTruckLoadOf(int index) const {
    if (engine::GameObject* truck = Truck(index))
        if (auto* own = truck->GetComponentInChildren<LevelWiseInTruckData>(true)) return own;
    return LevelWiseInTruckData::Instance.get();
}

void GameManager::ShowInTruckLoad(int truck, int level, bool shown) const {
    if (LevelWiseInTruckData* load = InTruckLoadOf(truck)) Show(IsAssigned(load->_levelWiseData, level) ? load->_levelWiseData[static_cast<size_t>(level)] : nullptr, shown);
}

void GameManager::ShowChaseCamera(bool shown) const {
    if (_chaseCamera) _chaseCamera->gameObject().SetActive(shown);
}

void GameManager::ShowFade() const {
    if (!_fadeImg) return;
    // The overlay plays when it is shown; one still fading would otherwise not play again.
    _fadeImg->SetActive(false);
    _fadeImg->SetActive(true);
}

// Driver and engine are handled separately: a truck without TruckInfo still has its engine
// started, and one without a controller still shows its driver.
void GameManager::StartDrivingTruck(int index) const {
    if (TruckInfo* info = TruckInfoOf(index)) Show(info->Driver, true);
    if (engine::GameObject* truck = Truck(index))
        if (auto* controller = truck->GetComponent<packages::VehicleController>()) controller->StartEngine();
}

void GameManager::Play(const engine::Ref<engine::AudioSource>& sound) {
    if (sound) sound->Play();
}

void GameManager::Stop(const engine::Ref<engine::AudioSource>& sound) {
    if (sound) sound->Stop();
}

// Tolerates an empty reference, which is why callers pass optional scene fields, or nullptr for a
// missing list entry, without a test of their own.
void GameManager::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Turns "no ads present" into null, so each caller skips its ad work with a single pointer test.
LevelAds* GameManager::Ads() {
    LevelAds& ads = LevelAds::Get();
    return ads.Present() ? &ads : nullptr;
}

void GameManager::ShowNoInternetPanel() const { Show(_noInternetPanel, true); }
void GameManager::ShowNoAdPanel() const { Show(_noAdPanel, true); }

// The callbacks can run after this call has returned, even after the scene has gone, so they hold
// a checked reference instead of `this`. If the manager no longer exists, neither the reward nor a
// panel is applied. The reward receives the live manager as its argument, so the caller's function
// need not capture one.
void GameManager::ShowRewardedOffer(LevelAds& ads, std::function<void(GameManager&)> reward) {
    const engine::Ref<GameManager> manager = self();
    ads.ShowRewardedAds(
        [manager, reward = std::move(reward)] {
            if (manager) reward(*manager);
        },
        [manager] {
            if (manager) manager->ShowNoInternetPanel();
        },
        [manager] {
            if (manager) manager->ShowNoAdPanel();
        });
}

// ---- Scene start ----

void GameManager::Awake() {
    // While one manager is alive, a second one neither replaces Instance nor registers operations,
    // so scene bindings keep reaching the first.
    if (Instance) return;
    Instance = self();
    RegisterOperations();
}

void GameManager::OnEnable() {
    // As stored: the scene's lists may not be filled yet. Start checks them against the lists.
    currentTruck = engine::Prefs().readInt(currentVehicle, 0);
    currentLevel = engine::Prefs().readInt(CurrentLevelKey, 0);
    UpdateCoins();
}

void GameManager::Start() {
    // The scene builder wires the lists and texts after the component is made (and enabled), so
    // the stored indices are checked against them, and the coins shown, once more here.
    currentTruck = StoredTruck();
    currentLevel = StoredLevel();
    UpdateCoins();
    // Animal mode opens with a cutscene routine, whose handle is kept; cargo mode sets its level
    // up at once. Both use the indices checked above, so those assignments must stay first.
    if (IsAnimalMode())
        _startcutsceneCR = StartRoutine(StartCutsceneRoutine());
    else
        CargoStart();
    StartRoutine(InterpolateTruckAfterStart());
    if (LevelAds* ads = Ads()) {
        ads->HideMediumBannerBottomLeft();
        ads->ShowTopBanners();
        ads->StopRuntimeCommercial();
    }
}

void GameManager::OnDestroy() {}

engine::Routine GameManager::InterpolateTruckAfterStart() {
    // The truck settles on its start point first; interpolating a teleport would smear it.
    co_await engine::Wait::Seconds(1.0);
    // The body is looked up after the wait, so if the truck was swapped during that second, the
    // new current truck is the one that gets interpolation.
    if (engine::Rigidbody* body = BodyOf(currentTruck)) body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
}

// The texts hold a copy of the stored coins, so this must run again after the balance changes. A
// missing balance shows as 0, and unassigned texts are skipped.
void GameManager::UpdateCoins() {
    const std::string coins = std::to_string(engine::Prefs().readInt(PrefKeys::CoinsData, 0));
    for (const auto& text : _coinsText)
        if (text) text->text = coins;
}

// The level object is shown before the character and truck are moved to its start points. Walking
// buttons are not shown here: the objective panel opens first, and CloseObjective brings them up.
void GameManager::CargoStart() {
    if (_levelNumberDisplayerText) _levelNumberDisplayerText->text = "LEVEL # " + std::to_string(currentLevel + 1);
    if (IsAssigned(Levels(), currentLevel)) Show(Levels()[static_cast<size_t>(currentLevel)], true);
    ShowObjective();
    Show(_character_controls, true);
    RegisterCharacter();
    RegisterTrucks();
    Play(_backgroundSound);
    ApplyWeatherAtStart();
}

void GameManager::ShowObjective() {
    // The default here is an empty string, so a missing mode does not count as cargo, in line with
    // IsAnimalMode. When a condition fails, the text keeps its content but the panel still opens.
    // In cargo mode with currentLevel 2, a player on foot reads "Move to the vehicle to start your
    // rugged off-road delivery."
    if (_objectiveTxt && engine::Prefs().readString(SelectedModeKey, "") == Mode_Cargo && currentLevel >= 0 &&
        currentLevel < static_cast<int>(std::size(kObjectives))) {
        const Objective& objective = kObjectives[currentLevel];
        _objectiveTxt->text = isInVehicle ? objective.inTruck : objective.onFoot;
    }
    Show(_objectivePanel, true);
}

// The panel is shown once on foot and again after boarding, and isInVehicle decides which controls
// follow. The runtime commercial, stopped in Start, begins only from the walking branch.
void GameManager::CloseObjective() {
    PlayClickSound();
    Show(_objectivePanel, false);
    if (isInVehicle) {
        Show(_driveControls, true);
    } else {
        Show(_walkControls, true);
        if (LevelAds* ads = Ads()) ads->StartRuntimeCommercial();
    }
}

// Reads the level again instead of relying on an earlier value. Without a start point for it, the
// character stays where the scene placed it.
void GameManager::RegisterCharacter() {
    currentLevel = StoredLevel();
    if (_playerCharacter && IsAssigned(characterStartPoints, currentLevel)) {
        const engine::Transform& start = characterStartPoints[static_cast<size_t>(currentLevel)]->transform();
        _playerCharacter->transform().SetPositionAndRotation(start.position(), start.rotation());
    }
}

void GameManager::RegisterTrucks() {
    currentTruck = StoredTruck();
    currentLevel = StoredLevel();
    engine::GameObject* truck = Truck(currentTruck);
    // The truck is moved before it is activated, so one that was inactive does not appear or
    // simulate at its old position first.
    if (truck && IsAssigned(StartPoints(), currentLevel)) {
        const engine::Transform& start = StartPoints()[static_cast<size_t>(currentLevel)]->transform();
        truck->transform().SetPositionAndRotation(start.position(), start.rotation());
    }
    if (truck) truck->SetActive(true);
    if (_chaseCamera && currentTruck >= 0 && currentTruck < static_cast<int>(std::size(kCameraRows))) {
        const CameraRow& row = kCameraRows[currentTruck];
        _chaseCamera->Apply(row.distance, row.height, row.pitch);
    }
    // The camera follows the truck that is shown, also after the truck offer swapped it.
    if (_chaseCamera && truck) _chaseCamera->SetTarget(truck);
    // Only cargo mode shows the truck's second child, and EnableVehicleControl hides it on
    // boarding. The count test is needed because GetChild(1) requires at least two children;
    // reordering a truck's children changes what is toggled.
    if (truck && !IsAnimalMode() && truck->transform().childCount() > 1) truck->transform().GetChild(1).gameObject().SetActive(true);
}

void GameManager::EnableVehicleControl() {
    PlayClickSound();
    // Set before the routine starts, because ShowObjective then picks the in-truck text and
    // CloseObjective shows the driving controls instead of the walking ones.
    isInVehicle = true;
    if (!IsAnimalMode())
        if (engine::GameObject* truck = Truck(StoredTruck()); truck && truck->transform().childCount() > 1)
            truck->transform().GetChild(1).gameObject().SetActive(false);
    if (IsAssigned(LineRendrerPaths, currentLevel)) Show(LineRendrerPaths[static_cast<size_t>(currentLevel)], false);
    Show(_character_controls, false);
    ShowFade();
    StartRoutine(BoardingRoutine());
}

engine::Routine GameManager::BoardingRoutine() {
    // The level is copied before the wait, so the pick point shown is that of the level where
    // boarding began. The truck is read afterwards, so the current one is started.
    const int level = currentLevel;
    // Real time: the fade covers the seat change even if the game is paused meanwhile.
    co_await engine::Wait::Realtime(1.0);
    ShowObjective();
    if (IsAssigned(PickPoints, level)) Show(PickPoints[static_cast<size_t>(level)], true);
    ShowChaseCamera(true);
    // Clears the countdown's pause and stop flags, so the clock can run from this moment, even
    // while the objective panel is still open.
    CountdownTimer::StartTimer();
    StartDrivingTruck(currentTruck);
}

// Steps through Arrows, Steer, Tilt and back to Arrows, where "Arrows" stands for the Buttons mode
// and "Steer" for SteeringWheel. Each branch changes the live mode and the stored name together;
// if they differed, the next press would step from the wrong place. Any other stored value, or
// none, changes neither.
void GameManager::ChangeControls() {
    PlayClickSound();
    auto& prefs = engine::Prefs();
    const std::string stored = prefs.readString(PrefKeys::Controls, "");
    if (stored == "Arrows") {
        packages::DrivingControls::SetMode(packages::SteeringMode::SteeringWheel);
        prefs.writeString(PrefKeys::Controls, "Steer");
    } else if (stored == "Steer") {
        packages::DrivingControls::SetMode(packages::SteeringMode::Tilt);
        prefs.writeString(PrefKeys::Controls, "Tilt");
    } else if (stored == "Tilt") {
        packages::DrivingControls::SetMode(packages::SteeringMode::Buttons);
        prefs.writeString(PrefKeys::Controls, "Arrows");
    }
}

void GameManager::PlayHorn() { Play(_hornSound); }

void GameManager::PlayClickSound() { Play(_clickButtonSound); }

// Goes through both lists whatever the current mode is, so a level object left active from the
// other mode is hidden too.
void GameManager::SafeDisableAllModeLevels() {
    for (const Objects* list : {&animalLevels, &cargoLevels})
        for (const auto& level : *list) Show(level, false);
}
