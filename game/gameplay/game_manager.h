// GameManager: the controller of one level run, from scene start until the scene is left.
//
// One class, its behaviour split by concern into companion files: game_manager.cpp (start,
// trucks, character, objective, controls), game_manager_cutscenes.cpp, game_manager_goods.cpp,
// game_manager_offers.cpp, game_manager_weather.cpp, game_manager_level_end.cpp and
// game_manager_operations.cpp (what the scene and play scripts can call).
#pragma once

#include <random>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/render/render_settings.h"
#include "engine/routine.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class Light;
class ParticleSystem;
class Rigidbody;
class Text;
class Timeline;
}  // namespace engine
namespace packages {
class ChaseCamera;
class DrivingButton;
}  // namespace packages
class LevelAds;
class LevelWiseInTruckData;
class Splash;
class TruckInfo;

class GameManager : public engine::Component {
public:
    using Objects = std::vector<engine::Ref<engine::GameObject>>;
    using Timelines = std::vector<engine::Ref<engine::Timeline>>;

    static constexpr const char* SelectedModeKey = "SelectedMode";
    static constexpr const char* Mode_Animal = "AnimalTransportMode";
    static constexpr const char* Mode_Cargo = "CargoMode";
    static constexpr const char* CurrentLevelKey = "CurrentLevel";
    static constexpr const char* CurrentVehicleKey = "CurrentVehicle";
    static constexpr const char* AnimalUnlockedKey = "AnimalUnlockedLevel";
    static constexpr const char* CargoUnlockedKey = "CargoUnlockedLevel";
    static constexpr const char* AnimalRewardKey = "AnimalRewardedLevel";
    static constexpr const char* CargoRewardKey = "CargoRewardedLevel";

    // The live controller (the first one created while none is registered).
    static inline engine::Ref<GameManager> Instance;

    // ---- Scene references, in the scene's order ----
    engine::Ref<packages::ChaseCamera> _chaseCamera;  // its object is what "show/hide the chase camera" means
    engine::Ref<engine::GameObject> _driveControls;
    engine::Ref<engine::GameObject> _walkControls;
    engine::Ref<engine::GameObject> _character_controls;
    engine::Ref<engine::GameObject> _fadeImg;  // plays each time it is shown
    engine::Ref<engine::Text> _levelNumberDisplayerText;
    engine::Ref<engine::ParticleSystem> _hitEffect;  // with its own sound
    engine::Ref<engine::GameObject> _skipStartCutsceneButton;
    engine::Ref<packages::DrivingButton> _raceButton, _brakeButton, _rightButton, _lefttButton;
    // Weather buttons; each one's first child is its lock badge. Alpha 0.5 = on, 1 = off.
    engine::Ref<engine::Image> _sunButton, _rainButton, _lightButton;
    engine::Ref<engine::Text> _objectiveTxt;
    engine::Ref<engine::Light> Directionlight;  // the sun
    std::vector<engine::RenderSettings> TotalSkybox;  // [0] clear sky, [1] storm sky
    engine::Ref<engine::GameObject> _objectivePanel, _pausePanel, _failPanel, _completePanel,
        _noInternetPanel, _noAdPanel, _vehiclePopupPanel;
    engine::Ref<Splash> _loadingPanel;
    engine::Ref<engine::Image> vehicleDisplayImage;
    std::vector<std::string> vehicleImages;  // one picture (sprite name) per truck index
    Objects _playerTrucks;                   // garage order: index = "CurrentVehicle"
    engine::Ref<engine::GameObject> _playerCharacter;
    Objects _finishEffects;                  // one per truck
    Objects animalLevels, cargoLevels;
    Objects animalStartPoints, cargoStartPoints;  // their transforms: where the truck starts
    Timelines animalStartTimelines, cargoStartTimelines;
    Objects animalStartCutscenes, cargoStartCutscenes;
    Timelines animalMidTimelines;
    Objects animalMidCutscenes;
    Timelines animalEndTimelines;
    Objects animalEndCutscenes;
    Objects characterStartPoints;
    Objects PickPoints;        // pick-up point of each cargo level
    Objects LineRendrerPaths;  // the walk route (a LineRendererPathDrawer) of each cargo level
    engine::Ref<engine::AudioSource> _backgroundSound, _completionMusic, _hornSound, _rainSound, _beep,
        _clickButtonSound;
    engine::Ref<engine::Text> _levelRewardText, _bonusRewardText, _totalRewardText;
    engine::Ref<engine::Button> _DoubleRewardBtn;
    std::vector<engine::Ref<engine::Text>> _coinsText;
    engine::Ref<engine::GameObject> _adPanelPopup;
    engine::Ref<engine::Text> _countdownText;
    engine::Ref<engine::Image> _Fillbar;

