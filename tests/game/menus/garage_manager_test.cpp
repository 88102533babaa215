// The garage: start state, arrows at both ends, buying, try-it, unlock-all, bars easing, the camera's glide and tour, damaged stored values, the truck content.
#include "game/menus/garage_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/toast.h"
#include "game/menus/truck_catalog.h"
#include "tests/game/ads/placement/placement_fixture.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Prefs;
using engine::Vector3;

namespace {

// A load or parse failure is recorded as a failed expectation with the loader's message, and an
// empty catalog comes back. EXPECT is used because gtest's ASSERT macros cannot stand in a
// function that returns a value. The path starts at the source directory, so the tests do not
// depend on the working directory.
TruckCatalogDef ShippedTrucks() {
    std::string error;
    auto catalog = LoadTruckCatalog(std::filesystem::path(MUDROAD_SOURCE_DIR) / "content/trucks.json", error);
    EXPECT_TRUE(catalog) << error;
    return catalog ? *catalog : TruckCatalogDef{};
}

// The object is created without a parent, so switching the garage set or the panel on and off
// leaves the viewpoints alone.
GameObject& Viewpoint(const std::string& name, const CameraViewDef& view) {
    auto& point = GameObject::Create(name);
    point.transform().SetPositionAndRotation(view.position, view.rotation());
    return point;
}

// The garage panel as the menu scene builds it from the truck content.
struct GarageSet {
    GarageManager* garage = nullptr;
    GameObject* panel = nullptr;
    GameObject* camera = nullptr;
    GameObject* buy = nullptr;
    GameObject* select = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    engine::Button* tryIt = nullptr;
    engine::Text* price = nullptr;
    engine::Image* speed = nullptr;
    std::vector<GameObject*> confetti;

    // The panel is inactive before the manager is added and is switched on as the very last step,
    // so the manager comes alive with its references and lists already filled. Anything new that
    // the manager reads at start must be wired before that final SetActive.
    void Build(const TruckCatalogDef& catalog) {
        panel = &GameObject::Create("Garage");
        panel->SetActive(false);
        auto& set = GameObject::Create("GarageSet");
        // The set starts hidden so that the fresh-store test, which expects it to be active after
        // opening, proves that the manager switched it on.
        set.SetActive(false);
        camera = &GameObject::Create("MainCamera");
        garage = &panel->AddComponent<GarageManager>();
        garage->_gerage = &set;
        garage->_mainCamera = camera;
        select = &GameObject::Create("SelectButton", &panel->transform());
        garage->_selectButtonAnim = &select->AddComponent<engine::TweenAnimation>();
        buy = &GameObject::Create("BuyButton", &panel->transform());
        garage->_buyButtonAnim = &buy->AddComponent<engine::TweenAnimation>();
        left = &GameObject::Create("LeftButton", &panel->transform());
        right = &GameObject::Create("RightButton", &panel->transform());
        garage->_LeftButton = left;
        garage->_RightButton = right;
        tryIt = &GameObject::Create("TryItButton", &panel->transform()).AddComponent<engine::Button>();
        garage->_tryItButton = tryIt;
        price = &GameObject::Create("PriceText", &panel->transform()).AddComponent<engine::Text>();
        garage->_priceText = price;
        auto clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"coins", 0.5f});
        garage->_notEnoughCoinsSound = &GameObject::Create("NotEnoughCoins", &panel->transform()).AddComponent<engine::AudioSource>();
        garage->_notEnoughCoinsSound->clip = clip;
        garage->_carUnlockSound = &GameObject::Create("CarUnlock", &panel->transform()).AddComponent<engine::AudioSource>();
        garage->_carUnlockSound->clip = clip;
        speed = &GameObject::Create("SpeedBar", &panel->transform()).AddComponent<engine::Image>();
        // The bar begins at zero, which makes the first easing step easy to predict: 0 + (target -
        // 0) * 0.1.
        speed->SetFillAmount(0);
        garage->_speedFiller = speed;
        // These lists run in parallel: index i means the same truck in the cars, prices,
        // specifications, viewpoints and confetti, and also in the "UnlockedCar" keys and the
        // stored vehicle. A list that is skipped or filled in another order would pair a truck
        // with the wrong data.
        for (size_t i = 0; i < catalog.trucks.size(); ++i) {
            const TruckDef& truck = catalog.trucks[i];
            garage->_cars.push_back(&GameObject::Create(truck.name, &set.transform()));
            garage->_prices.push_back(truck.price);
            garage->_specifications.push_back({truck.specification.speed, truck.specification.brake, truck.specification.power,
                                               truck.specification.engine});
            garage->_garagePoints.push_back(&Viewpoint("GaragePoint" + std::to_string(i), truck.garageView));
            confetti.push_back(&GameObject::Create("Confetti" + std::to_string(i), &set.transform()));
            confetti.back()->SetActive(false);
            garage->_Confetti.push_back(confetti.back());
        }
        // The tour has its own list, whose length has nothing to do with the number of trucks.
        for (size_t i = 0; i < catalog.menuCameraLoop.size(); ++i)
            garage->_mainMenuPoints.push_back(&Viewpoint("MenuPoint" + std::to_string(i), catalog.menuCameraLoop[i]));
        panel->SetActive(true);
    }
    // Judged by the two buttons that a locked truck shows: both must be hidden. The select button
    // itself is not looked at, so a test that cares about it has to check it separately.
    bool SelectState() const { return !buy->activeSelf() && !tryIt->gameObject().activeSelf(); }
};

