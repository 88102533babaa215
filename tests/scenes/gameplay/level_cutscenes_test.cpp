// The animal levels' cutscenes as built from the shipped content: which levels get which, their
// timelines and cameras, the walk into each truck's bed, the subtitles, and bad content.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/scene.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/text.h"
#include "game/core/pref_keys.h"
#include "game/gameplay/game_manager.h"
#include "packages/waypoints/waypoint_mover.h"
#include "scenes/build_list.h"
#include "scenes/gameplay/level_cutscenes.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Vector3;
using scenes::LevelCutsceneLayout;
using Kind = GameManager::MidCutscene;

namespace {

// Sizes the layout and bounds the loops below. The bad-content test quotes the range 0 to 9, so a
// change of this count has to go together with that expected message.
constexpr int kLevels = 10;
constexpr int kTrucks = 8;

// Ten levels spread over the map at different headings, with the mid zones of a plausible
// campaign, on ground that rises to the east so nothing can pass for standing on flat y = 0.
LevelCutsceneLayout TestLayout() {
    LevelCutsceneLayout layout;
    // One entry per level index, with nullopt for a level without a mid cutscene. All five kinds
    // the tests check appear; GoatsDealing appears twice, at levels 1 and 8. Tests that index a
    // mid cutscene directly depend on these positions.
    const std::optional<Kind> mids[kLevels] = {std::nullopt, Kind::GoatsDealing, Kind::GoatBuying, std::nullopt, Kind::MeatShop,
                                               Kind::CowBuying, std::nullopt, Kind::SickAnimal, Kind::GoatsDealing, std::nullopt};
    for (int i = 0; i < kLevels; ++i) {
        scenes::LevelCutscenePlaces level;
        const float x = float(i) * 150.0f;
        // Level 4 has x = 600, so its ground is at 6.0, its truck's origin at 6.9 and its heading
        // is 144 degrees. A cutscene placed at the truck's raw height would hang 0.9 in the air
        // and fail the ground check.
        level.truckStart = {{x, 0.01f * x + 0.9f, 0}, float(i) * 36.0f};  // the truck's origin rides above the road
        level.midKind = mids[i];
        // The zone and the finish leave y at 0 although the ground is higher there. At level 1 the
        // zone's x is 170 and its ground 1.7, so a builder that copies the height instead of
        // asking groundHeight is caught.
        level.midZone = {{x + 20, 0, 200}, 10.0f};
        level.finish = {{x - 10, 0, 400}, -20.0f};
        level.groundHeight = [](float gx, float) { return 0.01f * gx; };
        layout.animalLevels.push_back(level);
    }
    // Every truck gets a different bed, so a walk aimed at the wrong truck misses. Truck 0 has a
    // floor 1.9 wide and 2.4 long at height 0.4; truck 7 has one 2.25 by 4.5 at height 0.75, set
    // further back at z = -2.1.
    for (int t = 0; t < kTrucks; ++t)
        layout.truckBeds.push_back(
            {{0, 0.4f + 0.05f * float(t), -1.4f - 0.1f * float(t)}, {1.9f + 0.05f * float(t), 2.4f + 0.3f * float(t)}, 0.5f});
    return layout;
}

// The object at `path` ("Set/Pen") under `root`, or null.
engine::GameObject* Child(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = &root.transform();
    size_t from = 0;
    // Takes one name per turn and looks it up among the children of the last one found. For
    // "Set/Pen" the first turn finds "Set" and moves `from` to 4, the second finds "Pen" and
    // stops. A name that isn't found makes `t` null, which gives null as the result.
    while (t && from <= path.size()) {
        const size_t slash = path.find('/', from);
        // With no further slash, `slash` is npos and the length wraps to a huge number; substr
        // cuts that off at the end of the string, which yields the last name.
        t = t->Find(path.substr(from, slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return t ? &t->gameObject() : nullptr;
}

// Gives each test a fresh controller, a gameplay camera and its own copy of the layout. The
// cutscenes aren't built here: a test calls Build itself, so it can first prepare objects or
// content that the build has to pick up.
class LevelCutscenesTest : public testsupport::EngineTest {
protected:
    LevelCutscenesTest() {
        auto& object = GameObject::Create("GameManager");
        object.SetActive(false);  // its lists are what is tested, not its run
        manager = &object.AddComponent<GameManager>();
        auto& chaseObject = GameObject::Create("ChaseCamera");
        // This camera has the view as long as no cutscene is shown, which lets the tests see a
        // cutscene take the view and give it back.
        chase = &chaseObject.AddComponent<engine::Camera>();
    }

    // Fills the controller's cutscene and timeline lists from the content files and `layout`. It
    // returns false when the content is rejected, so tests that go on to read the lists assert it
    // first.
    bool Build() { return scenes::BuildLevelCutscenes(*manager, layout); }

    LevelCutsceneLayout layout = TestLayout();
    GameManager* manager = nullptr;
    engine::Camera* chase = nullptr;
};

TEST_F(LevelCutscenesTest, EveryAnimalLevelHasAHiddenStartCutsceneOfAStoryLength) {
    ASSERT_TRUE(Build());
    ASSERT_EQ(manager->animalStartCutscenes.size(), size_t(kLevels));
    ASSERT_EQ(manager->animalStartTimelines.size(), size_t(kLevels));
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE(i);
        // Asserted rather than expected, since the lines below dereference both entries and an
        // unset one would crash the run instead of failing this test.
        ASSERT_TRUE(GameManager::IsAssigned(manager->animalStartCutscenes, i));
        ASSERT_TRUE(GameManager::IsAssigned(manager->animalStartTimelines, i));
        const engine::GameObject& cutscene = *manager->animalStartCutscenes[size_t(i)];
        EXPECT_EQ(cutscene.name, scenes::StartCutsceneName(i));
        EXPECT_FALSE(cutscene.activeSelf());
        // The timeline in the list has to sit on the cutscene object itself, because showing or
        // hiding that object is what starts and stops it.
        EXPECT_EQ(&manager->animalStartTimelines[size_t(i)]->gameObject(), &cutscene);
        const double d = manager->animalStartTimelines[size_t(i)]->duration();
        EXPECT_GE(d, 8.0);
        EXPECT_LE(d, 15.0);
        // On the ground under the truck, facing its way.
        const Vector3 truck = layout.animalLevels[size_t(i)].truckStart.position;
        EXPECT_LT(Vector3::Distance(cutscene.transform().position(), {truck.x, 0.01f * truck.x, truck.z}), 1e-3f);
        EXPECT_LT(engine::Quaternion::Angle(cutscene.transform().rotation(), engine::Quaternion::Euler(0, float(i) * 36.0f, 0)), 0.01f);
    }
}

TEST_F(LevelCutscenesTest, MidCutscenesStandOnlyAtTheLevelsWithAZoneAndShowTheirKindsOwnPlace) {
    ASSERT_TRUE(Build());
    // Each kind has its own set piece by the road.
    const std::pair<Kind, const char*> places[] = {{Kind::GoatsDealing, "Pen"},
                                                   {Kind::GoatBuying, "MarketStall"},
                                                   {Kind::MeatShop, "ButcherShop"},
                                                   {Kind::CowBuying, "Barn"},
                                                   {Kind::SickAnimal, "VetClinic"}};
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE(i);
        const auto& kind = layout.animalLevels[size_t(i)].midKind;
        // Comparing with has_value() checks both directions: a level with a kind must have a
        // cutscene, and levels 0, 3, 6 and 9 must have none.
        EXPECT_EQ(GameManager::IsAssigned(manager->animalMidCutscenes, i), kind.has_value());
        EXPECT_EQ(GameManager::IsAssigned(manager->animalMidTimelines, i), kind.has_value());
        if (!kind) continue;
        engine::GameObject& cutscene = *manager->animalMidCutscenes[size_t(i)];
        EXPECT_EQ(cutscene.name, scenes::MidCutsceneName(i));
        EXPECT_FALSE(cutscene.activeSelf());
        const Vector3 zone = layout.animalLevels[size_t(i)].midZone.position;
        EXPECT_LT(Vector3::Distance(cutscene.transform().position(), {zone.x, 0.01f * zone.x, zone.z}), 1e-3f);
        // Looks for all five places in each cutscene, not just the right one. A GoatBuying level
        // must have "MarketStall" and must lack the other four, so a cutscene that shows every set
        // piece fails.
        for (const auto& [k, prop] : places) EXPECT_EQ(Child(cutscene, std::string("Set/") + prop) != nullptr, k == *kind) << prop;
        const double d = manager->animalMidTimelines[size_t(i)]->duration();
        EXPECT_GE(d, 6.0);
        EXPECT_LE(d, 10.0);
    }
}

TEST_F(LevelCutscenesTest, EndCutscenesBelongToTheSecondAndFourthLevelsAndStandAtTheirFinish) {
    ASSERT_TRUE(Build());
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE(i);
        // Level indices start at zero, so 1 and 3 are the second and fourth levels. The remaining
        // entries must be unset, which the two comparisons below check as well.
        const bool has = i == 1 || i == 3;
        EXPECT_EQ(GameManager::IsAssigned(manager->animalEndCutscenes, i), has);
        EXPECT_EQ(GameManager::IsAssigned(manager->animalEndTimelines, i), has);
        if (!has) continue;
        const Vector3 finish = layout.animalLevels[size_t(i)].finish.position;
        // The finish has y = 0 in the layout, so the height has to come from the ground: 1.4 for
        // level 1, whose finish is at x = 140.
        EXPECT_LT(Vector3::Distance(manager->animalEndCutscenes[size_t(i)]->transform().position(), {finish.x, 0.01f * finish.x, finish.z}),
                  1e-3f);
        EXPECT_NEAR(manager->animalEndTimelines[size_t(i)]->duration(), 8.0, 1.0);
    }
}

TEST_F(LevelCutscenesTest, AShownCutscenePlaysItsTimelineThroughItsOwnMovingCameraAndHandsTheViewBack) {
    ASSERT_TRUE(Build());
    // Level 1 is GoatsDealing in the test layout, so its mid entry is set. The index can't be
    // changed to a level without a kind, since the entry is dereferenced straight away.
    engine::GameObject& cutscene = *manager->animalMidCutscenes[1];
    engine::Timeline& timeline = *manager->animalMidTimelines[1];
    auto* camera = Child(cutscene, scenes::kCutsceneCamera)->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(engine::Camera::current(), chase);

    // Activating the object is all it takes. Nothing here calls a play method or switches cameras,
    // and both effects must be there before a single frame has run.
    cutscene.SetActive(true);
    EXPECT_TRUE(timeline.isPlaying());
    EXPECT_EQ(engine::Camera::current(), camera);
    // Read before any frame runs, so it is the starting shot. Half the timeline later the camera
    // must be more than one unit away, which a fixed camera would fail.
    const Vector3 first = camera->transform().position();
    eng.RunFor(timeline.duration() / 2);
    EXPECT_TRUE(timeline.isPlaying());
    EXPECT_GT(timeline.time(), 0.0);
    EXPECT_GT(Vector3::Distance(camera->transform().position(), first), 1.0f);
    EXPECT_EQ(engine::Camera::current(), camera);

    // Hides the cutscene halfway, as a skip does. The timeline must stop and the chase camera must
    // be current again at once, without waiting for the end.
    cutscene.SetActive(false);
    EXPECT_FALSE(timeline.isPlaying());
    EXPECT_EQ(engine::Camera::current(), chase);
}

TEST_F(LevelCutscenesTest, TheLoadingAnimalsWalkIntoTheBedOfWhicheverTruckIsDrivenBeforeTheCutsceneEnds) {
    ASSERT_TRUE(Build());
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::GameObject& cutscene = *manager->animalStartCutscenes[size_t(level)];
        const double duration = manager->animalStartTimelines[size_t(level)]->duration();
        std::vector<packages::WaypointMover*> movers;
        for (engine::GameObject* animal : Child(cutscene, "Loading")->transform().children())
            movers.push_back(animal->GetComponent<packages::WaypointMover>());
        // With a single animal the check for shared spots further down would pass whatever the
        // code did, so at least two are required.
        ASSERT_GE(movers.size(), 2u);
        // The pen positions are recorded while the cutscene is still hidden and has never played.
        // They are the reference that each later showing must start from.
        std::vector<Vector3> penStands;
        for (auto* m : movers) penStands.push_back(m->transform().position());

        const scenes::CutscenePlace start = layout.animalLevels[size_t(level)].truckStart;
        // Bed positions are given relative to the truck's origin and heading, while the animals
        // are measured in world space. Subtracting the start position and then turning by the
        // inverse heading brings an animal into the truck's own axes.
        const engine::Quaternion toTruck = engine::Quaternion::Inverse(engine::Quaternion::Euler(0, start.heading, 0));
        // Every truck in turn, the cutscene shown again each time: it plays the same walk from the pen.
        for (int t = 0; t < kTrucks; ++t) {
            SCOPED_TRACE("truck " + std::to_string(t));
            // The cutscenes were built once, before this loop wrote any truck number. The walk
            // therefore has to choose its bed when the cutscene is shown, and the number must be
            // written before SetActive.
            engine::Prefs().writeInt(PrefKeys::CurrentVehicle, t);
            cutscene.SetActive(true);
            // Checked before any frame runs. After the first truck the animals were last seen in a
            // bed, so showing the cutscene must itself put them back in the pen.
            for (size_t i = 0; i < movers.size(); ++i)
                EXPECT_LT(Vector3::Distance(movers[i]->transform().position(), penStands[i]), 1e-4f);
            eng.RunFor(duration);
            const scenes::CutsceneTruckBed& bed = layout.truckBeds[size_t(t)];
            std::set<std::pair<int, int>> spots;
            for (auto* m : movers) {
                EXPECT_TRUE(m->finished()) << m->gameObject().name;
                const Vector3 local = toTruck * (m->transform().position() - start.position);
                const Vector3 fromCentre = local - bed.floorCentre;
                // The bed's size holds the width in x and the length in y, so size.y is compared
                // with the z offset. For truck 0 the limits are 0.95 to each side and 1.2 forwards
                // or back.
                EXPECT_LE(std::abs(fromCentre.x), bed.size.x / 2) << m->gameObject().name;
                EXPECT_LE(std::abs(fromCentre.z), bed.size.y / 2) << m->gameObject().name;
                EXPECT_NEAR(fromCentre.y, 0.0f, 1e-3f) << m->gameObject().name;
                // Rounds to tenths of a unit, so (0.52, -1.31) becomes (5, -13). Animals that
                // round to the same pair collapse into one entry, and the set ends up smaller than
                // the herd.
                spots.insert({int(std::lround(local.x * 10)), int(std::lround(local.z * 10))});
            }
            EXPECT_EQ(spots.size(), movers.size()) << "two animals in one spot";
            // Hidden again so that the next SetActive(true) is a real change from hidden to shown,
            // which is what restarts the walk.
            cutscene.SetActive(false);
        }
    }
}

