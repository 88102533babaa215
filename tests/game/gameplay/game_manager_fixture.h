// A small level scene for the level controller's tests: levels of both modes, three trucks, timed
// cutscenes, the panels and texts, and a stand-in for the ad layer that records every call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/effects/particle_system.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/time.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/splash.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_ads.h"
#include "game/gameplay/level_loads.h"
#include "game/gameplay/truck_info.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"
#include "tests/support/engine_fixture.h"

namespace gmtest {

using engine::GameObject;

// Records the level's ad calls; rewarded requests wait until the test answers them.
class FakeLevelAds final : public LevelAds {
public:
    // Set to false to play the scene as if there were no placement layer.
    bool present = true;
    std::vector<std::string> calls;
    struct Request {
        // The request made with two callbacks leaves noInternet empty.
        Callback reward, noInternet, notAvailable;
    };
    std::vector<Request> open;  // rewarded requests not answered yet, oldest first

    bool Present() override { return present; }
    void ShowTopBanners() override { calls.push_back("ShowTopBanners"); }
    void HideMediumBannerBottomLeft() override { calls.push_back("HideMediumBannerBottomLeft"); }
    void ShowMediumBannerBottomLeft() override { calls.push_back("ShowMediumBannerBottomLeft"); }
    void StartRuntimeCommercial() override { calls.push_back("StartRuntimeCommercial"); }
    void StopRuntimeCommercial() override { calls.push_back("StopRuntimeCommercial"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void ShowInterstitialWithFillerLoading() override { calls.push_back("ShowInterstitialWithFillerLoading"); }
    // Keeps the callbacks instead of calling them, so a test decides when the answer comes, even
    // long after the scene has moved on.
    void ShowRewardedAds(Callback reward, Callback noInternet, Callback adNotAvailable) override {
        calls.push_back("ShowRewardedAds");
        open.push_back({std::move(reward), std::move(noInternet), std::move(adNotAvailable)});
    }
    // Records the same name as the form with three callbacks, so count("ShowRewardedAds") covers
    // both.
    void ShowRewardedAds(Callback reward, Callback adNotAvailable) override {
        calls.push_back("ShowRewardedAds");
        open.push_back({std::move(reward), {}, std::move(adNotAvailable)});
    }

    // Counts exact names since the list was last cleared, including calls made while the scene was
    // starting.
    int count(std::string_view call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    // Answers the oldest open request the way the ad layer would.
    void Reward() { answer(&Request::reward); }
    void NoInternet() { answer(&Request::noInternet); }
    void NotAvailable() { answer(&Request::notAvailable); }

private:
    // The pointer to member selects which of the three callbacks is run, so the three kinds of
    // answer share the same handling of the queue.
    void answer(Callback Request::*which) {
        // On failure ASSERT_FALSE returns from this function, which keeps front() from being
        // called on an empty list. It can do so only in a function that returns void.
        ASSERT_FALSE(open.empty()) << "no rewarded ad was requested";
        // Moved out and erased before the callback runs, because the callback may request another
        // ad. That would add to the same list and could move its elements while one of them is in
        // use.
        Request request = std::move(open.front());
        open.erase(open.begin());
        // An empty callback is skipped, and the request still counts as answered.
        if (request.*which) (request.*which)();
    }
};

// A plain aggregate with defaults, so a test names only what it changes. Designated initializers
// must follow the order of the fields: animalStartSeconds before midSeconds.
struct LevelScene {
    // Sets the length of the level lists for both modes and the number of loads in each truck.
    int levels = 3;
    // Start-cutscene timeline of each animal level, seconds; 0 or less: the level has none.
    double animalStartSeconds = 4.0;
    double midSeconds = 6.0;   // every animal level's mid cutscene
    // Levels are counted from 0 here. With the default of three levels only level 1 gets an end
    // cutscene; level 3 needs a scene of at least four.
    double endSeconds = 8.0;   // the end cutscenes of animal levels 1 and 3
};

// Tests store the menu's choices, then call Begin, which builds the scene and runs one frame;
// after that they call the controller directly or let time pass. The pointers and lists below give
// access to the parts of the scene that Build made.
class GameManagerTest : public testsupport::EngineTest {
protected:
    // The ad layer is in place before any scene exists, so calls from the controller's first frame
    // are recorded too.
    GameManagerTest() { LevelAds::Install(&ads); }
    // The installed pointer refers to a member of this fixture. It is taken back here because the
    // destructor's body runs before the members are destroyed.
    ~GameManagerTest() override { LevelAds::Install(nullptr); }

    static engine::PrefStore& prefs() { return engine::Prefs(); }

    // What the menu stored for this run; written before the scene is made, as the menu does.
    void Store(const std::string& mode, int level, int truck, int weather = 0) {
        // The four keys are written together, so a test that stores twice leaves nothing from the
        // first choice. Level and truck are positions in the lists Build fills, counted from 0.
        prefs().writeString("SelectedMode", mode);
        prefs().writeInt("CurrentLevel", level);
        prefs().writeInt("CurrentVehicle", truck);
        prefs().writeInt("CurrentWeather", weather);
    }
    void StoreAnimal(int level, int truck, int weather = 0) { Store("AnimalTransportMode", level, truck, weather); }
    void StoreCargo(int level, int truck, int weather = 0) { Store("CargoMode", level, truck, weather); }

    // The scene as the builder makes it: the controller first, then everything it is wired to.
    GameManager& Build(const LevelScene& scene = {}) {
        // A test may build more than once, as after RestartEngine. Pointers left from the earlier
        // scene would keep their places at the front, and truck(0) would return an old object.
        trucks.clear();
        sounds.clear();
        GameObject& holder = GameObject::Create("GameManager");
        // The controller exists before its fields are set, so the whole of Build has to finish
        // before the first engine step. Begin keeps to that order.
        gm = &holder.AddComponent<GameManager>();

        GameObject& cameraObject = GameObject::Create("ChaseCamera");
        camera = &cameraObject.AddComponent<packages::ChaseCamera>();
        gm->_chaseCamera = camera;

        gm->_driveControls = &Hidden("DriveControls");
        gm->_walkControls = &Hidden("WalkControls");
        gm->_character_controls = &Hidden("CharacterControls");
        gm->_fadeImg = &Hidden("Fade");
        gm->_levelNumberDisplayerText = &MakeText("LevelNumber", "");
        GameObject& hit = GameObject::Create("HitEffect");
        hitEffect = &hit.AddComponent<engine::ParticleSystem>();
        hitEffect->sound = &MakeSound(hit, "hit", false);
        gm->_hitEffect = hitEffect;
        gm->_skipStartCutsceneButton = &Hidden("SkipButton");

        GameObject& controls = GameObject::Create("Buttons");
        // Loops over the addresses of the fields so that the assignment reaches the controller
        // itself; a loop over their values would fill only copies.
        for (auto* slot : {&gm->_raceButton, &gm->_brakeButton, &gm->_rightButton, &gm->_lefttButton})
            *slot = &GameObject::Create("DrivingButton", &controls.transform()).AddComponent<packages::DrivingButton>();

        gm->_sunButton = &WeatherButton("SunButton");
        gm->_rainButton = &WeatherButton("RainButton");
        gm->_lightButton = &WeatherButton("StormButton");
        gm->_objectiveTxt = &MakeText("Objective", "scene objective");
        gm->Directionlight = &GameObject::Create("Sun").AddComponent<engine::Light>();
        engine::RenderSettings clear, storm;
        clear.skyColor = {0.3f, 0.6f, 0.9f, 1};
        storm.skyColor = {0.2f, 0.2f, 0.25f, 1};
        // The order matters: the clear sky is entry 0 and the storm sky is entry 1.
        gm->TotalSkybox = {clear, storm};

        // The eight panels share one name, so a test has to reach them through the controller's
        // fields and not by name.
        for (auto* panel : {&gm->_objectivePanel, &gm->_pausePanel, &gm->_failPanel, &gm->_completePanel, &gm->_noInternetPanel,
                            &gm->_noAdPanel, &gm->_vehiclePopupPanel, &gm->_adPanelPopup})
            *panel = &Hidden("Panel");
        GameObject& loading = Hidden("LoadingPanel");
        gm->_loadingPanel = &loading.AddComponent<Splash>();
        gm->vehicleDisplayImage = &GameObject::Create("VehicleImage").AddComponent<engine::Image>();
        // One picture name for each truck, in the order in which the trucks are made below.
        gm->vehicleImages = {"truck0", "truck1", "truck2"};

        // MakeTruck adds to the controller's lists, so it can run only after gm is set.
        for (int t = 0; t < 3; ++t) MakeTruck(t, scene.levels);
        gm->_playerCharacter = &GameObject::Create("Character");

        for (int l = 0; l < scene.levels; ++l) {
            const std::string n = std::to_string(l);
            gm->animalLevels.push_back(&Hidden("AnimalLevel" + n));
            gm->cargoLevels.push_back(&Hidden("CargoLevel" + n));
            // x gives the level and z the kind of start point: 100 for animals, 200 for cargo, 300
            // for the character. The cargo start of level 2 is thus at (20, 0, 200), and a
            // position alone tells which list it came from.
            gm->animalStartPoints.push_back(&Point("AnimalStart" + n, {10.0f * static_cast<float>(l), 0, 100}));
            gm->cargoStartPoints.push_back(&Point("CargoStart" + n, {10.0f * static_cast<float>(l), 0, 200}));
            gm->characterStartPoints.push_back(&Point("CharacterStart" + n, {10.0f * static_cast<float>(l), 0, 300}));
            gm->PickPoints.push_back(&Hidden("PickPoint" + n));
            // The routes start visible, unlike the levels and pick points around them.
            gm->LineRendrerPaths.push_back(&GameObject::Create("Route" + n));
            // With a length of 0 or less the two lists stay empty; they are not filled with null
            // entries.
            if (scene.animalStartSeconds > 0) {
                auto [object, timeline] = Cutscene("StartCutscene" + n, scene.animalStartSeconds);
                gm->animalStartCutscenes.push_back(object);
                gm->animalStartTimelines.push_back(timeline);
            }
            auto [mid, midTimeline] = Cutscene("MidCutscene" + n, scene.midSeconds);
            gm->animalMidCutscenes.push_back(mid);
            gm->animalMidTimelines.push_back(midTimeline);
            // Levels without an end cutscene still get null entries below, so the position in the
            // list remains the level number.
            if (l == 1 || l == 3) {
                auto [end, endTimeline] = Cutscene("EndCutscene" + n, scene.endSeconds);
                gm->animalEndCutscenes.push_back(end);
                gm->animalEndTimelines.push_back(endTimeline);
            } else {
                gm->animalEndCutscenes.push_back(nullptr);
                gm->animalEndTimelines.push_back(nullptr);
            }
        }

        // The order of these names is tied to the positions used below: the fourth name, rain, is
        // sounds[3]. A name inserted in the middle would shift the wiring of the ones after it.
        for (const char* name : {"background", "completion", "horn", "rain", "beep", "click"}) {
            GameObject& object = GameObject::Create(std::string(name) + "Sound");
            sounds.push_back(&MakeSound(object, name, true));
        }
        gm->_backgroundSound = sounds[0];
        gm->_completionMusic = sounds[1];
        gm->_hornSound = sounds[2];
        gm->_rainSound = sounds[3];
        gm->_beep = sounds[4];
        gm->_clickButtonSound = sounds[5];

        gm->_levelRewardText = &MakeText("LevelReward", "");
        gm->_bonusRewardText = &MakeText("BonusReward", "");
        gm->_totalRewardText = &MakeText("TotalReward", "");
        GameObject& doubleButton = GameObject::Create("DoubleReward");
        gm->_DoubleRewardBtn = &doubleButton.AddComponent<engine::Button>();
        // A second button sits on a child of the first, so a search that begins at the outer
        // button can meet two of them.
        innerDoubleButton = &GameObject::Create("DoubleRewardIcon", &doubleButton.transform()).AddComponent<engine::Button>();
        // Two texts, so a test can check that the amount of coins reaches more than the first.
        gm->_coinsText = {&MakeText("Coins", ""), &MakeText("CoinsToo", "")};
        gm->_countdownText = &MakeText("CountdownText", "");
        gm->_Fillbar = &GameObject::Create("Fillbar").AddComponent<engine::Image>();

        GameObject& cargo = GameObject::Create("CargoLoads");
        cargoLoads = &cargo.AddComponent<CargoLevelData>();
        // One hidden load for each level, so a level number can be used directly as the position.
        for (int l = 0; l < scene.levels; ++l)
            cargoLoads->_CargolevelWiseData.push_back(&Hidden("CargoLoad" + std::to_string(l), &cargo.transform()));

        GameObject& clock = GameObject::Create("Countdown");
        timer = &clock.AddComponent<CountdownTimer>();
        return *gm;
    }

    // Builds the scene and runs its first frame.
    GameManager& Begin(const LevelScene& scene = {}) {
        Build(scene);
        // The controller reads the stored choices from this step on, so preferences written after
        // Begin come too late for the start of the level.
        eng.Step();
        return *gm;
    }

    GameObject& truck(int t) const { return *trucks[static_cast<size_t>(t)]; }
    // Dereferenced without a check because MakeTruck gives each truck this component; the same
    // holds for the body and the vehicle controller below.
    TruckInfo& info(int t) const { return *truck(t).GetComponent<TruckInfo>(); }
    engine::Rigidbody& body(int t) const { return *truck(t).GetComponent<engine::Rigidbody>(); }
    bool engineOn(int t) const { return truck(t).GetComponent<packages::VehicleController>()->engineRunning(); }
    GameObject& rainEffect(int t) const { return *info(t).truckWeathers[0]; }
    GameObject& stormEffect(int t) const { return *info(t).truckWeathers[1]; }
    // The truck comes first and the level second: inTruckLoad(2, 1) is the object named
    // Animals2_1.
    GameObject& inTruckLoad(int t, int level) const {
        return *truck(t).GetComponentInChildren<LevelWiseInTruckData>(true)->_levelWiseData[static_cast<size_t>(level)];
    }
    // Relies on the lock being the first child, which WeatherButton makes sure of by adding no
    // other.
    static GameObject& badge(const engine::Ref<engine::Image>& button) { return button->transform().GetChild(0).gameObject(); }
    // An empty reference counts as not shown. A check that something is hidden therefore also
    // passes for a field that was not wired.
    static bool shown(const engine::Ref<GameObject>& object) { return object && object->activeSelf(); }
    bool cameraShown() const { return camera->gameObject().activeSelf(); }

    FakeLevelAds ads;
    GameManager* gm = nullptr;
    packages::ChaseCamera* camera = nullptr;
    engine::ParticleSystem* hitEffect = nullptr;
    engine::Button* innerDoubleButton = nullptr;
    CargoLevelData* cargoLoads = nullptr;
    CountdownTimer* timer = nullptr;
    // In the order of creation, so the position equals the truck number in the stored choice.
    std::vector<GameObject*> trucks;
    std::vector<engine::AudioSource*> sounds;

private:
    // Components added to the returned object join it while it is inactive, so what they do on
    // being enabled waits until the object is shown.
    static GameObject& Hidden(const std::string& name, engine::Transform* parent = nullptr) {
        GameObject& object = GameObject::Create(name, parent);
        object.SetActive(false);
        return object;
    }
    static GameObject& Point(const std::string& name, const engine::Vector3& at) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(at);
        return object;
    }
    static engine::Text& MakeText(const std::string& name, const std::string& text) {
        auto& t = GameObject::Create(name).AddComponent<engine::Text>();
        t.text = text;
        return t;
    }
    static engine::AudioSource& MakeSound(GameObject& object, const std::string& name, bool loop) {
        auto& source = object.AddComponent<engine::AudioSource>();
        // The 30 s length is well beyond the stretches of time the cutscene tests run, so a sound
        // that has gone quiet there was stopped and did not run out.
        source.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{name, 30.0f});
        source.loop = loop;
        return source;
    }
    static engine::Image& WeatherButton(const std::string& name) {
        GameObject& object = GameObject::Create(name);
        auto& image = object.AddComponent<engine::Image>();
        GameObject::Create(name + "Lock", &object.transform());  // the lock badge, shown
        return image;
    }
    static std::pair<engine::Ref<GameObject>, engine::Ref<engine::Timeline>> Cutscene(const std::string& name, double seconds) {
        // The cutscene starts hidden, and its timeline sits on the same object, so showing the
        // object and reading its length concern one thing.
        GameObject& object = Hidden(name);
        auto& timeline = object.AddComponent<engine::Timeline>();
        // Gives the timeline its length directly, so no tracks have to be built for a timed
        // cutscene.
        timeline.fixedDuration = seconds;
        return {&object, &timeline};
    }
    void MakeTruck(int t, int levels) {
        const std::string n = std::to_string(t);
        GameObject& truckObject = Hidden("Truck" + n);
        // These two are created before the truck's other children. A child added ahead of them
        // would shift the positions noted here.
        Hidden("LoadingView" + n, &truckObject.transform());     // child 0
        Hidden("BoardingMarker" + n, &truckObject.transform());  // child 1
        auto& truckInfo = truckObject.AddComponent<TruckInfo>();
        truckInfo.Driver = &Hidden("Driver" + n, &truckObject.transform());
        // The order is fixed: rain is entry 0 and storm is entry 1, which rainEffect and
        // stormEffect depend on.
        truckInfo.truckWeathers = {&Hidden("Rain" + n, &truckObject.transform()), &Hidden("Storm" + n, &truckObject.transform())};
        auto& body = truckObject.AddComponent<engine::Rigidbody>();
        // The scene has no ground, so gravity would pull the truck down during the timed runs.
        body.SetUseGravity(false);
        truckObject.AddComponent<packages::VehicleController>();
        GameObject& loads = GameObject::Create("InTruckLoads" + n, &truckObject.transform());
        auto& data = loads.AddComponent<LevelWiseInTruckData>();
        // One hidden load for each level, named by truck and level, so the level number is the
        // position in the list.
        for (int l = 0; l < levels; ++l) data._levelWiseData.push_back(&Hidden("Animals" + n + "_" + std::to_string(l), &loads.transform()));
        // The controller's trucks, its finish effects and the fixture's own list each grow by one
        // here, so the same number selects matching entries in all three.
        gm->_playerTrucks.push_back(&truckObject);
        gm->_finishEffects.push_back(&Hidden("Finish" + n));
        trucks.push_back(&truckObject);
    }
};

}  // namespace gmtest
