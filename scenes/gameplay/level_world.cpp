// The "Gameplay" world: the shown level's terrain (its road and mud drawn as its ground), zones and scenery, the trucks, the walker, the camera, the sky and the loads, from content.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/effects/particle_system.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/gameplay/camera_culling.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_fail_watch.h"
#include "game/gameplay/level_loads.h"
#include "game/gameplay/line_renderer_path_drawer.h"
#include "game/gameplay/trigger_events_calling.h"
#include "packages/character/character_factory.h"
#include "packages/character/follow_camera.h"
#include "packages/character/third_person_character.h"
#include "packages/character/virtual_joystick.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"
#include "scenes/game_audio_mixer.h"
#include "scenes/gameplay/boarding_zone.h"
#include "scenes/gameplay/gameplay_parts.h"
#include "scenes/gameplay/level_cutscenes.h"
#include "scenes/gameplay/level_terrain.h"
#include "scenes/gameplay/route_zone.h"
#include "scenes/gameplay/world_parts.h"
#include "scenes/level_route.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Where the truck stands at the start: a few metres into the road, so its tail is on it too.
constexpr float kStartAlong = 6.0f;          // metres along the route
constexpr float kDrivePathStep = 4.0f;       // metres between the autopilot's points (at most 5)
constexpr float kWalkPathStep = 3.0f;        // metres between the walk route's points
constexpr float kFinishLength = 10.0f;       // metres of the finish zone along the road
const Vector3 kCheckpointSize{12, 5, 3};     // metres: across the road, high, along
const Vector3 kPickUpSize{8, 5, 8};
const Vector3 kMidCutsceneSize{12, 5, 4};

const Color kGrass{0.36f, 0.5f, 0.24f, 1};
const Color kCheckpoint{0.2f, 0.8f, 0.3f, 1}, kFinish{0.95f, 0.95f, 0.95f, 1}, kPickUp{1.0f, 0.75f, 0.1f, 1};

// A zone that reacts to the player's truck (or walker) entering it.
TriggerEventsCalling& playerZone(GameObject& zone) {
    auto& relay = zone.AddComponent<TriggerEventsCalling>();
    relay._checkForPlayer = true;
    return relay;
}

// A stored index that names nothing of this scene builds index 0 (one log line); the store keeps its value.
int storedIndex(const char* key, int count, const char* what) {
    const int stored = engine::Prefs().readInt(key, 0);
    if (stored >= 0 && stored < count) return stored;
    engine::Debug::LogWarning(std::string("Level world: stored \"") + key + "\" " + std::to_string(stored) + " names no " + what +
                              "; building " + what + " 0");
    return 0;
}

GameObject& point(engine::Transform* parent, const std::string& name, const Vector3& at, const Quaternion& rotation = {}) {
    auto& object = GameObject::Create(name, parent);
    object.transform().SetPositionAndRotation(at, rotation);
    return object;
}

// Two posts and a banner across the road: the look of a checkpoint or the finish.
void gate(GameObject& zone, float width, const Color& color) {
    for (int side = -1; side <= 1; side += 2)
        MakeMeshObject(&zone.transform(), side < 0 ? "LeftPost" : "RightPost", Mesh::Box({0.3f, 4.5f, 0.3f}), color,
                       {float(side) * width / 2, 2.25f, 0});
    MakeMeshObject(&zone.transform(), "Banner", Mesh::Box({width, 0.7f, 0.1f}), color, {0, 4.3f, 0});
}

engine::RenderSettings clearSky() {
    engine::RenderSettings sky;
    sky.skyColor = {0.38f, 0.6f, 0.9f, 1};
    sky.horizonColor = {0.8f, 0.86f, 0.92f, 1};
    sky.ambientLight = {0.45f, 0.45f, 0.45f, 1};
    sky.fog = true;
    sky.fogColor = {0.75f, 0.82f, 0.9f, 1};
    sky.fogStartDistance = 150;
    sky.fogEndDistance = 450;
    return sky;
}

