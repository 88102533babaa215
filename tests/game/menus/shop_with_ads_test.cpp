// The ad-funded shop: permanent, consumable and free items, the remove-ads item, offline clicks and damaged stored counts.
#include "game/menus/shop_with_ads.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/toast.h"
#include "tests/game/ads/placement/placement_fixture.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Prefs;

namespace {

// Describes one shop item, from which ShopSet builds the panel, button and texts that the real
// component works on. Most tests call OnButtonClick, which counts one reward directly, and then
// compare the shown counter with the stored values. The store keeps the ads still to watch, while
// the counter shows the ads already watched. The last tests go through OnClick_ShowAd and the
// placement layer, so that the reward comes from an ad.
struct ItemDef {
    std::string id;
    int ads;
    bool free = false;
    bool consumable = false;
};

// The shop as the menu scene wires it: item 0 "RemoveAd" (3 ads), a permanent "GoldenHorn" (2),
// a consumable "CoinPack" (2, 5 s) and a free "DailyHonk".
const ItemDef kItems[] = {{"RemoveAd", 3}, {"GoldenHorn", 2}, {"CoinPack", 2, false, true}, {"DailyHonk", 1, true}};

struct ShopSet {
    ShopWithAds* shop = nullptr;
    GameObject* host = nullptr;
    // In the order of kItems, so a panel has the same index as its item.
    std::vector<GameObject*> panels;

