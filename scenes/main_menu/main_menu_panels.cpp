// The main menu's own panels: the main panel, settings, the exit prompt, the message panels, the
// remove-ads offer and the debug console, with the helpers every menu part lays out with.
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/ui/slider.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/reward_ready_check.h"
#include "game/menus/rotate_ad_icon.h"
#include "game/menus/shop_with_ads.h"
#include "game/menus/sound_and_settings_manager.h"
#include "game/menus/weather_manager.h"
#include "scenes/game_audio_mixer.h"
#include "scenes/main_menu/main_menu_parts.h"

namespace scenes {
namespace {

// Builds the menu's own panels on the shared canvas in two phases. The Build functions create the
// objects and store pointers to them in the controllers held by MenuBuild; WireMainPanel runs
// after them and connects main-panel buttons to panels that did not exist when the buttons were
// made. BuildMainPanel has to come before the settings, exit and message builders, because they
// read the main panel or its remove-ads button back out of the menu controller. Click and slider
// handlers outlive the build, so they capture engine::Ref handles instead of the MenuBuild and
// test them before each use.
const engine::Color kPanelBackdrop{0.16f, 0.12f, 0.07f, 0.92f};
const engine::Color kOverlayBackdrop{0.05f, 0.05f, 0.05f, 0.85f};
const engine::Color kMarkColor{0.95f, 0.8f, 0.2f, 1.0f};

using PanelCall = void (MainMenuManager::*)(engine::GameObject*);

// A button that runs a menu transition towards `target`.
engine::Button& TransitionButton(MenuBuild& b, engine::GameObject& parent, const std::string& name, const std::string& label,
                                 PanelCall call, engine::GameObject& target, const RectDef& rect) {
    // The handles are taken now, so the target must already exist at build time. The member
    // pointer in `call` lets one helper serve different transitions, such as SettingsToMain and
    // ExitToMain.
    const engine::Ref<MainMenuManager> menu(&b.menu);
    const engine::Ref<engine::GameObject> to(&target);
    return MakeButton(parent, name, label, [menu, to, call] {
        if (menu && to) (menu.get()->*call)(to.get());
    }, rect);
}

// A small panel over the menu with a message and a button that closes it.
engine::GameObject& MessagePanel(MenuBuild& b, const std::string& name, const std::string& message) {
    auto& panel = MakePanel(b.canvas, name, {{0, 0}, {700, 320}});
    panel.AddComponent<engine::Image>().color = kOverlayBackdrop;
    MakeText(panel, name + "Text", message, {{0, 50}, {640, 140}});
    const engine::Ref<engine::GameObject> self(&panel);
    MakeButton(panel, name + "OkButton", "OK", [self] {
        SoundAndSettingsManager::Click();
        // The panel is hidden, not destroyed, so the pointers that BuildMessagePanels hands to the
        // controllers can show the same panel again.
        if (self) self->SetActive(false);
    }, {{0, -100}, {200, 64}});
    panel.SetActive(false);
    return panel;
}

// The spinning ad icon on a rewarded button.
void AdIcon(engine::GameObject& button, const std::string& name, engine::Vector2 at) {
    auto& icon = MakeImage(button, name, {at, {36, 36}});
    icon.color = {1, 0.85f, 0.1f, 1};
    icon.sprite = "icon_ad";
    icon.gameObject().AddComponent<rotateAdIcon>().uiElement = &icon.gameObject();
}

// A volume slider with the bar that shows its value.
engine::Slider& VolumeSlider(engine::GameObject& parent, const std::string& name, const std::string& label, float y) {
    MakeText(parent, name + "Label", label, {{-300, y}, {220, 50}});
    auto& object = MakePanel(parent, name, {{80, y}, {460, 30}});
    object.AddComponent<engine::Image>().color = {0.25f, 0.2f, 0.15f, 1};
    // The fill has to stay the slider object's first child: StartAtMixerLevel reaches it through
    // GetChild(0).
    auto& fill = MakeImage(object, name + "Fill", {{0, 0}, {460, 30}});
    fill.color = {0.55f, 0.75f, 0.25f, 1};
    fill.type = engine::Image::Type::Filled;
    auto& slider = object.AddComponent<engine::Slider>();
    // Above 0: a slider at 0 would ask the mixer for minus infinity.
    slider.minValue = 0.0001f;
    // On the usual 20*log10 scale the range runs from -80 dB at 0.0001 to 0 dB at 1, so the slider
    // can lower a level but not boost it.
    slider.maxValue = 1.0f;
    const engine::Ref<engine::Image> bar(&fill);
    slider.onValueChanged.Connect([bar](float v) {
        if (bar) bar->SetFillAmount(v);
    }).Release();
    return slider;
}

// The slider at the level the mixer holds now, so a second visit to the menu shows the volume
// the player left, not the scene's default.
void StartAtMixerLevel(engine::Slider& slider, const std::string& parameter) {
    float db = 0;
    // A parameter the mixer cannot report counts as 0 dB, which puts the slider at full volume.
    if (!GameAudioMixer()->GetFloat(parameter, db)) db = 0;
    // The mixer works in decibels and the slider in linear gain: -20 dB becomes 0.1. A level below
    // the slider's range, say -100 dB (0.00001), is raised to minValue.
    slider.SetValue(std::max(slider.minValue, engine::DecibelsToGain(db)));
    // The bar is also set directly, so it matches whether or not SetValue raised a change. A
    // slider without children, or whose first child has no Image, is left without a bar update.
    if (auto* fill = slider.transform().childCount() > 0 ? slider.transform().GetChild(0).gameObject().GetComponent<engine::Image>() : nullptr)
        fill->SetFillAmount(slider.value());
}

}  // namespace

engine::GameObject& MakeMenuPanel(MenuBuild& b, const std::string& name, engine::Color backdrop) {
    auto& panel = MakePanel(b.canvas, name);
    panel.AddComponent<engine::Image>().color = backdrop;
    // Callers add the contents after the panel is already inactive, which is why the wiring step
    // looks objects up with FindIncludingInactive.
    panel.SetActive(false);
    return panel;
}

engine::Text& MakeHeading(engine::GameObject& panel, const std::string& name, const std::string& text) {
    auto& heading = MakeText(panel, name, text, {{0, 300}, {1000, 70}});
    heading.fontSize = 44;
    return heading;
}

engine::Button& MakeButtonWithChildren(engine::GameObject& parent, const std::string& name, const std::string& label,
                                       std::function<void()> onClick, const RectDef& rect,
                                       const std::function<void(engine::GameObject&)>& children) {
    // The label is withheld from MakeButton and added last. That keeps whatever `children` builds
    // at the front of the child list, where child index 0 is expected to be a mark.
    engine::Button& button = MakeButton(parent, name, "", std::move(onClick), rect);
    // This runs before the function returns and the function object is not kept, so callers may
    // capture locals by reference here and read the results straight afterwards. The click handler
    // is different: it is stored, and has to capture by value.
    if (children) children(button.gameObject());
    if (!label.empty()) MakeText(button.gameObject(), name + "Label", label, {{0, 0}, rect.size});
    return button;
}

engine::GameObject& MakeMark(engine::GameObject& parent, const std::string& name, engine::Color color, const RectDef& rect,
                             bool shown) {
    auto& mark = MakeImage(parent, name, rect);
    mark.color = color;
    mark.gameObject().SetActive(shown);
    return mark.gameObject();
}

void BuildMainPanel(MenuBuild& b) {
    const MenuTexts& texts = b.content.menu.texts;
    auto& panel = MakeMenuPanel(b, "MainMenu", {0, 0, 0, 0});  // the garage set shows through
    // BuildSettingsPanel and BuildExitPanel dereference this pointer as the target of their way
    // back, so it must be set before they run.
    b.menu._mainMenuPanelData._panel = &panel;
    MakeText(panel, "MenuTitle", texts.title, {{0, 250}, {800, 110}}).fontSize = 72;
    MakeText(panel, "MenuTagline", texts.tagline, {{0, 185}, {900, 40}});
    auto& coins = MakeText(panel, "MenuCoinsText", "0", {{-60, -40}, {200, 50}, {1, 1}});
    b.menu._coinsText.push_back(&coins);
    BuildPlayerStrip(b, panel);

    const engine::Ref<MainMenuManager> menu(&b.menu);
    // The play button leads to the garage; Garage, SettingsPanel, ExitPanel and Profile are
    // looked up after every panel exists (BuildMainMenu wires them through these buttons).
    MakeButton(panel, "MainMenuPlayButton", "Play", {}, {{0, -40}, {320, 96}});
    MakeButton(panel, "ProfileButton", "Profile", {}, {{-520, 200}, {200, 64}});
    MakeButton(panel, "SettingsButton", "Settings", {}, {{-480, -300}, {200, 64}});
    MakeButton(panel, "ExitButton", "Exit", {}, {{-250, -300}, {200, 64}});
    const engine::Ref<ShopWithAds> shop(&b.shop);
    MakeButton(panel, "ShopButton", "Shop", [shop] {
        if (shop) shop->OpenShopPanel();
    }, {{250, -300}, {200, 64}});
    // These two also start without a handler. WireMainPanel finds both the buttons and their
    // panels by name, so renaming either side means changing the strings there too.
    MakeButton(panel, "DailyRewardButton", "Daily Reward", {}, {{480, -300}, {220, 64}});
    MakeButton(panel, "RateUsButton", "Rate Us", {}, {{480, -200}, {220, 64}});

    // 1000 coins for a rewarded ad; the menu attaches the reward, the check holds it until an ad is ready.
    auto& reward = MakeButton(panel, "RewardCoinsButton", "+1000", {}, {{480, 200}, {200, 64}});
    AdIcon(reward.gameObject(), "RewardCoinsAdIcon", {80, 20});
    reward.gameObject().AddComponent<RewardReadyCheck>().RewardedBtn = &reward;
    b.menu._rewardButtons.push_back(&reward);

    // The click has no handler yet because the offer panel is built later. BuildMessagePanels
    // picks the button up again through _RemoveAdBtn and adds the listener that opens the offer.
    auto& removeAds = MakeButton(panel, "RemoveAdButton", "No Ads", {}, {{480, 100}, {200, 64}});
    b.menu._RemoveAdBtn = &removeAds.gameObject();

    // An unmarked corner spot: three taps open the debug console.
    auto& debug = MakeButton(panel, "DebugToggle", "", [menu] {
        if (menu) menu->ToggleInGameDebugger();
    }, {{-620, 340}, {40, 40}});
    // The button keeps its Image with alpha 0, so the spot is there to tap but draws nothing.
    debug.gameObject().GetComponent<engine::Image>()->color = {0, 0, 0, 0};
}

void BuildSettingsPanel(MenuBuild& b) {
    auto& panel = MakeMenuPanel(b, "SettingsPanel", kPanelBackdrop);
    b.menu._settingsPanelData._panel = &panel;
    MakeHeading(panel, "SettingsTitle", b.content.menu.texts.settingsTitle);
    SoundAndSettingsManager& sound = b.sound;
    engine::Slider& music = VolumeSlider(panel, "MusicSlider", "Music", 150);
    engine::Slider& sfx = VolumeSlider(panel, "SfxSlider", "Sound", 60);
    // Both start levels are set before the manager's handlers are connected below, so putting the
    // sliders in place does not call ChangeMusicVol or ChangeSfxVol as if the player had moved
    // them.
    StartAtMixerLevel(music, sound.exposeParameterBg);
    StartAtMixerLevel(sfx, sound.exposeParameterSfx);
    // The manager gets the sliders before its handlers are connected. Those handlers drop the
    // value they receive and call methods without arguments, so the manager has to hold the
    // sliders itself.
    sound._musicSlider = &music;
    sound._sfxSlider = &sfx;
    const engine::Ref<SoundAndSettingsManager> manager(&sound);
    music.onValueChanged.Connect([manager](float) {
        if (manager) manager->ChangeMusicVol();
    }).Release();
    sfx.onValueChanged.Connect([manager](float) {
        if (manager) manager->ChangeSfxVol();
    }).Release();

    MakeText(panel, "ControlsLabel", "Controls", {{0, -40}, {300, 50}});
    const char* schemes[] = {SoundAndSettingsManager::ControlsArrows, SoundAndSettingsManager::ControlsSteer,
                             SoundAndSettingsManager::ControlsTilt};
    // The buttons stand at x = -260, 0 and 260. The order of `schemes` also fixes the order of
    // _controlSelectors: index 0 is arrows, 1 steer and 2 tilt, so reordering one changes the
    // meaning of the other.
    for (int i = 0; i < 3; ++i) {
        const std::string scheme = schemes[i];
        // Filled in by the children callback, which has already run by the time the mark is pushed
        // below. Marks start hidden; none is chosen here as the current scheme.
        engine::GameObject* mark = nullptr;
        MakeButtonWithChildren(panel, scheme + "Button", scheme, [manager, scheme] {
            SoundAndSettingsManager::Click();
            if (manager) manager->ChangeControls(scheme);
        }, {{float(-260 + 260 * i), -130}, {220, 80}}, [&](engine::GameObject& button) {
            mark = &MakeMark(button, scheme + "Mark", kMarkColor, {{0, -50}, {180, 10}}, false);
        });
        sound._controlSelectors.push_back(mark);
    }
    TransitionButton(b, panel, "SettingsBackButton", "Back", &MainMenuManager::SettingsToMain, *b.menu._mainMenuPanelData._panel,
                     {{0, -280}, {220, 64}});
}

void BuildExitPanel(MenuBuild& b) {
    auto& panel = MakeMenuPanel(b, "ExitPanel", kPanelBackdrop);
    b.menu._exitPanelData._panel = &panel;
    MakeText(panel, "ExitQuestion", b.content.menu.texts.exitQuestion, {{0, 180}, {900, 100}});
    const engine::Ref<MainMenuManager> menu(&b.menu);
    // Object names count from 1 but the index passed on counts from 0: the middle star is
    // ExitStar3, sits at x = 0 and calls CheckRateUsExit(2).
    for (int i = 0; i < 5; ++i) {
        const std::string name = "ExitStar" + std::to_string(i + 1);
        auto& star = MakeButtonWithChildren(panel, name, "", [menu, i] {
            if (menu) menu->CheckRateUsExit(i);
        }, {{float(-240 + 120 * i), 50}, {96, 96}}, [&](engine::GameObject& button) {
            MakeMark(button, name + "Lit", kMarkColor, {{0, 0}, {80, 80}}, false);
        });
        star.gameObject().GetComponent<engine::Image>()->sprite = "star";
        // Stars are pushed from left to right, so entry i is the star that reports i. Its lit look
        // is child 0, since the empty label adds no other child.
        b.menu._rateUsExit.push_back(&star.gameObject());
    }
    auto& thanks = MakeText(panel, "ExitThanks", b.content.menu.texts.thanks, {{0, -60}, {400, 60}});
    thanks.gameObject().SetActive(false);
    b.menu._thanks = &thanks.gameObject();
    MakeButton(panel, "ExitYesButton", "Quit", [menu] {
        if (menu) menu->QuitGame();
    }, {{-160, -200}, {220, 70}});
    // The panel has two ways to stay in the game: this one calls ExitNo, which is given no panel,
    // while the X below runs the ExitToMain transition with the main panel as its target.
    MakeButton(panel, "ExitNoButton", "Stay", [menu] {
        if (menu) menu->ExitNo();
    }, {{160, -200}, {220, 70}});
    TransitionButton(b, panel, "ExitCloseButton", "X", &MainMenuManager::ExitToMain, *b.menu._mainMenuPanelData._panel,
                     {{560, 300}, {70, 70}});
}

void BuildMessagePanels(MenuBuild& b) {
    const MenuTexts& texts = b.content.menu.texts;
    b.menu._noInternetPanel = &MessagePanel(b, "NoInternetPanel", texts.noInternet);
    b.menu._noAdPanel = &MessagePanel(b, "NoAdPanel", texts.noAd);
    // The weather controller shares these two panels with the menu instead of having its own. It
    // is optional, and receives them only if b.weather was set before this function runs.
    if (b.weather) {
        b.weather->_noInternetPanel = b.menu._noInternetPanel;
        b.weather->_noAdPanel = b.menu._noAdPanel;
    }

    // The remove-ads offer leads to the shop, whose item 0 counts the ads.
    auto& offer = MakePanel(b.canvas, "RemoveAdPanel", {{0, 0}, {760, 400}});
    offer.AddComponent<engine::Image>().color = kOverlayBackdrop;
    MakeText(offer, "RemoveAdText", texts.removeAdOffer, {{0, 80}, {700, 160}});
    const engine::Ref<engine::GameObject> offerRef(&offer);
    const engine::Ref<ShopWithAds> shop(&b.shop);
    MakeButton(offer, "RemoveAdOpenShopButton", "Go to the shop", [offerRef, shop] {
        // The offer closes first, so it does not stay open together with the shop.
        if (offerRef) offerRef->SetActive(false);
        if (shop) shop->OpenShopPanel();
    }, {{-150, -120}, {260, 70}});
    MakeButton(offer, "RemoveAdCloseButton", "Not now", [offerRef] {
        SoundAndSettingsManager::Click();
        if (offerRef) offerRef->SetActive(false);
    }, {{150, -120}, {220, 70}});
    offer.SetActive(false);
    b.menu._removeAdPanel = &offer;
    // Without a button from BuildMainPanel, or without a Button component on it, the offer is
    // still built but gets no opener.
    if (b.menu._RemoveAdBtn)
        if (auto* button = b.menu._RemoveAdBtn->GetComponent<engine::Button>())
            button->onClick.AddListener([offerRef] {
                SoundAndSettingsManager::Click();
                if (offerRef) offerRef->SetActive(true);
            });

    auto& console = MakePanel(b.canvas, "InGameDebugger", {{0, 200}, {1200, 300}});
    console.AddComponent<engine::Image>().color = {0, 0, 0, 0.8f};
    MakeText(console, "InGameDebuggerText", "Debug console", {{0, 100}, {1100, 50}});
    console.SetActive(false);
    b.menu._InGameDebugger = &console;
}

}  // namespace scenes

