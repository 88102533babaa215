// A small ad stack for tests: the controller with both managers over the simulated SDKs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "engine/audio/audio_listener.h"
#include "game/ads/max_mediation.h"
#include "game/services/firebase_analytics_handler.h"
#include "sdk/attribution/attribution.h"
#include "sdk/firebase/analytics/firebase_analytics.h"
#include "sdk/gma/full_screen_ads.h"
#include "sdk/gma/simulation.h"
#include "sdk/max/simulation.h"
#include "tests/support/engine_fixture.h"

namespace ad_test {

inline std::string AdmobId(const std::string& format, int slot) { return "admob-" + format + "-" + std::to_string(slot); }
inline std::string MaxId(const std::string& format, int slot) { return "max-" + format + "-" + std::to_string(slot); }

// Counts calls of a callback handed to an ad request.
struct Counter {
    int calls = 0;
    AdCallback callback() {
        return [this] { ++calls; };
    }
};

// The engine (and with it every registered process reset) comes from the base; what stays here is
// the stack's own test set-up.
class AdStack : public testsupport::EngineTest {
protected:
    AdStack() {
        engine::Debug::SetEchoToStderr(false);
        // The base's reset put both ad networks back to their built-in defaults. Their defaults
        // file is read now, as the play-script commands do before steering, so the first load
        // does not lay the file's values over the settings below.
        sdk::gma::Simulation::EnsureDefaultsLoaded();
        sdk::max::Simulation::EnsureDefaultsLoaded();
        auto& gma = sdk::gma::Simulation::settings;
        gma.consent.geography = sdk::gma::DebugGeography::Other;  // no consent form unless a test asks
        gma.player = sdk::gma::PlayerBehaviour::WatchToEnd;
        auto& maxSim = sdk::max::Simulation::settings;
        for (auto format : {sdk::max::AdFormat::Banner, sdk::max::AdFormat::MRec, sdk::max::AdFormat::Interstitial,
                            sdk::max::AdFormat::Rewarded, sdk::max::AdFormat::AppOpen})
            maxSim.fill[format] = true;
        maxSim.player = sdk::max::PlayerBehaviour::WatchToEnd;
        maxSim.watchSeconds[sdk::max::AdFormat::Interstitial] = 5;
        maxSim.watchSeconds[sdk::max::AdFormat::Rewarded] = 10;
        maxSim.watchSeconds[sdk::max::AdFormat::AppOpen] = 3;
    }