    void Build() {
        host = &GameObject::Create("Shop");
        // The shop must not start before its item list is filled; the end of Build activates it.
        host->SetActive(false);
        shop = &host->AddComponent<ShopWithAds>();
        // Not a child of the shop's host, so the shop can run while its panel is hidden.
        shop->ShopPanel = &GameObject::Create("ShopPanel");
        shop->ShopPanel->SetActive(false);
        for (const ItemDef& def : kItems) {
            auto& panel = GameObject::Create(def.id + "Panel", &shop->ShopPanel->transform());
            ButtonCounter item;
            item.id = def.id;
            item.PanelRoot = &panel;
            auto& button = GameObject::Create(def.id + "Button", &panel.transform());
            // Created first on purpose: the unlocked look keeps child 0 of the button and hides
            // the rest, here the ad icon and the counter.
            GameObject::Create("Unlocked", &button.transform()).SetActive(false);
            GameObject::Create("AdIcon", &button.transform());
            item.WatchAdBtn = &button.AddComponent<engine::Button>();
            item.counterText = &GameObject::Create("Counter", &button.transform()).AddComponent<engine::Text>();
            // Hangs on the panel and not on the button, so hiding the button's children leaves the
            // countdown visible.
            item.DelayTxt = &GameObject::Create("Delay", &panel.transform()).AddComponent<engine::Text>();
            item.startingCounter = def.ads;
            item.Free = def.free;
            item.Consumeable = def.consumable;
            // The list stores a copy, so later reads have to go through item(i).
            shop->buttonCounters.push_back(item);
            panels.push_back(&panel);
        }
        host->SetActive(true);
    }
    ButtonCounter& item(int i) { return shop->buttonCounters[i]; }
    std::string counter(int i) { return item(i).counterText->text; }
};

class ShopTest : public testsupport::EngineTest {
protected:
    ShopTest() { engine::Debug::SetEchoToStderr(false); }
    // Separate from the constructor, so a test can store counts and unlock flags before the shop
    // reads them.
    void Open() {
        ui.Build();
        eng.Step();
    }
    ShopSet ui;
    engine::LogCapture log;
};

TEST_F(ShopTest, AThreeAdItemCountsUpFromZeroAndUnlocksAtTheThirdAd) {
    Open();
    EXPECT_EQ(ui.counter(1), "0/2");
    EXPECT_EQ(ui.counter(0), "0/3");
    ui.shop->OnButtonClick(0);
    ui.shop->OnButtonClick(0);
    // Two of three ads leave 1 in the store, while the counter shows 3 - 1 = 2.
    EXPECT_EQ(Prefs().readInt("RemoveAd", -1), 1);
    EXPECT_EQ(ui.counter(0), "2/3");
    EXPECT_FALSE(ShopWithAds::IsRewardGrantedStatic("RemoveAd"));
    // Still unset at two ads; it must change only together with the unlock.
    EXPECT_EQ(Prefs().readInt("AdsRemovedInit"), 0);
    ui.shop->OnButtonClick(0);
    EXPECT_TRUE(ShopWithAds::IsRewardGrantedStatic("RemoveAd"));
    EXPECT_EQ(Prefs().readInt("AdsRemovedInit"), 1);
    // The remove-ads panel goes at once, unlike that of the permanent item, which goes at the next
    // start.
    EXPECT_FALSE(ui.panels[0]->activeSelf());
    EXPECT_EQ(engine::Toast::currentText(), "Successfully Rewarded!");
    // More rewards for it change nothing.
    engine::Toast::Hide();
    ui.shop->OnButtonClick(0);
    // The count stays at 0 and does not turn negative on a further reward.
    EXPECT_EQ(Prefs().readInt("RemoveAd", -1), 0);
    EXPECT_FALSE(engine::Toast::isShowing());
}

TEST_F(ShopTest, APermanentItemShowsOnlyItsFirstChildOnceUnlockedAndItsPanelIsGoneAtTheNextStart) {
    Open();
    ui.shop->OnButtonClick(1);
    ui.shop->OnButtonClick(1);
    auto& button = *ui.item(1).WatchAdBtn;
    EXPECT_FALSE(button.interactable);
    EXPECT_TRUE(button.transform().GetChild(0).gameObject().activeSelf());
    // Starts at 1 to leave out the unlocked mark checked above.
    for (int c = 1; c < button.transform().childCount(); ++c) EXPECT_FALSE(button.transform().GetChild(c).gameObject().activeSelf());

    // A second shop over the same store stands in for a reload; only the saved unlock can tell it
    // to hide the panel.
    ShopSet next;  // the next menu scene
    next.Build();
    eng.Step();
    EXPECT_FALSE(next.panels[1]->activeSelf());
    // The consumable was not unlocked, so its panel has to stay.
    EXPECT_TRUE(next.panels[2]->activeSelf());
}

TEST_F(ShopTest, AConsumableCountsDownFiveSecondsAfterUnlockingThenCostsItsFullCountAgain) {
    Open();
    ui.shop->OnButtonClick(2);
    ui.shop->OnButtonClick(2);
    ASSERT_TRUE(ShopWithAds::IsRewardGrantedStatic("CoinPack"));
    // Unlocked, it shows every ad watched and takes no more until it resets.
    EXPECT_EQ(ui.counter(2), "2/2");
    // Blocked during the countdown, so no ad is spent on an item that is still unlocked.
    EXPECT_FALSE(ui.item(2).WatchAdBtn->interactable);
    auto& delay = *ui.item(2).DelayTxt;
    std::vector<std::string> seen;
    // Ends when the countdown hides its text; 360 frames, or 6 s, only bound the loop should that
    // not happen.
    for (int frame = 0; frame < 6 * 60 && delay.gameObject().activeSelf(); ++frame) {
        // Keeps a text only when it differs from the last one, which turns about 300 frames into
        // five entries.
        if (seen.empty() || seen.back() != delay.text) seen.push_back(delay.text);
        eng.Step();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5s", "4s", "3s", "2s", "1s"}));
    EXPECT_FALSE(delay.gameObject().activeSelf());
    EXPECT_FALSE(ShopWithAds::IsRewardGrantedStatic("CoinPack"));
    // The unlock had brought the count to 0; the reset writes the full price of 2 back.
    EXPECT_EQ(Prefs().readInt("CoinPack", -1), 2);
    EXPECT_EQ(ui.counter(2), "0/2");
    EXPECT_TRUE(ui.item(2).WatchAdBtn->interactable);
}

TEST_F(ShopTest, AConsumableWhoseCountdownTheLastSceneCutOffCountsDownAgainAtStart) {
    // No ads left and still unlocked: the state that remains when a scene ends before its
    // countdown does.
    Prefs().writeInt("CoinPack", 0);
    Prefs().writeInt("CoinPack_Unlocked", 1);
    Open();
    EXPECT_TRUE(ui.item(2).DelayTxt->gameObject().activeSelf());
    // The whole five seconds run again, as only the unlock is stored here and no remaining time.
    eng.RunFor(5.1);
    EXPECT_FALSE(ShopWithAds::IsRewardGrantedStatic("CoinPack"));
    EXPECT_TRUE(ui.item(2).WatchAdBtn->interactable);
}

TEST_F(ShopTest, AFreeItemUnlocksOnEveryClickWithoutAnAd) {
    Open();
    for (int click = 0; click < 2; ++click) {
        // Clears the message so that the second click has to raise its own.
        engine::Toast::Hide();
        ui.shop->OnButtonClick(3);
        EXPECT_EQ(engine::Toast::currentText(), "Successfully Rewarded!") << click;
    }
    EXPECT_TRUE(ui.item(3).WatchAdBtn->interactable);
}

TEST_F(ShopTest, ResetAllPutsEveryItemBackButKeepsAdsRemoved) {
    Open();
    // Unlocks the remove-ads item, which sets the separate key checked below.
    for (int i = 0; i < 3; ++i) ui.shop->OnButtonClick(0);
    ui.shop->OnButtonClick(2);
    ui.shop->OnButtonClick(2);  // its countdown runs
    ui.shop->ResetAllCounters();
    // Covers the three items that cost ads; the free one at index 3 is left out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ShopWithAds::IsRewardGrantedStatic(ui.item(i).id)) << i;
        EXPECT_EQ(Prefs().readInt(ui.item(i).id, -1), ui.item(i).startingCounter) << i;
        EXPECT_FALSE(ui.item(i).DelayTxt->gameObject().activeSelf()) << i;
    }
    EXPECT_EQ(ui.counter(0), "0/3");
    // Ad removal has its own key, so resetting the item's unlock does not bring the ads back.
    EXPECT_EQ(Prefs().readInt("AdsRemovedInit"), 1);
    // Longer than the five-second countdown, so one that was still running would have ended by
    // now.
    eng.RunFor(6);  // the stopped countdown shows nothing again
    EXPECT_FALSE(ui.item(2).DelayTxt->gameObject().activeSelf());
}

TEST_F(ShopTest, OfflineTheClickAsksForNoAdAndKeepsNothingPending) {
    Open();
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ui.shop->OnClick_ShowAd(1);
    // -1 means that no item waits for a reward; a kept index could credit a later ad to this item.
    EXPECT_EQ(ui.shop->pendingRewardIndex, -1);
}

TEST_F(ShopTest, IndicesOutsideTheListAreRefusedWithALine) {
    Open();
    // Four items make 3 the last valid index, so 4 and -1 are the nearest values outside. Both
    // calls return an empty string and leave their refusal in the log.
    EXPECT_EQ(engine::Operations::Call("ShopWithAds.OnButtonClick", {"4"}), "");
    EXPECT_EQ(engine::Operations::Call("ShopWithAds.OnClick_ShowAd", {"-1"}), "");
    EXPECT_EQ(log.count("no item"), 2);
    EXPECT_EQ(ui.shop->pendingRewardIndex, -1);
}

TEST_F(ShopTest, TheSuccessPanelShowsForTwoAndAHalfSecondsWithItsSound) {
    // Build and the first step are kept apart here, so the panel and sound are set before the
    // shop's first frame.
    ui.Build();
    ui.shop->PurchaseSuccessPanel = &GameObject::Create("PurchaseSuccess");
    ui.shop->PurchaseSuccessPanel->SetActive(false);
    ui.shop->RewardSound = &ui.host->AddComponent<engine::AudioSource>();
    // The 3 s sound outlasts the panel, so the panel has to close by its own 2.5 s timer.
    ui.shop->RewardSound->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"reward", 3});
    eng.Step();
    ui.shop->ShowPurchaseSuccessPanel();
    EXPECT_TRUE(ui.shop->RewardSound->isPlaying());
    eng.RunFor(2.4);
    EXPECT_TRUE(ui.shop->PurchaseSuccessPanel->activeSelf());
    eng.RunFor(0.2);
    EXPECT_FALSE(ui.shop->PurchaseSuccessPanel->activeSelf());
}

