// Bootstrap set-up: the ad controller with its AdMob and MAX managers, the countdown and consent panels.
#include "scenes/services/plugin_services.h"

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_content.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/max_mediation.h"
#include "scenes/ui_builder.h"

namespace {

using scenes::MakeButton;
using scenes::MakeImage;
using scenes::MakePanel;
using scenes::MakeText;
using scenes::RectDef;

// RectDef's anchor stays at its default centre, so a zero offset with the 1280x720 size covers the
// whole reference canvas.
constexpr RectDef kFullScreen{{0, 0}, {1280, 720}};

// The loading countdown shown before a full-screen ad: a number or a filling bar.
void AddCountdownPanel(engine::GameObject& canvasPlugin, _loadingAdStuff& panel) {
    // The panel objects are found through the addresses stored in the controller's struct, so a
    // new piece must be both built here and assigned below.
    auto& background = MakeImage(canvasPlugin, "FullScreenBackGround", kFullScreen);
    background.color = {0, 0, 0, 0.85f};
    background.gameObject().SetActive(false);
    panel._FullScreenBackGround = &background.gameObject();

    auto& timer = MakePanel(canvasPlugin, "TimerPanel", {{0, 0}, {520, 260}});
    timer.AddComponent<engine::Image>().color = {0.1f, 0.1f, 0.1f, 0.95f};
    MakeText(timer, "TimerTitle", "Ad starting in", {{0, 70}, {480, 60}});
    auto& integer = MakePanel(timer, "LoadingType_Integer", {{0, -20}, {480, 120}});
    auto& display = MakeText(integer, "CountdownDisplay", "3", {{0, 0}, {200, 120}});
    display.fontSize = 72;
    auto& barGroup = MakePanel(timer, "LoadingType_Bar", {{0, -20}, {480, 60}});
    auto& bar = MakePanel(barGroup, "LoadingBar", {{0, 0}, {440, 24}}).AddComponent<engine::Slider>();
    // The number and the bar share the timer panel as alternatives. The bar group starts hidden
    // and the number group stays active, so showing the timer without touching either gives the
    // number.
    barGroup.SetActive(false);
    timer.SetActive(false);

    panel._Timer_Panel = &timer;
    panel._CountdownDisplay = &display;
    panel.LoadingType_Integer = &integer;
    panel.LoadingType_Bar = &barGroup;
    panel.Loading_Bar = &bar;

    auto& black = MakeImage(canvasPlugin, "BlackBackgroundImageForBanners", kFullScreen);
    black.color = {0, 0, 0, 1};
    black.gameObject().SetActive(false);
    panel.BlackBackgroundImageForBanners = &black.gameObject();
}

// The game's own cookie-consent question; the AdMob manager binds the two buttons at its start.
void AddConsentPanel(engine::GameObject& canvasPlugin, _cookieConsent& consent) {
    auto& panel = MakePanel(canvasPlugin, "ConsentPanel", {{0, 0}, {760, 360}});
    panel.AddComponent<engine::Image>().color = {0.12f, 0.12f, 0.12f, 0.97f};
    MakeText(panel, "ConsentText", "We use cookies to show ads that fit you. Do you accept?", {{0, 70}, {700, 120}});
    // The empty callback makes MakeButton add no listener. The two buttons mirror each other: at
    // offsets of -150 and 150 with a width of 220, their inner edges lie 40 units either side of
    // the middle, which leaves a gap of 80.
    consent.yesButton = &MakeButton(panel, "YesButton", "Yes", {}, {{-150, -100}, {220, 70}});
    consent.noButton = &MakeButton(panel, "NoButton", "No", {}, {{150, -100}, {220, 70}});
    panel.SetActive(false);
    consent.consentPanel = &panel;
}

}  // namespace

// Loads both content files before creating anything, so a failure leaves the two parents
// untouched. After that the order matters: link the controller and its managers, apply the loaded
// values, attach the panels, and activate last. The services go under pluginHolder and their
// screens under canvasPlugin.
void AddAdServices(engine::GameObject& pluginHolder, engine::GameObject& canvasPlugin) {
    std::string error;
    auto units = LoadAdUnits(DefaultAdUnitsFile(), error);
    // The options are read only once the ad units have loaded. If the units fail, options becomes
    // empty without a second load, and the error logged below is still the one from the first
    // file.
    auto options = units ? LoadAdsControllerOptions(DefaultAdsControllerFile(), error) : std::nullopt;
    if (!units || !options) {
        // Shipped content: without it no ad can be configured, so start-up stops with the reason.
        engine::Debug::LogError(error);
        engine::Application::Quit(1);
        return;
    }

    // Built inactive, so that the controller's creation step sees its managers wired.
    auto& controllerObject = engine::GameObject::Create("AdsController", &pluginHolder.transform());
    controllerObject.SetActive(false);
    auto& controller = controllerObject.AddComponent<AdsController>();
    // Both managers are children of the inactive controller object, so they are held back along
    // with it until the links in both directions are set.
    auto& admob = engine::GameObject::Create("AdmobManager", &controllerObject.transform()).AddComponent<AdmobManager>();
    auto& max = engine::GameObject::Create("MaxMediation", &controllerObject.transform()).AddComponent<MaxMediation>();
    controller._admobManager = &admob;
    controller._maxMediation = &max;
    admob.adsController = &controller;
    max.adsController = &controller;
    ApplyAdUnits(*units, admob, max);
    // The options reach the controller as well as the managers, while the ad units concern the two
    // managers alone.
    ApplyAdsControllerOptions(*options, controller, admob, max);

    AddCountdownPanel(canvasPlugin, controller._LoadingAdStuff);
    AddConsentPanel(canvasPlugin, controller._CookieConsent);
    auto& noInternet = MakePanel(canvasPlugin, "AdsControllerNoInternetPanel", kFullScreen);
    noInternet.AddComponent<engine::Image>().color = {0, 0, 0, 0.9f};
    MakeText(noInternet, "AdsControllerNoInternetText", "No internet connection", {{0, 0}, {700, 80}});
    noInternet.SetActive(false);
    controller.InternetCheck.panel = &noInternet;

    // This must stay last. Activation lets the creation step run, and a manager, option or panel
    // assigned after it would come too late for that step.
    controllerObject.SetActive(true);
}