TEST_F(LevelCutscenesTest, EverySlotOfAFullLoadLiesInsideEvenAShortNarrowBed) {
    // The second bed is only 0.6 by 1.2, so each slot must lie within 0.3 and 0.6 of its centre
    // even with eight cows. The loops cover 36 index and count pairs for each animal and bed, 216
    // slots in all.
    const scenes::CutsceneTruckBed beds[] = {{{0, 1, -2}, {2.2f, 3.0f}}, {{0, 1, -2}, {0.6f, 1.2f}}};
    for (const auto& bed : beds)
        for (auto animal : {scenes::CutsceneFigureKind::Goat, scenes::CutsceneFigureKind::Sheep, scenes::CutsceneFigureKind::Cow})
            for (int count = 1; count <= 8; ++count)
                for (int i = 0; i < count; ++i) {
                    const Vector3 d = scenes::BedSlot(bed, animal, i, count) - bed.floorCentre;
                    EXPECT_LE(std::abs(d.x), bed.size.x / 2) << bed.size.x << " " << count << " " << i;
                    EXPECT_LE(std::abs(d.z), bed.size.y / 2) << bed.size.x << " " << count << " " << i;
                    // Exact equality works because a slot is meant to keep the floor's own height,
                    // and a value minus itself is exactly zero.
                    EXPECT_EQ(d.y, 0.0f);
                }
}