engine::RenderSettings stormSky() {
    engine::RenderSettings sky;
    sky.skyColor = {0.18f, 0.2f, 0.24f, 1};
    sky.horizonColor = {0.35f, 0.37f, 0.4f, 1};
    sky.ambientLight = {0.3f, 0.3f, 0.33f, 1};
    sky.fog = true;
    sky.fogColor = {0.3f, 0.32f, 0.35f, 1};
    sky.fogStartDistance = 40;
    sky.fogEndDistance = 220;
    return sky;
}

// The truck's origin above the road when its wheels touch it unloaded: the highest of all trucks,
// so none starts inside the ground.
float startHeight(const GameplayContent& content) {
    float h = 0;
    for (const LevelTruckDef& t : content.trucks)
        for (const packages::TruckWheelSpec& w : t.spec.wheels) h = std::max(h, w.radius - w.position.y);
    return h + 0.15f;
}

struct LevelObjects {
    GameObject* root = nullptr;
    GameObject* start = nullptr;
    GameObject* characterStart = nullptr;
    GameObject* pickPoint = nullptr;
    GameObject* walkRoute = nullptr;
};

// The objects every level has, whether shown or not: the lists of the controller index them.
LevelObjects levelSkeleton(const LevelDef& def, const RoadPath& road, const LevelTerrain* terrain, float truckHeight) {
    LevelObjects o;
    const std::string prefix = def.cargo ? "CargoLevel" : "AnimalLevel";
    const std::string number = std::to_string(def.index + 1);
    o.root = &GameObject::Create(prefix + number);
    auto ground = [&](float along, float side) {
        if (terrain) return terrain->RoadPoint(along, side);
        const engine::Vector2 p = road.OffsetAt(along, side);
        return Vector3{p.x, 0, p.y};
    };
    const Quaternion facing = Quaternion::Euler(0, road.YawAt(kStartAlong), 0);
    o.start = &point(&o.root->transform(), "StartPoint", ground(kStartAlong, 0) + Vector3{0, truckHeight, 0}, facing);
    if (def.cargo) {
        // The walker starts on the road ahead of the truck, facing back towards it.
        o.characterStart = &point(&o.root->transform(), "CharacterStartPoint", ground(def.characterAlong, def.characterSide) + Vector3{0, 0.05f, 0},
                                  Quaternion::Euler(0, road.YawAt(def.characterAlong) + 180, 0));
        o.pickPoint = &point(&o.root->transform(), "PickPoint", ground(def.pickUp, 0), Quaternion::Euler(0, road.YawAt(def.pickUp), 0));
        o.walkRoute = &GameObject::Create("WalkRoute", &o.root->transform());
    }
    o.root->AddComponent<LevelRoute>().levelIndex = def.index;
    o.root->GetComponent<LevelRoute>()->cargo = def.cargo;
    o.root->SetActive(false);
    return o;
}

}  // namespace

