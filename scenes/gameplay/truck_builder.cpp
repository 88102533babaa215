// The garage's trucks in the level: body and wheels from their spec, a flat-shaded look, and the parts the level controller uses.
#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/effects/particle_system.h"
#include "engine/render/light.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/level_loads.h"
#include "game/gameplay/lightning.h"
#include "game/gameplay/truck_info.h"
#include "packages/vehicle/vehicle_controller.h"
#include "scenes/game_audio_mixer.h"
#include "scenes/gameplay/boarding_zone.h"
#include "scenes/gameplay/world_parts.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector3;

constexpr float kWallThickness = 0.1f;  // metres
const Color kTyre{0.08f, 0.08f, 0.08f, 1};
const Color kHub{0.6f, 0.6f, 0.62f, 1};
const Color kMarker{1.0f, 0.8f, 0.1f, 1};

void addBox(GameObject& truck, const Vector3& size, const Vector3& center) {
    auto& box = truck.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetCenter(center);
}

engine::ParticleSystem& effect(GameObject& parent, const char* name, const Vector3& at, const Quaternion& facing, const Color& color,
                               float size, float speed, bool loop) {
    auto& object = GameObject::Create(name, &parent.transform());
    object.transform().SetLocalPositionAndRotation(at, facing);
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    particles.loop = loop;
    particles.playOnAwake = true;
    particles.startColor = color;
    particles.startSize = size;
    particles.startSpeed = speed;
    object.SetActive(false);
    return particles;
}

// The storm's flashes ride with the storm effect, so they flash only while it is shown, around
// wherever the truck is: a few places in the sky about it, and the flash (a light and a bolt).
void addLightning(GameObject& storm) {
    const Vector3 places[] = {{-45, 25, 30}, {40, 28, 45}, {-30, 22, -40}, {50, 26, -20}};
    std::vector<engine::Ref<GameObject>> positions;
    for (size_t i = 0; i < std::size(places); ++i) {
        auto& p = GameObject::Create("ThunderPosition" + std::to_string(i), &storm.transform());
        p.transform().SetLocalPosition(places[i]);
        positions.emplace_back(p);
    }
    auto& holder = GameObject::Create("Lightning", &storm.transform());
    holder.transform().SetLocalPosition(places[0]);
    auto& flash = GameObject::Create("LightningFlash", &holder.transform());
    auto& light = flash.AddComponent<engine::Light>();
    light.color = {0.85f, 0.9f, 1.0f, 1};
    light.intensity = 2.5f;
    MakeMeshObject(&flash.transform(), "Bolt", Mesh::Box({0.4f, 24, 0.4f}), {0.95f, 0.95f, 1.0f, 1}, {0, -12, 0});
    flash.SetActive(false);
    // Thunder is an effect sound: the settings' effects volume governs it.
    holder.AddComponent<engine::AudioSource>().outputAudioMixerGroup = GameAudioMixer()->FindGroup("SFX");
    auto& lightning = holder.AddComponent<Lightning>();
    lightning.lightning = &flash;
    lightning.ThunderPosition = positions;
    for (int i = 0; i < 3; ++i)
        lightning.Thunder.push_back(std::make_shared<engine::AudioClip>(engine::AudioClip{"thunder" + std::to_string(i + 1), 3.5f}));
}

}  // namespace

TruckBed BedOf(const LevelTruckDef& truck) {
    const packages::TruckSpec& s = truck.spec;
    TruckBed bed;
    bed.floor = s.bodyCenter.y + s.bodySize.y / 2;
    bed.halfWidth = s.bodySize.x / 2 - kWallThickness;
    bed.back = s.bodyCenter.z - s.bodySize.z / 2 + kWallThickness;
    // The cab sits at the front of the body, or behind the hood when the truck has one.
    float cabBack = s.bodyCenter.z + s.bodySize.z / 2 - truck.look.cab.z;
    for (const TruckLookPart& part : truck.look.parts)
        if (part.name == "Hood") cabBack -= part.size.z;
    bed.front = cabBack - kWallThickness;
    return bed;
}

