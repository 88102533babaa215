// A plug-in holder with the real ad controller over the simulated SDKs, remote records and the placement layer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/max_mediation.h"
#include "game/ads/placement/ads_wrapper.h"
#include "game/services/firebase_remote_config_handler.h"
#include "scenes/services/plugin_services.h"
#include "sdk/android/android.h"
#include "sdk/gma/simulation.h"
#include "sdk/max/simulation.h"
#include "tests/support/engine_fixture.h"

namespace placement_test {

using Tolvek::Advertisement::AdsWrapper;

// Unit ids per slot, so a test can tell the four banner slots apart.
inline std::string MaxBannerId(int slot) { return "max-banner-" + std::to_string(slot); }
inline std::string AdmobBannerId(int slot) { return "admob-banner-" + std::to_string(slot); }
inline constexpr const char* kMaxInterstitialId = "max-interstitial-0";
inline constexpr const char* kMaxRewardedId = "max-rewarded-0";

// The records the placement layer reads: the cool-down first, the commercial interval last.
inline const char* const kFlagKeys[] = {
    "ShowInterstitial_MAX", "ShowInterstitial_ADMOB", "ShowReward_MAX", "ShowReward_ADMOB",
    "ShowTopRightBanner_MAX", "ShowTopRightBanner_ADMOB", "ShowTopLeftBanner_MAX", "ShowTopLeftBanner_ADMOB",
    "ShowBottomLeftMediumRect_MAX", "ShowBottomLeftMediumRect_ADMOB", "ShowAdatptiveTopBanner_ADMOB",
    "ShowAdatptiveTopBanner_MAX", "CheckInternet", "ShowAppOpenAtStart_Max", "ShowAppOpenAtResume_MAX",
    "ShowAppOpenAtStart_ADMOB", "ShowAppOpenAtResume_ADMOB", "ShowInterstitialInsteadofAppOpen_MAX",
};

// The engine and every registered process reset (SDK simulations, build list, operations) come
// from the base.
class PlacementFixture : public testsupport::EngineTest {
protected:
    PlacementFixture() {
        engine::Debug::SetEchoToStderr(false);
        // Both ad networks read their defaults file now, so the first load keeps the settings below.
        sdk::max::Simulation::EnsureDefaultsLoaded();
        sdk::gma::Simulation::EnsureDefaultsLoaded();
        auto& max = sdk::max::Simulation::settings;
        for (auto format : {sdk::max::AdFormat::Banner, sdk::max::AdFormat::MRec, sdk::max::AdFormat::Interstitial,
                            sdk::max::AdFormat::Rewarded})
            max.fill[format] = true;
        max.fill[sdk::max::AdFormat::AppOpen] = false;
        max.watchSeconds[sdk::max::AdFormat::Interstitial] = 5;
        max.watchSeconds[sdk::max::AdFormat::Rewarded] = 10;
        max.player = sdk::max::PlayerBehaviour::WatchToEnd;
        sdk::gma::Simulation::settings.consent.geography = sdk::gma::DebugGeography::NotEEA;
    }

    void SetUp() override {
        holder_ = engine::Ref<engine::GameObject>(&engine::GameObject::Create("PluginManager"));
        engine::DontDestroyOnLoad(*holder_);
        canvasPlugin_ = engine::Ref<engine::GameObject>(&engine::GameObject::Create("Canvas_Plugin", &holder_->transform()));
        BuildRemote();
        BuildAds();
        AddPlacementServices(*holder_, *canvasPlugin_);
        wrapper = AdsWrapper::GetInstance();
        ASSERT_TRUE(wrapper);
        // Starts, SDK start-up and the first loads (0.3 s + 0.5 s of real time).
        eng.RunFor(2.0);
    }

    void BuildRemote() {
        auto& object = engine::GameObject::Create("FirebaseRemoteConfigHandler", &holder_->transform());
        auto& handler = object.AddComponent<FirebaseRemoteConfigHandler>();
        // The records below are the test's own; no fetch may replace them.
        handler.initialized = true;
        handler.RemoteData.push_back(Record("InterstitialCoolDown", "0", remoteData::Type::Number));
        for (const char* key : kFlagKeys) handler.RemoteData.push_back(Record(key, "false", remoteData::Type::Bool));
        handler.RemoteData.push_back(Record("AdAfterSeconds", "60", remoteData::Type::Number));
        remote = handler;
    }