void BuildLevelWorld(GameManager& manager) {
    std::string error;
    const GameplayContent* content = SharedGameplayContent(&error);
    if (!content) {
        // Start-up has stopped the game already with this line; a level without content stays empty.
        engine::Debug::LogError(error);
        return;
    }
    const bool cargo = !GameManager::IsAnimalMode();
    const int levelIndex = storedIndex(GameManager::CurrentLevelKey, kLevelsPerMode, "level");
    const int truckIndex = storedIndex(GameManager::CurrentVehicleKey, int(content->trucks.size()), "truck");
    const LevelDef& shown = content->level(cargo, levelIndex);
    const LevelTerrain terrain(shown);
    const float truckHeight = startHeight(*content);

    // ---- Sky and sun ----
    manager.TotalSkybox = {clearSky(), stormSky()};
    engine::RenderSettings::active() = manager.TotalSkybox[0];
    auto& sun = GameObject::Create("Directionlight");
    sun.transform().SetRotation(Quaternion::Euler(50, -30, 0));
    auto& light = sun.AddComponent<engine::Light>();
    light.color = {1.0f, 0.96f, 0.88f, 1};
    manager.Directionlight = &light;

    // ---- The levels: the shown one in full, the others as the places the controller's lists name ----
    GameObject* shownRoot = nullptr;
    GameObject* pickZoneOfShown = nullptr;
    for (int mode = 0; mode < 2; ++mode) {
        const bool cargoMode = mode == 1;
        auto& roots = cargoMode ? manager.cargoLevels : manager.animalLevels;
        auto& starts = cargoMode ? manager.cargoStartPoints : manager.animalStartPoints;
        for (int i = 0; i < kLevelsPerMode; ++i) {
            const LevelDef& def = content->level(cargoMode, i);
            const bool isShown = cargoMode == cargo && i == levelIndex;
            const RoadPath skeletonRoad = isShown ? terrain.road() : RoadPath(def.route);
            LevelObjects o = levelSkeleton(def, skeletonRoad, isShown ? &terrain : nullptr, truckHeight);
            roots.emplace_back(*o.root);
            starts.emplace_back(*o.start);
            if (cargoMode) {
                manager.characterStartPoints.emplace_back(*o.characterStart);
                manager.PickPoints.emplace_back(*o.pickPoint);
                manager.LineRendrerPaths.emplace_back(*o.walkRoute);
                o.pickPoint->SetActive(false);  // shown on boarding
                o.walkRoute->SetActive(isShown);
            }
            if (isShown) {
                shownRoot = o.root;
                pickZoneOfShown = o.pickPoint;
            }
        }
    }

    // ---- The shown level: terrain, road, zones, scenery ----
    auto& root = *shownRoot;
    auto& ground = GameObject::Create("Terrain", &root.transform());
    ground.tag = "Ground";
    ground.transform().SetPosition(terrain.origin());
    auto& groundCollider = ground.AddComponent<engine::HeightfieldTerrain>();
    groundCollider.SetHeightfield(terrain.heightfield());
    ground.AddComponent<engine::MeshFilter>().mesh = Mesh::Terrain(terrain.heightfield());
    ground.AddComponent<engine::MeshRenderer>().material.color = kGrass;

    const RoadPath& road = terrain.road();

    engine::Ref<GameManager> managerRef(&manager);
    std::vector<float> stops;  // metres along the road the autopilot's path passes exactly
    for (size_t c = 0; c < shown.checkpoints.size(); ++c) {
        const float s = shown.checkpoints[c];
        auto& checkpoint = MakeZone(root.transform(), "Checkpoint" + std::to_string(c + 1), terrain.RoadPoint(s), terrain.RoadRotation(s),
                                    kCheckpointSize);
        gate(checkpoint, kCheckpointSize.x, kCheckpoint);
        engine::Ref<GameObject> checkpointRef(&checkpoint);
        playerZone(checkpoint)._onTriggerEnter.AddListener([managerRef, checkpointRef] {
            if (managerRef && checkpointRef) managerRef->CollectingCheckpoint(*checkpointRef);
        });
        stops.push_back(s);
    }

    if (shown.midCutscene) {
        const float s = shown.midCutscene->along;
        auto& zone = MakeZone(root.transform(), "MidCutsceneZone", terrain.RoadPoint(s), terrain.RoadRotation(s), kMidCutsceneSize);
        const GameManager::MidCutscene kind = shown.midCutscene->kind;
        // Once per run: the cutscene stops the truck inside the zone.
        playerZone(zone)._onTriggerEnter.AddListener([managerRef, kind, fired = std::make_shared<bool>(false)] {
            if (*fired || !managerRef) return;
            *fired = true;
            switch (kind) {
                case GameManager::MidCutscene::GoatsDealing: managerRef->MidCutscene_GoatsDealing(); break;
                case GameManager::MidCutscene::GoatBuying: managerRef->MidCutscene_GoatBuying(); break;
                case GameManager::MidCutscene::MeatShop: managerRef->MidCutscene_MeatShop(); break;
                case GameManager::MidCutscene::CowBuying: managerRef->MidCutscene_CowBuying(); break;
                case GameManager::MidCutscene::SickAnimal: managerRef->MidCutscene_SickAnimal(); break;
            }
        });
    }

    if (cargo && pickZoneOfShown) {
        auto& pick = *pickZoneOfShown;
        auto& zone = MakeZone(pick.transform(), "PickUpZone", pick.transform().position(), pick.transform().rotation(), kPickUpSize);
        for (int side = -1; side <= 1; side += 2)
            MakeMeshObject(&zone.transform(), side < 0 ? "LeftLine" : "RightLine", Mesh::Box({0.3f, 0.05f, kPickUpSize.z}), kPickUp,
                           {float(side) * kPickUpSize.x / 2, 0.03f, 0});
        MakeMeshObject(&zone.transform(), "Sign", Mesh::Box({1.2f, 0.8f, 0.1f}), kPickUp, {kPickUpSize.x / 2 + 1.0f, 2.2f, 0});
        // The zone lines the truck up on its marks, switches itself off and hides 5 s later: it
        // loads once.
        auto& relay = playerZone(zone);
        relay._alignTransform = true;
        relay._pickGoods = true;
        relay._onTriggerEnter.AddListener([managerRef] {
            if (managerRef) managerRef->PickGoods();
        });
        stops.push_back(shown.pickUp);
    }

    const float finishAlong = road.length() - kFinishLength / 2;
    auto& finish = MakeZone(root.transform(), "Finish", terrain.RoadPoint(finishAlong), terrain.RoadRotation(finishAlong),
                            {shown.terrain.roadWidth + 4, 5, kFinishLength});
    gate(finish, shown.terrain.roadWidth + 4, kFinish);

    BuildScenery(root, shown, terrain);

    // The route a driver that is not a person follows: the road's centre from the start point to
    // the finish, passing each checkpoint and the pick-up point exactly.
    auto& route = *root.GetComponent<LevelRoute>();
    route.roadHalfWidth = terrain.roadHalfWidth();
    {
        std::vector<float> alongs;
        for (float s = kStartAlong; s < road.length(); s += kDrivePathStep) alongs.push_back(s);
        alongs.insert(alongs.end(), stops.begin(), stops.end());
        alongs.push_back(road.length());
        std::sort(alongs.begin(), alongs.end());
        for (float s : alongs) route.drivePath.push_back(terrain.RoadPoint(s));
    }

    // ---- Trucks: the stored one first, so the first in-truck load registered is the one shown ----
    manager._playerTrucks.assign(content->trucks.size(), {});
    manager._finishEffects.assign(content->trucks.size(), {});
    std::vector<int> order{truckIndex};
    for (int t = 0; t < int(content->trucks.size()); ++t)
        if (t != truckIndex) order.push_back(t);
    for (int t : order) {
        BuiltTruck built = BuildTruck(t, content->trucks[size_t(t)], cargo ? -1 : levelIndex, content->animal);
        manager._playerTrucks[size_t(t)] = built.truck;
        manager._finishEffects[size_t(t)] = built.finishEffect;
        // Where the level puts it at the start; the controller places it there again when it shows it.
        const engine::Transform& start = (cargo ? manager.cargoStartPoints : manager.animalStartPoints)[size_t(levelIndex)]->transform();
        built.truck->transform().SetPositionAndRotation(start.position(), start.rotation());
    }
    GameObject& currentTruck = *manager._playerTrucks[size_t(truckIndex)];

    // ---- The main camera behind the truck ----
    auto& cameraObject = GameObject::Create("MainCamera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.farClipPlane = 600;
    auto& chase = cameraObject.AddComponent<packages::ChaseCamera>();
    chase.Apply(9.5f, 2.0f, 9);
    chase.SetTarget(&currentTruck);
    cameraObject.AddComponent<CameraCulling>();
    manager._chaseCamera = &chase;

    // ---- Checkpoint effect ----
    auto& hitObject = GameObject::Create("HitEffect");
    auto& hit = hitObject.AddComponent<engine::ParticleSystem>();
    hit.duration = 1.5f;
    hit.startColor = {1.0f, 0.85f, 0.2f, 1};
    hit.startSize = 0.3f;
    hit.startSpeed = 5;
    hit.maxParticles = 80;
    hit.coneAngle = 70;
    auto& hitSound = hitObject.AddComponent<engine::AudioSource>();
    hitSound.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"checkpoint", 1.2f});
    hitSound.outputAudioMixerGroup = GameAudioMixer()->FindGroup("SFX");
    hit.sound = &hitSound;
    manager._hitEffect = &hit;

    // ---- The walker (cargo mode) and the walking view ----
    auto& characterSet = GameObject::Create("CharacterControls");
    packages::CharacterDef who;
    if (cargo) {
        const engine::Transform& at = manager.characterStartPoints[size_t(levelIndex)]->transform();
        who.position = at.position();
        who.rotation = at.rotation();
    }
    GameObject& character = packages::CreateCharacter(who, &characterSet.transform());
    MakeMeshObject(&character.transform(), "Body", Mesh::Capsule(0.3f, 1.3f), {0.25f, 0.4f, 0.7f, 1}, {0, 0.75f, 0});
    MakeMeshObject(&character.transform(), "Head", Mesh::Sphere(0.16f), {0.9f, 0.72f, 0.6f, 1}, {0, 1.58f, 0});
    MakeMeshObject(&character.transform(), "Hat", Mesh::Cylinder(0.25f, 0.06f), {0.6f, 0.45f, 0.2f, 1}, {0, 1.74f, 0});
    auto& walkView = GameObject::Create("FollowCamera", &characterSet.transform());
    auto& walkCamera = walkView.AddComponent<engine::Camera>();
    walkCamera.depth = 1;  // over the chase camera while the walker is shown
    walkCamera.farClipPlane = 600;
    auto& follow = walkView.AddComponent<packages::FollowCamera>();
    follow.target = &character;
    walkView.AddComponent<CameraCulling>();
    auto* walker = character.GetComponent<packages::ThirdPersonCharacter>();
    walker->camera = &walkView;
    if (manager._walkControls)
        if (auto* stick = manager._walkControls->GetComponentInChildren<packages::VirtualJoystick>(true)) walker->joystick = stick;
    characterSet.SetActive(false);  // the cargo start shows it
    manager._character_controls = &characterSet;
    manager._playerCharacter = &character;
    if (cargo) {
        // Walking, the chase camera waits: boarding shows it.
        cameraObject.SetActive(false);
    }

    // Boarding: each truck's marker offers the way in while the walker stands at its door.
    GameObject* getIn = GameObject::FindIncludingInactive("GetInButton");
    for (const auto& truck : manager._playerTrucks) {
        auto* zone = truck->transform().GetChild(1).gameObject().GetComponent<BoardingZone>();
        zone->walker = &character;
        if (getIn) zone->getInButton = getIn;
        else zone->board = [managerRef] {
            if (managerRef && !managerRef->isInVehicle) managerRef->EnableVehicleControl();
        };
    }

    // Every truck reads the on-screen driving controls.
    if (manager._driveControls)
        if (auto* controls = manager._driveControls->GetComponentInChildren<packages::DrivingControls>(true))
            for (const auto& truck : manager._playerTrucks) truck->GetComponent<packages::VehicleController>()->controls = controls;

    // ---- Cargo: the walk route and the goods ----
    auto& loadsObject = GameObject::Create("CargoLoads");
    auto& cargoLoads = loadsObject.AddComponent<CargoLevelData>();
    std::vector<LoadItemInfo> goods;
    for (int i = 0; i < kLevelsPerMode; ++i) {
        auto& load = GameObject::Create("CargoLoad" + std::to_string(i + 1), &loadsObject.transform());
        if (cargo && i == levelIndex) goods = BuildCargoGoods(load, i, BedOf(content->trucks[size_t(truckIndex)]), currentTruck);
        load.SetActive(false);
        cargoLoads._CargolevelWiseData.emplace_back(load);
    }
    if (cargo) {
        // From the walker's start to the truck's door, on the flat road; the last point follows
        // the boarding marker once the route has started.
        auto& walkRoute = *manager.LineRendrerPaths[size_t(levelIndex)];
        const Vector3 from = character.transform().position();
        const Vector3 to = currentTruck.transform().GetChild(1).position();
        const int steps = std::max(2, int(std::ceil(Vector3::Distance(from, to) / kWalkPathStep)));
        for (int k = 0; k <= steps; ++k) {
            Vector3 p = Vector3::Lerp(from, to, float(k) / float(steps));
            p.y = terrain.HeightAt(p.x, p.z);
            point(&walkRoute.transform(), "Point" + std::to_string(k), p);
            route.walkPath.push_back(p);
        }
        auto& line = walkRoute.AddComponent<engine::LineRenderer>();
        line.width = 0.35f;
        line.material.color = {1.0f, 0.9f, 0.2f, 1};
        auto& drawer = walkRoute.AddComponent<LineRendererPathDrawer>();
        drawer.lineRenderer = &line;
        drawer.PathHeightOffset = 0.1f;
        drawer.blinkPath = true;
        drawer.enableMaterialLerp = true;
        drawer.CollectPointsFromChildren();
    }

    // ---- Failure conditions ----
    auto& watchObject = GameObject::Create("LevelFailWatch");
    auto& watch = watchObject.AddComponent<LevelFailWatch>();
    watch.trucks = manager._playerTrucks;
    watch.truckIndex = truckIndex;
    watch.ground = &groundCollider;
    if (cargo) {
        watch.load = cargoLoads._CargolevelWiseData[size_t(levelIndex)];
        for (const LoadItemInfo& item : goods) watch.loadItems.push_back({item.object, item.halfHeight});
    }
    engine::Ref<LevelFailWatch> watchRef(&watch);
    engine::Ref<GameObject> cargoLoad = cargo ? cargoLoads._CargolevelWiseData[size_t(levelIndex)] : engine::Ref<GameObject>{};
    // The finish completes the level once: in the cargo mode only with the goods on board (a
    // truck that skipped the pick-up point has nothing to deliver).
    playerZone(finish)._onTriggerEnter.AddListener([managerRef, watchRef, cargo, cargoLoad, fired = std::make_shared<bool>(false)] {
        if (*fired || !managerRef) return;
        if (cargo && !(cargoLoad && cargoLoad->activeSelf())) return;
        *fired = true;
        if (watchRef) watchRef->LevelFinished();
        managerRef->CompleteLevel();
    });

    // ---- Cutscenes of the animal levels, at the places this world put them ----
    LevelCutsceneLayout layout;
    for (int i = 0; i < kLevelsPerMode; ++i) {
        const LevelDef& def = content->animal[size_t(i)];
        const bool isShown = !cargo && i == levelIndex;
        const RoadPath other = isShown ? RoadPath{} : RoadPath(def.route);
        const RoadPath& r = isShown ? terrain.road() : other;
        auto place = [&](float along) {
            const engine::Vector2 p = r.PointAt(along);
            return CutscenePlace{{p.x, isShown ? terrain.RoadHeightAt(along) : 0.0f, p.y}, r.YawAt(along)};
        };
        LevelCutscenePlaces places;
        places.truckStart = {manager.animalStartPoints[size_t(i)]->transform().position(), r.YawAt(kStartAlong)};
        if (def.midCutscene) {
            places.midKind = def.midCutscene->kind;
            places.midZone = place(def.midCutscene->along);
        }
        places.finish = place(r.length() - kFinishLength / 2);
        // Only the shown level has ground; the others' cutscenes stand at their places' heights.
        if (isShown)
            places.groundHeight = [field = terrain.heightfield(), origin = terrain.origin()](float x, float z) {
                return SampleHeight(*field, origin, x, z);
            };
        layout.animalLevels.push_back(places);
    }
    for (const LevelTruckDef& t : content->trucks) {
        const TruckBed bed = BedOf(t);
        layout.truckBeds.push_back({bed.center(), {2 * bed.halfWidth, bed.length()}, t.look.bedWallHeight});
    }
    BuildLevelCutscenes(manager, layout);

    if (manager.vehicleImages.empty())
        for (const LevelTruckDef& t : content->trucks) manager.vehicleImages.push_back("truck_" + t.name);
}

}  // namespace scenes
