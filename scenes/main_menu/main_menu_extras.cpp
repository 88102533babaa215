// The menu's side offers: the ad-funded shop, the seven-day daily reward and the rate-us prompt.
#include "engine/prefs/pref_store.h"
#include "game/core/pref_keys.h"
#include "game/menus/daily_reward7.h"
#include "game/menus/rate_us_handler.h"
#include "game/menus/rotate_ad_icon.h"
#include "game/menus/shop_with_ads.h"
#include "game/menus/sound_and_settings_manager.h"
#include "scenes/main_menu/main_menu_parts.h"

namespace scenes {
namespace {

// Builds three hidden overlay panels on the menu canvas and hands each one's widgets to a
// controller that already exists in MenuBuild. The builders run once and store references in the
// controllers' fields; after that the controllers drive the panels. Position is the link between
// content and controller: shop item i, day i and star i keep the same index in the controller's
// list. Handlers outlive the builder calls, so they hold engine::Ref copies and test them before
// use.
const engine::Color kOverlayBackdrop{0.08f, 0.06f, 0.04f, 0.95f};
const engine::Color kMarkColor{0.95f, 0.8f, 0.2f, 1.0f};

// Below the top banners the menu shows (about 150 units of the canvas's top).
engine::GameObject& Overlay(MenuBuild& b, const std::string& name, const std::string& title) {
    auto& panel = MakePanel(b.canvas, name, {{0, -70}, {1180, 560}});
    panel.AddComponent<engine::Image>().color = kOverlayBackdrop;
    MakeText(panel, name + "Title", title, {{0, 235}, {900, 60}}).fontSize = 40;
    // Callers go on adding children while the panel is inactive, so a half-built overlay is not
    // shown.
    panel.SetActive(false);
    return panel;
}

// An empty `close` gives the default action: click sound, then hide the panel. A handler passed in
// replaces both steps, so it has to do the whole closing itself.
void CloseButton(engine::GameObject& panel, const std::string& name, std::function<void()> close = {}) {
    const engine::Ref<engine::GameObject> self(&panel);
    MakeButton(panel, name, "X", close ? std::move(close) : std::function<void()>([self] {
        SoundAndSettingsManager::Click();
        if (self) self->SetActive(false);
    }), {{540, 235}, {70, 70}});
}

}  // namespace

void BuildShop(MenuBuild& b) {
    ShopWithAds& shop = b.shop;
    const engine::Ref<ShopWithAds> manager(&shop);
    auto& panel = Overlay(b, "ShopPanel", b.content.menu.texts.shopTitle);
    shop.ShopPanel = &panel;
    const std::vector<ShopItemDef>& items = b.content.menu.shop;
    // Each pass must push exactly one entry. The click handler captures i, and that is also the
    // item's place in buttonCounters; skipping an item here would make later buttons act on the
    // wrong one.
    for (int i = 0; i < int(items.size()); ++i) {
        const ShopItemDef& def = items[size_t(i)];
        const std::string name = "Shop" + def.id;
        // Three cards to a row, with whole-number division choosing the row. Item 4 is in column
        // 1, row 1, so x = 0 and y = 80 - 260 = -180.
        const float x = float(-380 + 380 * (i % 3));
        const float y = float(80 - 260 * (i / 3));
        auto& root = MakePanel(panel, name, {{x, y}, {340, 230}});
        root.AddComponent<engine::Image>().color = {0.25f, 0.2f, 0.12f, 1};
        MakeText(root, name + "Title", def.title, {{0, 70}, {320, 50}});
        const bool free = def.kind == ShopItemKind::Free;
        // The label is the button's first child: an unlocked permanent item shows only it.
        auto& button = MakeButton(root, name + "Button", free ? "Free" : "Watch ad", [manager, i, free] {
            if (!manager) return;
            // Free items bypass the ad and go straight to OnButtonClick. `free` is captured as a
            // copy, so the handler needs nothing from `def` later.
            if (free)
                manager->OnButtonClick(i);
            else
                manager->OnClick_ShowAd(i);
        }, {{0, -40}, {260, 80}});
        ButtonCounter item;
        item.id = def.id;
        item.PanelRoot = &root;
        item.WatchAdBtn = &button;
        item.startingCounter = def.ads;
        item.Free = free;
        item.Consumeable = def.kind == ShopItemKind::Consumable;
        // Filled in for every kind, though the content file gives a time only for consumables; the
        // others carry the struct's default of 5.
        item.resetDelay = float(def.resetSeconds);
        // Added after MakeButton has made the label, so the label keeps its place as first child.
        item.counterText = &MakeText(button.gameObject(), name + "Counter", "", {{0, -28}, {200, 30}});
        if (!free) {
            auto& icon = MakeImage(button.gameObject(), name + "AdIcon", {{105, 22}, {32, 32}});
            icon.sprite = "icon_ad";
            icon.gameObject().AddComponent<rotateAdIcon>().uiElement = &icon.gameObject();
        }
        // Only consumables get a countdown text. For the other kinds DelayTxt stays as
        // ButtonCounter leaves it, so check it before use.
        if (item.Consumeable) {
            item.DelayTxt = &MakeText(root, name + "Delay", "", {{0, 20}, {200, 36}});
            item.DelayTxt->gameObject().SetActive(false);
        }
        // Moved in last, once its widget references are set; `item` must not be read after this.
        shop.buttonCounters.push_back(std::move(item));
    }
    auto& success = MakePanel(panel, "ShopSuccessPanel", {{0, -240}, {500, 80}});
    success.AddComponent<engine::Image>().color = {0.2f, 0.5f, 0.2f, 1};
    MakeText(success, "ShopSuccessText", "Unlocked!", {{0, 0}, {480, 70}});
    success.SetActive(false);
    shop.PurchaseSuccessPanel = &success;
    // The shop closes through its manager, so the default click sound and hiding do not run for
    // this button.
    CloseButton(panel, "ShopBackButton", [manager] {
        if (manager) manager->Back();
    });
}

void BuildDailyReward(MenuBuild& b) {
    DailyReward7& daily = b.daily;
    // Gifts go to the balance every coin text shows; the controller's own default key is read by nothing.
    daily.coinPref = PrefKeys::CoinsData;
    auto& panel = Overlay(b, "DailyRewardPanel", b.content.menu.texts.dailyRewardTitle);
    daily.dailyRewardPanel = &panel;
    // TotalDays indexes both the seven-entry content array and rewardButtons, so it must not
    // exceed the size of either.
    for (int i = 0; i < DailyReward7::TotalDays; ++i) {
        const DailyGiftDef& gift = b.content.menu.dailyReward[size_t(i)];
        const std::string name = "DaySlot" + std::to_string(i + 1);
        // Slots are 160 apart and 140 wide, which leaves gaps of 20: day 1 is at x = -480, day 4
        // at 0, day 7 at 480.
        auto& slot = MakeButton(panel, name, "", {}, {{float(-480 + 160 * i), 70}, {140, 200}});
        MakeText(slot.gameObject(), name + "Label", "Day " + std::to_string(i + 1), {{0, 75}, {130, 36}});
        // The slot has no click handler here and starts disabled; the controller receives the
        // button below and can change that.
        slot.interactable = false;
        MakeImage(slot.gameObject(), name + "Picture", {{0, 0}, {90, 90}}).sprite = gift.picture;
        MakeText(slot.gameObject(), name + "Coins", std::to_string(gift.coins), {{0, -70}, {130, 36}});
        auto& glow = MakeMark(slot.gameObject(), name + "Glow", kMarkColor, {{0, 96}, {140, 10}}, false);
        auto& claimed = MakeMark(slot.gameObject(), name + "Claimed", {0.2f, 0.6f, 0.2f, 0.8f}, {{0, 0}, {140, 200}}, false);
        claimed.GetComponent<engine::Image>()->sprite = "mark_claimed";
        // A reference into the controller's own list, not a copy: the amount and listeners set
        // below must land there.
        DailyReward7::Reward& reward = daily.rewardButtons[size_t(i)];
        reward.button = &slot;
        reward.reward = gift.coins;
        const engine::Ref<engine::GameObject> glowRef(&glow), claimedRef(&claimed);
        // The key uses the zero-based index, so the slot labelled "Day 1" reads the entry for 0.
        const std::string claimKey = PrefKeys::Indexed(PrefKeys::ClaimDay, i);
        // Each runs every frame for the slot due next: they set, never toggle. A slot that is up
        // for claiming is not claimed this week, whatever an earlier week left on it.
        reward.onAvailable.AddListener([glowRef, claimedRef] {
            if (glowRef) glowRef->SetActive(true);
            if (claimedRef) claimedRef->SetActive(false);
        });
        // Reads the stored claim at each call, so a day claimed in an earlier session still shows
        // its mark. A missing key reads as 0, not claimed.
        reward.onNotAvailable.AddListener([glowRef, claimedRef, claimKey] {
            if (glowRef) glowRef->SetActive(false);
            if (claimedRef) claimedRef->SetActive(engine::Prefs().readInt(claimKey, 0) == 1);
        });
        // Sets the marks directly instead of reading the stored claim, so the result does not
        // depend on whether the claim was saved before this event.
        reward.onClaimed.AddListener([glowRef, claimedRef] {
            if (glowRef) glowRef->SetActive(false);
            if (claimedRef) claimedRef->SetActive(true);
        });
        // Pushed in day order, to keep each picture at the same index as its reward.
        daily.rewardGranted.rewardSprites.push_back(gift.picture);
    }
    daily.displayText = &MakeText(panel, "DailyCountdownText", "", {{0, -90}, {400, 50}});
    // Claim and Skip get empty handlers here; the controller is given references to both buttons.
    daily.claimNowBtn = &MakeButton(panel, "ClaimNowButton", "Claim", {}, {{-160, -190}, {240, 80}});
    auto& skip = MakeButton(panel, "SkipWaitButton", "Skip the wait", {}, {{160, -190}, {260, 80}});
    auto& icon = MakeImage(skip.gameObject(), "SkipWaitAdIcon", {{110, 25}, {32, 32}});
    icon.sprite = "icon_ad";
    icon.gameObject().AddComponent<rotateAdIcon>().uiElement = &icon.gameObject();
    skip.gameObject().SetActive(false);
    daily.rewardedAdBtn = &skip;
    CloseButton(panel, "DailyRewardCloseButton");

    auto& granted = MakePanel(panel, "RewardGrantedPanel", {{0, 0}, {600, 300}});
    granted.AddComponent<engine::Image>().color = {0.15f, 0.35f, 0.15f, 0.97f};
    daily.rewardGranted.image = &MakeImage(granted, "RewardGrantedImage", {{0, 50}, {120, 120}});
    daily.rewardGranted.text = &MakeText(granted, "RewardGrantedText", "", {{0, -80}, {560, 60}});
    granted.SetActive(false);
    daily.rewardGranted.obj = &granted;
}

void BuildRateUs(MenuBuild& b) {
    RateUsHandler& rate = b.rateUs;
    rate.link = b.content.settings.rateUsLink;
    auto& panel = Overlay(b, "RateUsPanel", b.content.menu.texts.rateUsQuestion);
    // Five stars, 120 apart and centred on x = 0: the first is at -240, the last at 240.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "RateStar" + std::to_string(i + 1);
        // The lit image is child 0, the handler's glowChildIndex.
        auto& star = MakeButtonWithChildren(panel, name, "", {}, {{float(-240 + 120 * i), 40}, {96, 96}},
                                            [&](engine::GameObject& button) {
                                                // This lambda captures `name` by reference, so it
                                                // may run only during the MakeButtonWithChildren
                                                // call and must not be kept for later.
                                                MakeMark(button, name + "Glow", kMarkColor, {{0, 0}, {80, 80}}, false);
                                            });
        star.gameObject().GetComponent<engine::Image>()->sprite = "star";
        // Order matters: buttons[0] is the leftmost star, "RateStar1".
        rate.buttons.push_back(&star);
    }
    auto& thanks = MakeText(panel, "RateUsThanks", b.content.menu.texts.thanks, {{0, -100}, {400, 60}});
    thanks.gameObject().SetActive(false);
    // The handler gets the whole text object, so it can switch the thanks on by activating it.
    rate.rateusThanksObj = &thanks.gameObject();
    CloseButton(panel, "RateUsCloseButton");
}

}  // namespace scenes