TEST_F(LevelCutscenesTest, SubtitleLinesShowWhileTheCutscenePlaysAndNoneOutlivesAHiddenCutscene) {
    ASSERT_TRUE(Build());
    // This test makes no subtitle text of its own, so the label found here is one the build
    // supplied. The lookup includes inactive objects because the label need not be showing yet.
    auto* label = GameObject::FindIncludingInactive(scenes::kSubtitleText)->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    engine::GameObject& cutscene = *manager->animalStartCutscenes[0];
    cutscene.SetActive(true);
    // Waits until the line is almost fully opaque, so the skip below falls within a visible line
    // and not in a gap where an empty label would prove nothing.
    ASSERT_TRUE(eng.RunUntil([&] { return label->color.a > 0.99f; }, 5.0));
    EXPECT_NE(label->text.find("Farmer: "), std::string::npos) << label->text;
    // Skipped in the middle of a line.
    cutscene.SetActive(false);
    // No frame has run since the cutscene was hidden, so the text and its alpha must be cleared by
    // the hiding itself and not by a later update.
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(label->color.a, 0.0f);
    // Played to its end, the last line is gone with it.
    cutscene.SetActive(true);
    eng.RunFor(manager->animalStartTimelines[0]->duration() + 0.1);
    EXPECT_EQ(label->text, "");
}