class GarageTest : public testsupport::EngineTest {
protected:
    GarageTest() { engine::Debug::SetEchoToStderr(false); }
    // The single step runs the garage's first frame, and the frame counts in the tests start after
    // it. Stored values that should shape the start state must be written before this call; later
    // writes need a redraw such as CheckLockUnlockCar or a move to another truck.
    void Open(const TruckCatalogDef& catalog = ShippedTrucks()) {
        trucks = catalog;
        ui.Build(trucks);
        eng.Step();
    }
    // Walks forward through NextCar, so the trucks on the way are really shown, and does nothing
    // when the garage is already at or past the wanted one. The argument must be a valid index:
    // NextCar stays on the last truck, so a larger number would keep the loop running.
    void ShowTruck(int truck) {
        while (ui.garage->_currentCar < truck) ui.garage->NextCar();
    }
    static int Coins() { return Prefs().readInt("CoinsData", 0); }
    // The default of -1 tells a missing key apart from a stored truck 0.
    static int Vehicle() { return Prefs().readInt("CurrentVehicle", -1); }

    TruckCatalogDef trucks;
    GarageSet ui;
    engine::LogCapture log;
};

TEST_F(GarageTest, AFreshStoreShowsTruckZeroOwnedInSelectStateAndStoresItAsTheVehicle) {
    Open();
    ASSERT_EQ(ui.garage->carCount(), 8);
    EXPECT_EQ(GarageManager::instance.get(), ui.garage);
    EXPECT_TRUE(ui.garage->_gerage->activeSelf());
    EXPECT_EQ(Prefs().readInt("UnlockedCar0"), 1);
    EXPECT_EQ(ui.garage->_currentCar, 0);
    EXPECT_TRUE(ui.SelectState());
    EXPECT_EQ(Vehicle(), 0);
    // One second is enough for the select button's animation to finish, so a progress of 1 shows
    // that it was started by the opening.
    eng.RunFor(1);
    EXPECT_FLOAT_EQ(ui.garage->_selectButtonAnim->progress(), 1.0f);
}