    static remoteData Record(const std::string& key, const std::string& value, remoteData::Type type) {
        remoteData record;
        record.key = key;
        record.value = value;
        record.defaultvalue = value;
        record.valueType = type;
        return record;
    }

    void BuildAds() {
        auto& object = engine::GameObject::Create("AdsController", &holder_->transform());
        // Inactive while wired, so the controller's creation step sees its managers.
        object.SetActive(false);
        auto& c = object.AddComponent<AdsController>();
        auto& m = object.AddComponent<MaxMediation>();
        auto& a = object.AddComponent<AdmobManager>();
        c._maxMediation = m;
        c._admobManager = a;
        c.TestMode = false;
        c.DebugMode = true;
        m.adsController = c;
        a.adsController = c;
        for (int slot = 0; slot < 4; ++slot) {
            MaxMediation::_bannerAd maxBanner;
            maxBanner.ANDROID = MaxBannerId(slot);
            if (slot == 2) maxBanner.bannerSize = MaxMediation::BannerSize::MediumRectangle;
            m._BannerAdUnit.push_back(maxBanner);
            AdmobManager::_bannerAd admobBanner;
            admobBanner.ANDROID = AdmobBannerId(slot);
            a._BannerAdUnit.push_back(admobBanner);
        }
        m._InterstitialAdUnit.push_back({kMaxInterstitialId, ""});
        m._RewardedAdUnit.push_back({kMaxRewardedId, ""});
        m.UseCoolDown = true;
        a.UseCoolDown = true;
        object.SetActive(true);
        controller = c;
        maxManager = m;
        admobManager = a;
    }

    // Sets a record's value (flags "true"/"false", numbers as text).
    void SetRemote(const std::string& key, const std::string& value) {
        for (auto& record : remote->RemoteData)
            if (record && record->key == key) {
                record->value = value;
                return;
            }
        FAIL() << "no record " << key;
    }
    void FlagOn(const std::string& key) { SetRemote(key, "true"); }
    // What a configuration update does: every subscriber hears it.
    void RaiseRemoteUpdated() { FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Invoke(); }

    // Puts the active scene at `buildIndex`; the plug-in holder survives the switch.
    void EnterScene(int buildIndex) {
        const std::string name = "Scene" + std::to_string(buildIndex);
        if (!engine::detail::FindScene(buildIndex)) engine::SceneManager::Register(name, buildIndex, [](engine::Scene&) {});
        engine::SceneManager::LoadScene(buildIndex);
        eng.Step();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), buildIndex);
    }

    void SetStep(double seconds) { eng.virtualClock()->setStep(seconds); }
    static void SetOnline(bool online) {
        engine::Application::internetReachability = online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                            : engine::NetworkReachability::NotReachable;
    }
    static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }
    double Now() const { return engine::Time::unscaledTime; }
    // Steps until `done` holds; the real time at which it first held, or nothing within `seconds`.
    std::optional<double> StepUntil(const std::function<bool()>& done, double seconds) {
        const double end = Now() + seconds;
        while (Now() < end) {
            if (done()) return Now();
            eng.Step();
        }
        return done() ? std::optional<double>(Now()) : std::nullopt;
    }
    static constexpr double kFrame = 1.0 / 60.0;
    static int MaxInterstitialShows() { return sdk::max::Simulation::ShowsStarted(sdk::max::AdFormat::Interstitial); }

    engine::LogCapture log;
    engine::Ref<AdsController> controller;
    engine::Ref<MaxMediation> maxManager;
    engine::Ref<AdmobManager> admobManager;
    engine::Ref<FirebaseRemoteConfigHandler> remote;
    engine::Ref<AdsWrapper> wrapper;
    engine::Ref<engine::GameObject> holder_;
    engine::Ref<engine::GameObject> canvasPlugin_;
};

}  // namespace placement_test