TEST_F(LevelCutscenesTest, TheCanvasSubtitleTextIsUsedWhenTheLevelCanvasHasOne) {
    // Created before Build, because the build is what decides which text the subtitles go to. The
    // test then watches this very object, so lines sent to a second label would leave it empty and
    // time out.
    auto& canvasText = GameObject::Create(scenes::kSubtitleText).AddComponent<engine::Text>();
    ASSERT_TRUE(Build());
    manager->animalStartCutscenes[2]->SetActive(true);
    ASSERT_TRUE(eng.RunUntil([&] { return !canvasText.text.empty(); }, 5.0));
}

TEST_F(LevelCutscenesTest, BadCutsceneContentStopsStartUpWithOneLineNamingTheFileAndBuildsNothing) {
    // The process id in the folder's name keeps test processes that run side by side from sharing
    // or deleting each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mudroad_cutscenes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "content" / "cutscenes");
    for (const char* name : {"start.json", "mid.json", "end.json"})
        std::filesystem::copy_file(engine::Application::contentPath / "content" / "cutscenes" / name, dir / "content" / "cutscenes" / name);
    // Overwrites the valid copy, so this level number is the only fault in the folder. The stream
    // is a temporary that closes at the end of the statement, which puts the text on disk before
    // Build reads it.
    std::ofstream(dir / "content" / "cutscenes" / "end.json") << R"({"levels": [{"level": 12, "cutscene": {}}]})";
    const auto saved = engine::Application::contentPath;
    engine::Application::contentPath = dir;
    engine::LogCapture log;
    // The result is kept instead of checked here, so that the content path is restored and the
    // folder removed before any check can fail. The path is shared by the whole process and later
    // tests load from it.
    const bool built = Build();
    engine::Application::contentPath = saved;
    std::filesystem::remove_all(dir);

    EXPECT_FALSE(built);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("content/cutscenes/end.json: levels[0].level: expected a whole number from 0 to 9, got 12"));
    EXPECT_TRUE(engine::Application::isQuitting);
    // start.json is valid, yet its cutscenes must not exist either. The content counts as a whole:
    // one bad file and nothing is built.
    EXPECT_TRUE(manager->animalStartCutscenes.empty());
    EXPECT_EQ(GameObject::FindIncludingInactive(scenes::kCutscenesHolder), nullptr);
}