    // ---- Run state ----
    int _totalReward = 0;
    bool _ClaimedDouble = false;
    float _countdownDuration = 5.0f;  // seconds of the commercial countdown
    float _currentTime = 0.0f;
    bool isSkipped = false;
    bool isInVehicle = false;
    bool isRain = false, isLightning = false;
    int currentTruck = 0;
    int currentLevel = 0;
    engine::RoutineHandle _startcutsceneCR;
    std::string currentVehicle = CurrentVehicleKey;
    std::vector<int> vehicleShuffle;
    int shuffleIndex = 0, selectedVehicleIndex = 0;
    int sunCount = 0, lightCount = 0, rainCount = 0;

    // ---- Mode ----
    static bool IsAnimalMode();  // read afresh at every use
    const Objects& Levels() const;
    const Objects& StartPoints() const;
    const Timelines& StartTimelines() const;
    const Objects& StartCutscenes() const;
    static const char* UnlockedKey();
    static const char* RewardKeyPrefix();
    static std::string GetRewardKey(int lvl);
    static int GetUnlockedLevel();
    static void SetUnlockedLevel(int value);  // flushed
    template <typename T>
    static bool IsAssigned(const std::vector<engine::Ref<T>>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)];
    }

    // ---- Start, trucks, character, controls (game_manager.cpp) ----
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void UpdateCoins();
    void EnableVehicleControl();
    void CloseObjective();
    void ChangeControls();
    void PlayHorn();
    void PlayClickSound();
    void SafeDisableAllModeLevels();
    void RegisterTrucks();
    void RegisterCharacter();
    void ShowObjective();

    // ---- Cutscenes (game_manager_cutscenes.cpp) ----
    enum class MidCutscene { GoatsDealing, GoatBuying, MeatShop, CowBuying, SickAnimal };
    void SkipStartCutscene();
    void MidCutscene_GoatsDealing();
    void MidCutscene_GoatBuying();
    void MidCutscene_MeatShop();
    void MidCutscene_CowBuying();
    void MidCutscene_SickAnimal();

    // ---- Goods and route (game_manager_goods.cpp) ----
    void PickGoods();
    void CollectingCheckpoint(engine::GameObject& checkpoint);
    void RegisterFinishPoint();

    // ---- Rewards and ad offers (game_manager_offers.cpp) ----
    void ClaimDoubleReward();
    void SkipLevel();
    void OnLevelUnlockReward(int levelIndex);
    void ToggleMusic();
    void ShowRandomVehiclePopup();
    void SelectVehicleWithReward();
    void ClosePopup();
    void SpawnVehicleByIndex(int newIndex);
    void ShowGpInterstitial();

    // ---- Weather (game_manager_weather.cpp) ----
    void ApplyWeatherAtStart();
    void Sun();
    void Lightning();
    void Rain();
    void SunRewardAd();
    void LightningRewardAd();
    void RainRewardAd();
    void ChangeWeather(int index);

    // ---- Level end and scene buttons (game_manager_level_end.cpp) ----
    void AllButtonsBehaviour(const std::string& ButtonsFunction);
    void OnButtonPressed(const std::string& ButtonsFunction);
    void ShowInterstitial(const std::string& ButtonsFunction);
    void CompleteLevel();
    void ClaimSingleReward();

    // ---- Play-script and scene binding (game_manager_operations.cpp) ----
    // Publishes every operation the scene binds ("GameManager.CompleteLevel", ...) for `call`.
    void RegisterOperations();