namespace scenes {
namespace {

// Precondition: an object of this name exists and carries a Button. Inactive objects are included
// because the main panel is still hidden while it is being wired.
engine::Button& FindButton(const char* name) {
    engine::GameObject* object = engine::GameObject::FindIncludingInactive(name);
    return *object->GetComponent<engine::Button>();
}

}  // namespace

// Call this once the garage, settings, exit, profile, daily-reward and rate-us panels exist. Each
// listener copies its target handle at this moment, so a panel assigned to the menu later is not
// picked up, and a click whose target is empty does not run the transition.
void WireMainPanel(MenuBuild& b) {
    MainMenuManager& menu = b.menu;
    const engine::Ref<MainMenuManager> menuRef(&menu);
    auto to = [&](const char* button, PanelCall call, const engine::Ref<engine::GameObject>& target) {
        FindButton(button).onClick.AddListener([menuRef, call, target] {
            if (menuRef && target) (menuRef.get()->*call)(target.get());
        });
    };
    to("MainMenuPlayButton", &MainMenuManager::MainMenuToOtherPanels, menu._garagePanelData._panel);
    to("SettingsButton", &MainMenuManager::MainMenuToOtherPanels, menu._settingsPanelData._panel);
    to("ExitButton", &MainMenuManager::MainMenuToOtherPanels, menu._exitPanelData._panel);
    to("ProfileButton", &MainMenuManager::MainMenuProfileClick, menu._profilePanelData._panel);
    // Unlike `to`, this runs no menu transition: the panel is simply switched on and the main
    // panel is not hidden here. The lookup by name happens once, during wiring, not at each click.
    auto show = [](const char* button, const char* panel) {
        const engine::Ref<engine::GameObject> target(engine::GameObject::FindIncludingInactive(panel));
        FindButton(button).onClick.AddListener([target] {
            SoundAndSettingsManager::Click();
            if (target) target->SetActive(true);
        });
    };
    show("DailyRewardButton", "DailyRewardPanel");
    show("RateUsButton", "RateUsPanel");
}

}  // namespace scenes