// ---- In the level scene as it is built ----

class LevelSceneCutscenesTest : public testsupport::EngineTest {
protected:
    LevelSceneCutscenesTest() { scenes::RegisterBuildList(); }

    // Loads the real level. The three preferences must be written before LoadScene because the
    // scene reads its mode, level and truck from them; the two frames then let the load finish
    // before the controller is looked up.
    GameManager& Load(int level, int truck) {
        engine::Prefs().writeString("SelectedMode", "AnimalTransportMode");
        engine::Prefs().writeInt("CurrentLevel", level);
        engine::Prefs().writeInt("CurrentVehicle", truck);
        engine::SceneManager::LoadScene("Gameplay");
        eng.RunFrames(2);
        return *GameObject::Find("GameManager")->GetComponent<GameManager>();
    }
};

TEST_F(LevelSceneCutscenesTest, TheStartCutsceneTakesTheViewAndLoadsTheHerdOntoTheDrivenTrucksBedFloor) {
    for (const auto& [level, truck] : {std::pair{3, 5}, std::pair{4, 0}, std::pair{7, 7}}) {
        SCOPED_TRACE("level " + std::to_string(level) + " truck " + std::to_string(truck));
        // Each case needs a clean engine. The restart also drops what the fixture's constructor
        // registered, so the build list is registered again before "Gameplay" can be loaded by
        // name.
        RestartEngine();
        scenes::RegisterBuildList();
        GameManager& gm = Load(level, truck);
        engine::GameObject& cutscene = *gm.animalStartCutscenes[size_t(level)];
        ASSERT_TRUE(cutscene.activeInHierarchy());
        EXPECT_EQ(engine::Camera::current(), Child(cutscene, scenes::kCutsceneCamera)->GetComponent<engine::Camera>());
        auto* subtitles = GameObject::Find(scenes::kSubtitleText)->GetComponent<engine::Text>();
        ASSERT_TRUE(eng.RunUntil([&] { return !subtitles->text.empty(); }, 3.0));

        std::vector<engine::GameObject*> herd = Child(cutscene, "Loading")->transform().children();
        // The wait above has already used some time. If the first line appears after 0.5 seconds,
        // this lands about 2 seconds before the end, and the 3 seconds further down then run about
        // 1 second past it.
        eng.RunFor(gm.animalStartTimelines[size_t(level)]->duration() - 2.5);  // just before it closes
        ASSERT_TRUE(cutscene.activeInHierarchy());
        engine::GameObject& floor = *Child(*gm._playerTrucks[size_t(truck)], "Body/BedFloor");
        // The measure here is the floor mesh of the truck as built, not the numbers of a layout.
        // The animals are brought into the floor's own space, where half the mesh size is the
        // limit; y is now the thickness and z the length.
        const Vector3 size = floor.GetComponent<engine::MeshFilter>()->mesh.size;
        for (engine::GameObject* animal : herd) {
            const Vector3 onFloor = floor.transform().InverseTransformPoint(animal->transform().position());
            EXPECT_LE(std::abs(onFloor.x), size.x / 2) << animal->name;
            EXPECT_LE(std::abs(onFloor.z), size.z / 2) << animal->name;
            // On the plank the bed is made of (the body's top, where the truck's own herd stands), not up in the air.
            EXPECT_NEAR(onFloor.y, 0.0f, size.y) << animal->name;
        }
        eng.RunFor(3.0);
        EXPECT_FALSE(cutscene.activeInHierarchy());
        EXPECT_EQ(subtitles->text, "");
        // Only asks that the cutscene's camera no longer has the view, since which gameplay camera
        // takes over is up to the level.
        EXPECT_NE(engine::Camera::current(), Child(cutscene, scenes::kCutsceneCamera)->GetComponent<engine::Camera>());
    }
}