TEST_F(ShopTest, ScriptsCanAskWhetherARewardIsGranted) {
    Open();
    // Written after the shop has opened, so a true answer shows that the store is read at the time
    // of the call.
    Prefs().writeInt("RemoveAd_Unlocked", 1);
    EXPECT_EQ(engine::Operations::Call("ShopWithAds.IsRewardGrantedStatic", {"RemoveAd"}), "");
    // The answer appears in the log; the call's own return value only tells whether it went
    // through.
    EXPECT_TRUE(log.contains("ShopWithAds.IsRewardGrantedStatic RemoveAd: true"));
}

// Each row runs on an engine of its own, so stored counts do not carry over.
class ShopStored : public testsupport::EngineRunsTest {};

TEST_F(ShopStored, AStoredCountOutsideTheItemsRangeStartsTheItemOverWithOneLine) {
    struct Case {
        const char* label;
        void (*store)();
        const char* text;
        // Warnings expected for the row; a count that fits the item's price gives none.
        int lines;
    };
    // Stored counts are ads left: 1 of 2 is valid and shows "1/2", while -4 and 7 fall outside the
    // price and start over. An unlock flag of 2 does not unlock, since the item stays usable, and
    // it gives no warning.
    const Case cases[] = {
        {"one ad left", [] { Prefs().writeInt("GoldenHorn", 1); }, "1/2", 0},
        {"negative", [] { Prefs().writeInt("GoldenHorn", -4); }, "0/2", 1},
        {"more than the item costs", [] { Prefs().writeInt("GoldenHorn", 7); }, "0/2", 1},
        {"a string", [] { Prefs().writeString("GoldenHorn", "1"); }, "0/2", 1},  // the store's line
        {"an unlock flag of 2", [] { Prefs().writeInt("GoldenHorn_Unlocked", 2); }, "0/2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine& e = StartEngine();
        engine::Debug::SetEchoToStderr(false);
        engine::LogCapture log;
        c.store();
        ShopSet ui;
        ui.Build();
        e.RunFrames(2);
        EXPECT_EQ(ui.counter(1), c.text);
        EXPECT_EQ(log.countLevel(engine::LogLevel::Warning), c.lines);
        // Whatever was stored, the item must remain locked and open to clicks.
        EXPECT_TRUE(ui.item(1).WatchAdBtn->interactable);
        EXPECT_TRUE(ui.panels[1]->activeSelf());
    }
}

// --- over the placement layer ---------------------------------------------------------------------

class ShopRewarded : public placement_test::PlacementFixture {
protected:
    ShopSet ui;
};

TEST_F(ShopRewarded, WatchingTheRemoveAdItemsAdsTurnsInterstitialsOff) {
    // Turns on a rewarded network; the last test leaves this out to get no ad at all.
    FlagOn("ShowReward_MAX");
    ui.Build();
    eng.Step();
    EXPECT_FALSE(wrapper->RemoveInterstitialAd());
    for (int ad = 0; ad < 3; ++ad) {
        ui.shop->OnClick_ShowAd(0);
        // Set as soon as the ad is asked for, so the reward can find its item when the ad ends.
        EXPECT_EQ(ui.shop->pendingRewardIndex, 0);
        // Long enough for the ad to be shown and to pay out; -1 afterwards shows that the reward
        // was used up.
        eng.RunFor(15);
        EXPECT_EQ(ui.shop->pendingRewardIndex, -1);
    }
    EXPECT_FALSE(ui.item(0).WatchAdBtn->interactable);
    EXPECT_TRUE(ShopWithAds::IsRewardGrantedStatic("RemoveAd"));
    // The placement layer now answers differently than before the three ads, so the unlock has
    // reached it beyond the shop itself.
    EXPECT_TRUE(wrapper->RemoveInterstitialAd());
}

TEST_F(ShopRewarded, AnAdThatIsNotAvailableKeepsTheItemPendingAndCountsNothing) {
    // Neither network serves rewarded ads.
    ui.Build();
    eng.Step();
    ui.shop->OnClick_ShowAd(1);
    eng.RunFor(15);
    // Only a reward clears the index, so it still names the item although no ad came.
    EXPECT_EQ(ui.shop->pendingRewardIndex, 1);
    EXPECT_EQ(ui.counter(1), "0/2");
}

}  // namespace