TEST_F(GarageTest, TheArrowsStopAtBothEndsAndHideThere) {
    Open();
    // Already at truck 0, so this call must leave the index alone instead of going to -1.
    ui.garage->PreviousCar();
    EXPECT_EQ(ui.garage->_currentCar, 0);
    EXPECT_FALSE(ui.left->activeSelf());
    EXPECT_TRUE(ui.right->activeSelf());
    // Six steps from 0 reach index 6, the last but one of eight trucks, where both arrows are
    // still needed. The next step reaches 7 and hides the right one.
    for (int i = 0; i < 6; ++i) ui.garage->NextCar();
    EXPECT_EQ(ui.garage->_currentCar, 6);
    EXPECT_TRUE(ui.right->activeSelf());
    EXPECT_TRUE(ui.left->activeSelf());
    ui.garage->NextCar();
    EXPECT_EQ(ui.garage->_currentCar, 7);
    EXPECT_FALSE(ui.right->activeSelf());
    // A further step at the last truck must not run past the end of the lists.
    ui.garage->NextCar();
    EXPECT_EQ(ui.garage->_currentCar, 7);
    EXPECT_FALSE(ui.right->activeSelf());
    ui.garage->PreviousCar();
    EXPECT_EQ(ui.garage->_currentCar, 6);
    EXPECT_TRUE(ui.left->activeSelf());
    EXPECT_TRUE(ui.right->activeSelf());
}

TEST_F(GarageTest, ALockedTruckShowsItsPriceAndTheTryItButtonAndKeepsTheStoredVehicle) {
    Open();
    ui.garage->NextCar();
    EXPECT_TRUE(ui.buy->activeSelf());
    EXPECT_TRUE(ui.tryIt->gameObject().activeSelf());
    EXPECT_EQ(ui.price->text, "Price : " + std::to_string(trucks.trucks[1].price));
    ui.garage->NextCar();
    // Closing the garage with locked truck 2 on show must not store it; the vehicle stays the 0
    // written at the start.
    ui.garage->ChangeGarageStatus(false);
    EXPECT_EQ(Vehicle(), 0);
}