private:
    // ---- Shared by the companion files ----
    // "CurrentLevel" / "CurrentVehicle" as stored, except that an index naming no level of this
    // mode or no truck of this scene plays index 0 instead (one log line; the store keeps its
    // value). A list that is still empty (the scene is being built) takes the value as stored.
    int StoredLevel();
    int StoredTruck();
    engine::GameObject* Truck(int index) const;
    TruckInfo* TruckInfoOf(int index) const;
    engine::Rigidbody* BodyOf(int index) const;
    // The truck's own in-truck load component, else the registered one.
    LevelWiseInTruckData* InTruckLoadOf(int index) const;
    void ShowInTruckLoad(int truck, int level, bool shown) const;
    void ShowChaseCamera(bool shown) const;
    void ShowFade() const;  // starts the fade over even when it is still showing
    void StartDrivingTruck(int index) const;  // the driver in the cab and the engine on
    static void Play(const engine::Ref<engine::AudioSource>& sound);
    static void Stop(const engine::Ref<engine::AudioSource>& sound);
    static void Show(const engine::Ref<engine::GameObject>& object, bool shown);
    // The placement layer when it is there, else null: the ad calls that are skipped without it.
    static LevelAds* Ads();
    void ShowNoInternetPanel() const;
    void ShowNoAdPanel() const;
    // Every rewarded offer of the level: `reward` runs on this controller (if it is still there)
    // when the ad pays; no internet or no ad shows its panel and changes nothing else.
    void ShowRewardedOffer(LevelAds& ads, std::function<void(GameManager&)> reward);
    engine::Ref<GameManager> self() { return engine::Ref<GameManager>(this); }

    void CargoStart();
    engine::Routine InterpolateTruckAfterStart();
    engine::Routine BoardingRoutine();

    engine::Routine StartCutsceneRoutine();
    void StartCutsceneSkipSteps();
    engine::Routine MidCutsceneRoutine(MidCutscene kind, int truck, int level);
    void StartMidCutscene(MidCutscene kind);

    engine::Routine GoodsLoadingRoutine();

    void Reshuffle();
    engine::Routine InterstitialCountdown();

    engine::GameObject* WeatherEffect(int truck, size_t which) const;  // 0 rain, 1 storm
    void SetStormSky();
    void ApplyStorm();
    void ApplyRain();

    void ShowInterstitalCR(const std::string& ButtonsFunction);
    engine::Routine InterstitialAfterSceneButton();
    engine::Routine CompletionRoutine(int truckIndex, int levelIndex);
    void ShowLoadingPanel(const std::string& sceneName);

    bool levelFallbackLogged_ = false, truckFallbackLogged_ = false;
    // Counts weather operations, so a mid cutscene can tell whether the weather changed under it.
    int weatherChanges_ = 0;
    // This run's level reward has been credited (single or double): one result panel pays once.
    bool rewardPaid_ = false;
    std::mt19937 shuffleRandom_{std::random_device{}()};

    // Each companion file publishes its own operations; RegisterOperations calls them all.
    void registerStartOperations();
    // Publishes "GameManager.<name>" for this controller; the entry goes with it. A number or
    // an action name is the operation's one argument.
    void publish(const char* name, void (GameManager::*operation)());
    void publish(const char* name, void (GameManager::*operation)(int));
    void publish(const char* name, void (GameManager::*operation)(const std::string&));
    void registerCutsceneOperations();
    void registerGoodsOperations();
    void registerOfferOperations();
    void registerWeatherOperations();
    void registerLevelEndOperations();
};
