// Test support for the menus: a fresh engine, a stand-in ad layer that records every call, and
// small builders for panels, texts and buttons.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/menus/menu_ads.h"
#include "tests/support/engine_fixture.h"

namespace menu_test {

// What a rewarded offer does in a test.
enum class Rewarded { Reward, NoInternet, NotAvailable, Nothing };

// Records each call by name; `probe` runs at every call so a test can sample the scene then.
class FakeAds : public MenuAds {
public:
    bool interstitialReady = false;
    bool rewardedReady = false;
    // Decides which callback ShowRewardedAds runs; a test sets it before the click.
    Rewarded rewarded = Rewarded::Reward;
    std::vector<std::string> calls;
    std::function<void(const std::string&)> probe;

    void HideMediumBannerBottomLeft() override { record("HideMediumBannerBottomLeft"); }
    void ShowTopBanners() override { record("ShowTopBanners"); }
    void ShowMediumBannerBottomLeft() override { record("ShowMediumBannerBottomLeft"); }
    bool CanShowInterstitialLoading() override { return interstitialReady; }
    void ShowInterstitialWithFillerLoading() override { record("ShowInterstitialWithFillerLoading"); }
    void ShowInterstitial() override { record("ShowInterstitial"); }
    void FirebaseLog(const std::string& message) override { record("FirebaseLog " + message); }
    // Answers before returning, so a test sees the outcome without stepping the engine. The call
    // is recorded first, which lets a probe sample the scene as it was before the reward.
    void ShowRewardedAds(Callback reward, Callback noInternet, Callback adNotAvailable) override {
        record("ShowRewardedAds");
        switch (rewarded) {
            case Rewarded::Reward: reward(); break;
            case Rewarded::NoInternet: noInternet(); break;
            case Rewarded::NotAvailable: adNotAvailable(); break;
            case Rewarded::Nothing: break;
        }
    }
    // Not recorded, like CanShowInterstitialLoading, so repeated polling leaves no entries in
    // calls.
    bool RewardedAdReady() override { return rewardedReady; }

    // Matches the whole entry, so a log call is found only with its message, as in "FirebaseLog
    // opened".
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

private:
    void record(const std::string& call) {
        calls.push_back(call);
        // The call is already in the list when the probe runs, and an unset probe is skipped.
        if (probe) probe(call);
    }
};

class MenuTest : public testsupport::EngineTest {
protected:
    // Members are built before this body runs, so the installed pointer refers to a finished
    // object even though ads is declared last.
    MenuTest() { MenuAds::Install(&ads); }
    // Uninstalls while ads still exists; members are destroyed after this body, and the engine
    // base after them.
    ~MenuTest() override { MenuAds::Install(nullptr); }

    engine::PrefStore& prefs() { return engine::Prefs(); }

    // Without a parent the object becomes a root. The active state is set before the caller can
    // add components to it.
    static engine::GameObject& Object(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
        auto& object = engine::GameObject::Create(name, parent ? &parent->transform() : nullptr);
        object.SetActive(active);
        return object;
    }
    static engine::Text& TextObject(const std::string& name) { return Object(name).AddComponent<engine::Text>(); }
    static engine::Button& ButtonObject(const std::string& name, engine::GameObject* parent = nullptr) {
        return Object(name, parent).AddComponent<engine::Button>();
    }
    // Looks at the object's own flag only, so an object under a hidden parent still counts as
    // shown.
    static bool Shown(const engine::GameObject& object) { return object.activeSelf(); }

    FakeAds ads;
};

}  // namespace menu_test