    // Creates the stack inactive, lets `configure` change any field, then activates it (the
    // controller's creation step runs with its managers wired, as in the scene set-up).
    void Build(const std::function<void(AdsController&, AdmobManager&, MaxMediation&)>& configure = {}) {
        auto& object = engine::GameObject::Create("AdsController");
        object.SetActive(false);
        auto& c = object.AddComponent<AdsController>();
        auto& a = engine::GameObject::Create("AdmobManager", &object.transform()).AddComponent<AdmobManager>();
        auto& m = engine::GameObject::Create("MaxMediation", &object.transform()).AddComponent<MaxMediation>();
        c._admobManager = &a;
        c._maxMediation = &m;
        a.adsController = &c;
        m.adsController = &c;
        c.TestMode = false;
        c.DebugMode = true;
        c.adPriority = {AdNetwork::Max, AdNetwork::AdMob};

        auto& canvas = engine::GameObject::Create("Canvas_Plugin");
        auto& timer = engine::GameObject::Create("TimerPanel", &canvas.transform());
        auto& integer = engine::GameObject::Create("LoadingType_Integer", &timer.transform());
        auto& display = engine::GameObject::Create("CountdownDisplay", &integer.transform()).AddComponent<engine::Text>();
        auto& barGroup = engine::GameObject::Create("LoadingType_Bar", &timer.transform());
        auto& bar = engine::GameObject::Create("LoadingBar", &barGroup.transform()).AddComponent<engine::Slider>();
        auto& background = engine::GameObject::Create("FullScreenBackGround", &canvas.transform());
        auto& black = engine::GameObject::Create("BlackBackgroundImageForBanners", &canvas.transform());
        black.SetActive(false);
        c._LoadingAdStuff._Timer_Panel = &timer;
        c._LoadingAdStuff._CountdownDisplay = &display;
        c._LoadingAdStuff.LoadingType_Integer = &integer;
        c._LoadingAdStuff.LoadingType_Bar = &barGroup;
        c._LoadingAdStuff.Loading_Bar = &bar;
        c._LoadingAdStuff._FullScreenBackGround = &background;
        c._LoadingAdStuff.BlackBackgroundImageForBanners = &black;

        auto& consent = engine::GameObject::Create("ConsentPanel", &canvas.transform());
        consent.SetActive(false);
        c._CookieConsent.consentPanel = &consent;
        c._CookieConsent.yesButton = &engine::GameObject::Create("YesButton", &consent.transform()).AddComponent<engine::Button>();
        c._CookieConsent.noButton = &engine::GameObject::Create("NoButton", &consent.transform()).AddComponent<engine::Button>();

        using Pos = sdk::gma::AdPosition;
        const std::pair<Pos, BannerAdSize> admobBanners[] = {{Pos::TopRight, BannerAdSize::Banner},
                                                             {Pos::TopLeft, BannerAdSize::Banner},
                                                             {Pos::BottomLeft, BannerAdSize::MediumRectangle},
                                                             {Pos::Top, BannerAdSize::adaptiveSize}};
        for (int i = 0; i < 4; ++i)
            a._BannerAdUnit.push_back({" " + AdmobId("banner", i) + " ", "", admobBanners[i].first, admobBanners[i].second});
        a._InterstitialAdUnit = {{AdmobId("interstitial", 0), ""}};
        a._RewardedAdUnit = {{AdmobId("rewarded", 0), ""}};
        a._RewardedInterstitalAdUnit = {{AdmobId("rewarded_interstitial", 0), ""}};
        a._AppOpenAdUnit = {{AdmobId("app_open", 0), ""}};
        a.UseCoolDown = true;
        a.CoolDownTime = 30;
        a.Advanced.HideAllBannersWhenFullScreenAdShown = true;

        using MP = MaxMediation::_bannerPosition;
        using MS = MaxMediation::BannerSize;
        const std::pair<MP, MS> maxBanners[] = {
            {MP::TopRight, MS::Banner}, {MP::TopLeft, MS::Banner}, {MP::BottomLeft, MS::MediumRectangle}, {MP::TopCenter, MS::Adaptive}};
        for (int i = 0; i < 4; ++i) m._BannerAdUnit.push_back({MaxId("banner", i), "", maxBanners[i].first, maxBanners[i].second});
        m._InterstitialAdUnit = {{MaxId("interstitial", 0), ""}};
        m._RewardedAdUnit = {{MaxId("rewarded", 0), ""}};
        m._AppOpenAdUnit = {{MaxId("app_open", 0), ""}};
        m.UseCoolDown = true;
        m.CoolDownTime = 30;
        m.Advanced.HideAllBannersWhenFullScreenAdShown = true;

        if (configure) configure(c, a, m);
        object.SetActive(true);
        controller = &c;
        admob = &a;
        max = &m;
    }

    // Builds and runs until both SDKs have started and the first loads have answered.
    void BuildAndStart(const std::function<void(AdsController&, AdmobManager&, MaxMediation&)>& configure = {}) {
        Build(configure);
        eng.RunFor(6.0);
    }

    // Real seconds pass by frames; the virtual clock steps 1/60 s.
    void Run(double seconds) { eng.RunFor(seconds); }

    engine::LogCapture log;
    engine::Ref<AdsController> controller;
    engine::Ref<AdmobManager> admob;
    engine::Ref<MaxMediation> max;
};

}  // namespace ad_test