TEST_F(LevelSceneCutscenesTest, TheMidCutsceneStandsAtItsZoneAndTheEndCutsceneAtTheFinishEachTakingTheViewWhileShown) {
    const int level = 1;  // goats dealing on the road, an end cutscene at the finish
    GameManager& gm = Load(level, 2);
    // The start cutscene plays as soon as the level loads and has to be over before the others are
    // tried. The extra half second carries the run past its end.
    eng.RunFor(gm.animalStartTimelines[level]->duration() + 0.5);
    ASSERT_FALSE(gm.animalStartCutscenes[level]->activeInHierarchy());
    auto cameraOf = [](engine::GameObject& cutscene) { return Child(cutscene, scenes::kCutsceneCamera)->GetComponent<engine::Camera>(); };

    engine::GameObject& mid = *gm.animalMidCutscenes[level];
    const GameObject* zone = GameObject::Find("MidCutsceneZone");
    ASSERT_NE(zone, nullptr);
    // Compared with the zone object's own position, whose height isn't corrected to the ground
    // here, so the tolerance is 0.5 and not the 0.001 used with the test layout.
    EXPECT_LT(Vector3::Distance(mid.transform().position(), zone->transform().position()), 0.5f);
    // Calls the controller's operation directly instead of driving a truck into the zone. The half
    // second before the check plus a full duration after it take the run past the cutscene's end.
    gm.MidCutscene_GoatsDealing();
    eng.RunFor(0.5);
    ASSERT_TRUE(mid.activeInHierarchy());
    EXPECT_EQ(engine::Camera::current(), cameraOf(mid));
    eng.RunFor(gm.animalMidTimelines[level]->duration());
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_NE(engine::Camera::current(), cameraOf(mid));

    engine::GameObject& end = *gm.animalEndCutscenes[level];
    const GameObject* finish = GameObject::Find("Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_LT(Vector3::Distance(end.transform().position(), finish->transform().position()), 0.5f);
    // Finishing the level must show the end cutscene by itself within two frames. After a full
    // duration more it must also have hidden itself, with nothing in the test closing it.
    gm.CompleteLevel();
    eng.RunFrames(2);
    ASSERT_TRUE(end.activeInHierarchy());
    EXPECT_EQ(engine::Camera::current(), cameraOf(end));
    eng.RunFor(gm.animalEndTimelines[level]->duration());
    EXPECT_FALSE(end.activeInHierarchy());
}

}  // namespace