TEST_F(GarageTest, BuyingChargesOnlyWhenTheBalanceCoversThePriceAndNeverTwice) {
    struct Case {
        const char* label;
        int coins;        // balance before, against truck 1's price below
        bool ownedBefore;
        int coinsAfter;
        bool ownedAfter;
        const char* toast;  // nullptr: none
    };
    const int price = ShippedTrucks().trucks[1].price;
    // The rows sit on both sides of the price: exactly the price buys and leaves 0, one coin less
    // buys nothing. The owned row holds three times the price, so a wrong charge would go through
    // and show in the balance.
    const Case cases[] = {
        {"more than the price", price + 150, false, 150, true, "Successfully Purchased!"},
        {"exactly the price", price, false, 0, true, "Successfully Purchased!"},
        {"one coin short", price - 1, false, price - 1, false, "Do not have enough coins."},
        {"nothing", 0, false, 0, false, "Do not have enough coins."},
        {"owned already", price * 3, true, price * 3, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The store is written before the garage is opened in the first round, so the start state
        // already sees the case's values. Resetting the vehicle to 0 in each round keeps a 1 left
        // by an earlier purchase from passing as this round's result.
        Prefs().writeInt("CoinsData", c.coins);
        Prefs().writeInt("UnlockedCar1", c.ownedBefore ? 1 : 0);
        Prefs().writeInt("CurrentVehicle", 0);
        if (!ui.garage) Open();
        // The garage is opened once and shared by the rows, so the truck is set directly and
        // CheckLockUnlockCar redraws it from the values just stored.
        ui.garage->_currentCar = 1;
        ui.garage->CheckLockUnlockCar();
        // Confetti and toast may still be there from the row before; both are cleared right before
        // the purchase so that what is seen afterwards comes from BuyCar.
        ui.confetti[1]->SetActive(false);
        engine::Toast::Hide();
        ui.garage->BuyCar();
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(GarageManager::IsOwned(1), c.ownedAfter);
        EXPECT_EQ(engine::Toast::currentText(), c.toast ? c.toast : "");
        // A truck that was owned before counts as not bought, so the last row must give neither
        // confetti nor the unlock sound, although it ends in the select state with vehicle 1.
        const bool bought = c.ownedAfter && !c.ownedBefore;
        EXPECT_EQ(ui.confetti[1]->activeSelf(), bought);
        EXPECT_EQ(ui.garage->_carUnlockSound->isPlaying(), bought);
        EXPECT_EQ(Vehicle(), c.ownedAfter ? 1 : 0);
        EXPECT_EQ(ui.SelectState(), c.ownedAfter);
        // Stopped here because no frames run between rows; a sound still playing would make the
        // next row look like a purchase.
        ui.garage->_carUnlockSound->Stop();
    }
}

TEST_F(GarageTest, ASecondBuyOfTheSameTruckByScriptChargesNothing) {
    Open();
    const int price = trucks.trucks[2].price;
    // Coins for two purchases: a second charge would be affordable and leave 0, so a balance of
    // exactly one price proves that a single charge was made.
    Prefs().writeInt("CoinsData", price * 2);
    ShowTruck(2);
    // An empty string is the answer of a call that went through. The second call succeeds as well;
    // it is the log line and the balance that show that it did nothing.
    EXPECT_EQ(engine::Operations::Call("GarageManager.BuyCar", {}), "");
    EXPECT_EQ(engine::Operations::Call("GarageManager.BuyCar", {}), "");
    EXPECT_EQ(Coins(), price);
    EXPECT_TRUE(log.contains("is owned already; nothing charged"));
}

TEST_F(GarageTest, UnlockAllOwnsEveryTruckAndSaysSo) {
    Open();
    // Truck 5 is locked when it comes on show. After the unlock it must be stored as the vehicle
    // and drawn in the select state without another move or frame.
    ShowTruck(5);
    ui.garage->UnlockAllCars();
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(GarageManager::IsOwned(i)) << i;
    EXPECT_TRUE(log.contains("✅ All cars unlocked successfully!"));
    EXPECT_EQ(Vehicle(), 5);
    EXPECT_TRUE(ui.SelectState());
}

TEST_F(GarageTest, ATryOnceTruckShowsLikeAnOwnedOneButTheFlagOfTheTruckOnShowIsClearedAtStart) {
    // Both flags are set before the opening. Truck 0 is on show at the start and loses its flag;
    // truck 3 keeps its own until it is reached, and then passes for owned and is stored as the
    // vehicle though nothing here bought it.
    Prefs().writeInt("Car_3_TryOnce", 1);
    Prefs().writeInt("Car_0_TryOnce", 1);
    Open();
    EXPECT_EQ(Prefs().readInt("Car_0_TryOnce"), 0);
    ShowTruck(3);
    EXPECT_TRUE(ui.SelectState());
    EXPECT_EQ(Vehicle(), 3);
}

TEST_F(GarageTest, TheBarsEaseATenthOfTheWayEachFrameTowardTheTruckOnShow) {
    Open();
    const float target0 = trucks.trucks[0].specification.speed;
    // Open has run one frame, so the bar has gone from 0 to a tenth of the target.
    EXPECT_NEAR(ui.speed->fillAmount(), target0 * 0.1f, 1e-6);
    // The remaining gap shrinks to 0.9 of itself per frame, and 0.9 to the power of 120 is about
    // 0.000003, well inside the tolerance.
    eng.RunFrames(120);
    EXPECT_NEAR(ui.speed->fillAmount(), target0, 1e-4);
    ui.garage->NextCar();
    eng.Step();
    const float target1 = trucks.trucks[1].specification.speed;
    // The bar had settled on the first truck, so the step is a tenth of the difference between the
    // two trucks and not a restart from zero.
    EXPECT_NEAR(ui.speed->fillAmount(), target0 + (target1 - target0) * 0.1f, 1e-5);
}

TEST_F(GarageTest, InTheGarageTheCameraGlidesToTheTruckOnShowAndBackToTheTourWhenItCloses) {
    Open();
    ui.garage->ChangeGarageStatus(true);
    EXPECT_TRUE(ui.garage->isInGarage);
    ShowTruck(2);
    // Read after the truck is chosen and before the next frame: choosing does not step the engine,
    // so this is where the glide begins.
    const Vector3 start = ui.camera->transform().position();
    const Vector3 goal = trucks.trucks[2].garageView.position;
    eng.Step();
    // 5 % of the way per frame, whatever the frame time.
    EXPECT_NEAR(Vector3::Distance(ui.camera->transform().position(), goal), Vector3::Distance(start, goal) * 0.95f, 1e-3);
    // After 300 frames at 0.95 each, about 0.0000002 of the distance is left, so position and
    // rotation can be compared tightly.
    eng.RunFrames(300);
    EXPECT_LT(Vector3::Distance(ui.camera->transform().position(), goal), 1e-3);
    EXPECT_LT(engine::Quaternion::Angle(ui.camera->transform().rotation(), trucks.trucks[2].garageView.rotation()), 0.1f);

    // Moves the tour away from its first viewpoint so that the 0 expected after closing shows a
    // reset and not just the untouched start value.
    ui.garage->currentMainIndex = 2;
    ui.garage->ChangeGarageStatus(false);
    EXPECT_FALSE(ui.garage->isInGarage);
    EXPECT_EQ(ui.garage->currentMainIndex, 0);
    EXPECT_FLOAT_EQ(ui.garage->_cameraMoveSpeed, 0.5f);
    EXPECT_FLOAT_EQ(ui.garage->nextPointTime, 15);
    // Thirty frames are enough because closing sets the camera speed to 0.5; at the 0.01 of the
    // running tour the camera would still be on its way.
    eng.RunFrames(30);
    EXPECT_LT(Vector3::Distance(ui.camera->transform().position(), trucks.menuCameraLoop[0].position), 1e-3);
}

TEST_F(GarageTest, TheTourWaitsThreeHundredFramesNearEachViewpointThenGoesOnAtTheSlowSpeedAndWrapsRound) {
    Open();
    // The camera is put right on the viewpoint so that the wait starts with the next frame instead
    // of after a glide.
    ui.camera->transform().SetPosition(trucks.menuCameraLoop[0].position);
    ui.camera->transform().SetRotation(trucks.menuCameraLoop[0].rotation());
    // The counter starts at 15 and loses 0.05 per frame, so 15 / 0.05 = 300 frames. After 299 the
    // tour must still be at viewpoint 0; the one after that moves it on and refills the counter.
    eng.RunFrames(299);
    EXPECT_EQ(ui.garage->currentMainIndex, 0);
    eng.Step();
    EXPECT_EQ(ui.garage->currentMainIndex, 1);
    EXPECT_FLOAT_EQ(ui.garage->_cameraMoveSpeed, 0.01f);
    EXPECT_FLOAT_EQ(ui.garage->nextPointTime, 15);
    // At the last viewpoint the tour wraps to the first and keeps its speed.
    ui.garage->currentMainIndex = 2;
    // Index 2 is the last of the three viewpoints. The counter was refilled to 15 above, so
    // another full 300 frames are needed before the wrap.
    ui.camera->transform().SetPosition(trucks.menuCameraLoop[2].position);
    eng.RunFrames(300);
    EXPECT_EQ(ui.garage->currentMainIndex, 0);
    EXPECT_FLOAT_EQ(ui.garage->_cameraMoveSpeed, 0.01f);
}

TEST_F(GarageTest, TheDwellCounterRunsOnlyWithinHalfAMetreOfTheViewpoint) {
    Open();
    const Vector3 point = trucks.menuCameraLoop[0].position;
    ui.garage->_cameraMoveSpeed = 0;  // the camera stands where it is put
    // 0.6 is outside the half-metre radius, so ten frames leave the counter at 15. At 0.4 below,
    // ten frames take 10 * 0.05 = 0.5 and leave 14.5.
    ui.camera->transform().SetPosition(point + Vector3{0.6f, 0, 0});
    eng.RunFrames(10);
    EXPECT_FLOAT_EQ(ui.garage->nextPointTime, 15);
    ui.camera->transform().SetPosition(point + Vector3{0.4f, 0, 0});
    eng.RunFrames(10);
    EXPECT_NEAR(ui.garage->nextPointTime, 14.5f, 1e-4);
}

// --- damaged stored values ------------------------------------------------------------------------

class GarageStored : public testsupport::EngineRunsTest {};

TEST_F(GarageStored, AStoredVehicleOutsideTheGarageShowsTruckZeroWithOneLine) {
    struct Case {
        const char* label;
        // A plain function pointer, so one row can store the key as an integer and another as a
        // string.
        void (*store)();
        int expected;
        const char* line;  // nullptr: no line
    };
    const Case cases[] = {
        {"in range", [] { Prefs().writeInt("CurrentVehicle", 4); }, 4, nullptr},
        {"one past the end", [] { Prefs().writeInt("CurrentVehicle", 8); }, 0, "\"CurrentVehicle\" holds 8"},
        {"negative", [] { Prefs().writeInt("CurrentVehicle", -3); }, 0, "\"CurrentVehicle\" holds -3"},
        {"the largest int", [] { Prefs().writeInt("CurrentVehicle", std::numeric_limits<int32_t>::max()); }, 0,
         "\"CurrentVehicle\" holds 2147483647"},
        {"a string", [] { Prefs().writeString("CurrentVehicle", "4"); }, 0, "Saved value \"CurrentVehicle\" holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row gets its own engine run because the stored vehicle is judged when the garage
        // starts, which a garage already open would not do again.
        engine::Engine& e = StartEngine();
        engine::Debug::SetEchoToStderr(false);
        engine::LogCapture log;
        Prefs().writeInt("UnlockedCar4", 1);
        c.store();
        GarageSet ui;
        ui.Build(ShippedTrucks());
        e.RunFrames(3);
        EXPECT_EQ(ui.garage->_currentCar, c.expected);
        // Exactly one warning over three frames: the bad value must be reported once and not again
        // on later frames.
        EXPECT_EQ(log.countLevel(engine::LogLevel::Warning), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        // The store is repaired too. The out-of-range numbers and the string \"4\" all end as the
        // integer 0, so the next start finds a usable value.
        EXPECT_EQ(Prefs().readInt("CurrentVehicle", -1), c.expected);
        ui.garage->NextCar();  // browsing goes on from a sound index
        EXPECT_EQ(ui.garage->_currentCar, c.expected + 1);
    }
}

// --- try it, over the placement layer -------------------------------------------------------------

class GarageTryIt : public placement_test::PlacementFixture {
protected:
    GarageSet ui;
};

TEST_F(GarageTryIt, AWatchedAdOwnsTheTruckWithoutTakingCoins) {
    FlagOn("ShowReward_MAX");
    // The small balance is there to be compared afterwards: any charge for the watched ad would
    // change the 10.
    engine::Prefs().writeInt("CoinsData", 10);
    ui.Build(ShippedTrucks());
    eng.Step();
    ui.garage->NextCar();
    ui.garage->NextCar();
    ui.tryIt->onClick.Invoke();
    ui.garage->PreviousCar();  // the player cannot browse under the ad; the pressed truck counts anyway
    // The reward arrives some frames after the press, so the test steps until truck 2 is owned,
    // for 15 at most. By then truck 1 is on show, and the check that it is still locked proves
    // that the truck was fixed at the press.
    ASSERT_TRUE(StepUntil([] { return GarageManager::IsOwned(2); }, 15));
    EXPECT_EQ(engine::Toast::currentText(), "Successfully Purchased!");
    EXPECT_FALSE(GarageManager::IsOwned(1));
    EXPECT_EQ(engine::Prefs().readInt("CoinsData"), 10);
}

TEST_F(GarageTryIt, AnAdThatCannotStartOwnsNothing) {
    FlagOn("ShowReward_MAX");
    ui.Build(ShippedTrucks());
    eng.Step();
    ui.garage->NextCar();
    // The connection is dropped after the garage is up, so the failure belongs to this press and
    // not to the start.
    SetOnline(false);
    ui.tryIt->onClick.Invoke();
    // Runs as long as the watched-ad test is prepared to wait, so a late grant would be caught.
    // The button must still be there for another try.
    eng.RunFor(15);
    EXPECT_FALSE(GarageManager::IsOwned(1));
    EXPECT_TRUE(ui.tryIt->gameObject().activeSelf());
}

// --- the truck content ----------------------------------------------------------------------------

TEST(TruckCatalog, TheShippedFileHoldsEightTrucksWithTruckZeroFree) {
    const TruckCatalogDef catalog = ShippedTrucks();
    ASSERT_EQ(catalog.trucks.size(), 8u);
    EXPECT_EQ(catalog.trucks[0].price, 0);
    // Prices must rise strictly from truck to truck; with truck 0 at 0, this also means that no
    // other truck is free.
    for (size_t i = 1; i < catalog.trucks.size(); ++i) EXPECT_GT(catalog.trucks[i].price, catalog.trucks[i - 1].price) << i;
    // The reader is content with one viewpoint, but a tour needs two to have somewhere to go.
    EXPECT_GE(catalog.menuCameraLoop.size(), 2u);
}

TEST(TruckCatalog, ABadFieldIsRefusedByItsPath) {
    // These two fragments are valid, so each text below is broken in one place and the error can
    // be tied to that field.
    const std::string good = R"("specification": {"speed": 0.5, "brake": 0.5, "power": 0.5, "engine": 0.5},
                                "garageView": {"position": [0, 1, 2], "euler": [0, 0, 0]})";
    const std::string loop = R"("menuCameraLoop": [{"position": [0, 1, 2], "euler": [0, 0, 0]}])";
    const std::pair<std::string, const char*> cases[] = {
        {R"({"trucks": [], )" + loop + "}", "trucks: expected at least one truck"},
        {R"({"trucks": [{"name": "A", "price": -1, )" + good + "}], " + loop + "}", "trucks[0].price"},
        {R"({"trucks": [{"name": "A", "price": 1e400, )" + good + "}], " + loop + "}", "1e400"},
        {R"({"trucks": [{"name": "", "price": 5, )" + good + "}], " + loop + "}", "trucks[0].name"},
        {R"({"trucks": [{"name": "A", "price": 5, "specification": {"speed": 1.5, "brake": 0, "power": 0, "engine": 0},
              "garageView": {"position": [0, 1, 2], "euler": [0, 0, 0]}}], )" + loop + "}",
         "trucks[0].specification.speed"},
        {R"({"trucks": [{"name": "A", "price": 5, "specification": {"speed": 1, "brake": 0, "power": 0, "engine": 0},
              "garageView": {"position": [0, 1], "euler": [0, 0, 0]}}], )" + loop + "}",
         "trucks[0].garageView.position: expected three numbers"},
        {R"({"trucks": [{"name": "A", "price": 5, )" + good + R"(}], "menuCameraLoop": []})", "menuCameraLoop: expected at least one"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(ReadTruckCatalog(text, "content/trucks.json", error)) << text;
        // The expected text may stand anywhere in the message, while the rfind from position 0 is
        // a prefix test: the message must begin with the file name passed in. For 1e400, too large
        // for a double, the number itself must be quoted.
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(error.rfind("content/trucks.json: ", 0), 0u) << error;
    }
}

}  // namespace