BuiltTruck BuildTruck(int index, const LevelTruckDef& def, int animalLevel, const std::vector<LevelDef>& animalLevels) {
    const packages::TruckSpec& spec = def.spec;
    const TruckBed bed = BedOf(def);
    const float bodyTop = bed.floor;
    const float cabZ = bed.front + kWallThickness + def.look.cab.z / 2;

    auto& truck = GameObject::Create("Truck" + std::to_string(index));
    truck.tag = "Player";

    // Child 0: the loading view, from beside and above the bed while the goods go on.
    auto& view = GameObject::Create("LoadingView", &truck.transform());
    const Vector3 bedCenter = bed.center();
    const Vector3 eye = bedCenter + Vector3{-5.5f, 3.2f, -1.5f};
    view.transform().SetLocalPositionAndRotation(eye, Quaternion::LookRotation(bedCenter - eye));
    auto& viewCamera = view.AddComponent<engine::Camera>();
    viewCamera.depth = 5;  // over the chase camera while it is shown
    view.SetActive(false);

    // Child 1: the boarding marker beside the driver's door, a ring on the ground and a beacon.
    auto& marker = GameObject::Create("BoardingMarker", &truck.transform());
    const float groundY = -(spec.wheels.front().radius - spec.wheels.front().position.y) + 0.2f;  // the springs sag under the load
    marker.transform().SetLocalPosition({-(spec.bodySize.x / 2 + 1.4f), groundY, cabZ});
    MakeMeshObject(&marker.transform(), "Ring", Mesh::Cylinder(0.9f, 0.05f), kMarker, {});
    MakeMeshObject(&marker.transform(), "Beacon", Mesh::Sphere(0.25f), kMarker, {0, 2.2f, 0});
    marker.AddComponent<BoardingZone>();
    marker.SetActive(false);

    // The driver in the cab, shown when the drive starts.
    auto& driver = GameObject::Create("Driver", &truck.transform());
    driver.transform().SetLocalPosition({-0.45f, bodyTop + 0.45f, cabZ});
    MakeMeshObject(&driver.transform(), "Body", Mesh::Capsule(0.22f, 0.8f), {0.2f, 0.3f, 0.55f, 1}, {});
    MakeMeshObject(&driver.transform(), "Head", Mesh::Sphere(0.15f), {0.9f, 0.72f, 0.6f, 1}, {0, 0.55f, 0});
    driver.SetActive(false);

    // Weather that travels with the truck: rain falling around it, the storm's gusts over it.
    auto& rain = effect(truck, "RainEffect", {0, 9, 0}, Quaternion::Euler(90, 0, 0), {0.6f, 0.7f, 0.9f, 0.6f}, 0.05f, 12, true);
    rain.maxParticles = 400;
    rain.coneAngle = 60;
    auto& storm = effect(truck, "StormEffect", {0, 7, 0}, Quaternion::Euler(90, 0, 0), {0.3f, 0.3f, 0.35f, 0.5f}, 0.4f, 6, true);
    storm.coneAngle = 80;
    addLightning(storm.gameObject());
    auto& finish = effect(truck, "FinishEffect", {0, bodyTop + 2.0f, 0}, Quaternion::Euler(-90, 0, 0), {1, 0.3f, 0.6f, 1}, 0.15f, 7, false);
    finish.maxParticles = 200;
    finish.coneAngle = 40;
    auto& info = truck.AddComponent<TruckInfo>();
    info.Driver = &driver;
    info.truckWeathers = {&rain.gameObject(), &storm.gameObject()};

    // The look, drawn from its own child so its boxes never collide.
    auto& body = GameObject::Create("Body", &truck.transform());
    // The deck under the bed and a frame between the wheels, so the wheels show beside and below it.
    const float deck = 0.3f;
    MakeMeshObject(&body.transform(), "Deck", Mesh::Box({spec.bodySize.x, deck, spec.bodySize.z}), def.look.trim,
                   {spec.bodyCenter.x, bodyTop - deck / 2, spec.bodyCenter.z});
    const float frameWidth = std::max(0.4f, spec.bodySize.x - 2 * (def.look.wheelWidth + 0.2f));
    MakeMeshObject(&body.transform(), "Frame", Mesh::Box({frameWidth, 0.35f, spec.bodySize.z - 0.4f}), Shade(def.look.trim, 0.7f),
                   {spec.bodyCenter.x, bodyTop - deck - 0.175f, spec.bodyCenter.z});
    MakeMeshObject(&body.transform(), "BedFloor", Mesh::Box({spec.bodySize.x, 0.06f, bed.length()}), Shade(def.look.paint, 0.8f),
                   {0, bodyTop + 0.03f, (bed.front + bed.back) / 2});
    const Vector3 cabSize = def.look.cab;
    const Vector3 cabCenter{0, bodyTop + cabSize.y / 2, cabZ};
    MakeMeshObject(&body.transform(), "Cab", Mesh::Box(cabSize), def.look.paint, cabCenter);
    const float wallHeight = def.look.bedWallHeight;
    const float wallY = bodyTop + wallHeight / 2;
    const float bedLength = bed.front - bed.back + 2 * kWallThickness;
    const float bedMid = (bed.front + bed.back) / 2;
    const Vector3 sideWall{kWallThickness, wallHeight, bedLength};
    const Vector3 endWall{spec.bodySize.x, wallHeight, kWallThickness};
    const float sideX = spec.bodySize.x / 2 - kWallThickness / 2;
    MakeMeshObject(&body.transform(), "LeftWall", Mesh::Box(sideWall), def.look.paint, {-sideX, wallY, bedMid});
    MakeMeshObject(&body.transform(), "RightWall", Mesh::Box(sideWall), def.look.paint, {sideX, wallY, bedMid});
    MakeMeshObject(&body.transform(), "Tailgate", Mesh::Box(endWall), def.look.paint, {0, wallY, bed.back - kWallThickness / 2});
    for (const TruckLookPart& part : def.look.parts) MakeMeshObject(&body.transform(), part.name, Mesh::Box(part.size), part.color, part.at);

    // The animals of each level, then the wheels: the controller's Setup adds them as the last
    // children.
    auto& loadsObject = GameObject::Create("InTruckLoads", &truck.transform());
    auto& loads = loadsObject.AddComponent<LevelWiseInTruckData>();
    for (int level = 0; level < int(animalLevels.size()); ++level) {
        auto& load = GameObject::Create("AnimalLoad" + std::to_string(level + 1), &loadsObject.transform());
        if (level == animalLevel) BuildAnimals(load, animalLevels[size_t(level)], bed);
        load.SetActive(false);
        loads._levelWiseData.emplace_back(load);
    }

    auto& controller = truck.AddComponent<packages::VehicleController>();
    controller.Setup(spec);
    // The bed's walls and the cab hold the load; the body box comes from Setup.
    addBox(truck, sideWall, {-sideX, wallY, bedMid});
    addBox(truck, sideWall, {sideX, wallY, bedMid});
    addBox(truck, endWall, {0, wallY, bed.back - kWallThickness / 2});
    addBox(truck, cabSize, cabCenter);
    for (size_t w = 0; w < spec.wheels.size(); ++w) {
        GameObject* wheel = controller.wheelObject(int(w));
        if (!wheel) continue;
        const float radius = spec.wheels[w].radius;
        // Cylinders stand along y: the tyre lies on its side about the axle (x).
        MakeMeshObject(&wheel->transform(), "Tyre", Mesh::Cylinder(radius, def.look.wheelWidth), kTyre, {}, Quaternion::Euler(0, 0, 90));
        const float outward = spec.wheels[w].position.x < 0 ? -1.0f : 1.0f;
        MakeMeshObject(&wheel->transform(), "Hub", Mesh::Box({0.04f, radius * 0.9f, radius * 0.25f}), kHub,
                       {outward * (def.look.wheelWidth / 2 + 0.01f), 0, 0});
    }
    truck.SetActive(false);
    return {&truck, &finish.gameObject()};
}

}  // namespace scenes
