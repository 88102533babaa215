// The garage: its panel (arrows, select, buy, try-it, price, specification bars), the garage set
// with the trucks parked at their viewpoints, and the menu camera that tours them.
#include "engine/effects/particle_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_animation.h"
#include "game/menus/garage_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/menu_prefs.h"
#include "game/menus/rotate_ad_icon.h"
#include "scenes/main_menu/main_menu_parts.h"

namespace scenes {
namespace {

// Where truck i stands: in front of its garage viewpoint, on the floor, facing the camera's side.
engine::Vector3 ParkingSpot(const CameraViewDef& view) { return {view.position.x, 0, view.position.z + 7.5f}; }

engine::GameObject& Viewpoint(engine::GameObject& parent, const std::string& name, const CameraViewDef& view) {
    auto& point = engine::GameObject::Create(name, &parent.transform());
    point.transform().SetPositionAndRotation(view.position, view.rotation());
    return point;
}

// Shows the name of the truck on show: the garage itself only knows their count.
class GarageTruckName : public engine::Component {
public:
    engine::Ref<GarageManager> garage;
    engine::Ref<engine::Text> text;
    std::vector<std::string> names;

    void Update() override {
        if (!garage || !text) return;
        const int car = garage->_currentCar;
        if (car >= 0 && car < int(names.size()) && text->text != names[size_t(car)]) text->text = names[size_t(car)];
    }
};

// In the bottom-left corner, clear of the truck on show and of the buttons.
engine::Image& SpecificationBar(engine::GameObject& panel, const std::string& name, const std::string& label, float y) {
    MakeText(panel, name + "Label", label, {{90, y}, {140, 36}, {0, 0}}).fontSize = 20;
    MakeImage(panel, name + "Track", {{280, y}, {240, 20}, {0, 0}}).color = {0.2f, 0.2f, 0.2f, 0.8f};
    auto& bar = MakeImage(panel, name, {{280, y}, {240, 20}, {0, 0}});
    bar.color = {0.95f, 0.7f, 0.15f, 1};
    bar.type = engine::Image::Type::Filled;
    bar.SetFillAmount(0);
    return bar;
}

}  // namespace

void BuildGarageSet(MenuBuild& b) {
    const TruckCatalogDef& catalog = b.content.trucks;
    GarageManager& garage = b.garage;
    auto& set = engine::GameObject::Create("GarageSet");
    garage._gerage = &set;
    set.SetActive(false);  // the garage shows it when it is created

    auto& sun = engine::GameObject::Create("Sun", &set.transform());
    sun.transform().SetEulerAngles({50, -30, 0});
    auto& light = sun.AddComponent<engine::Light>();
    light.color = {1, 0.96f, 0.88f, 1};

    const float first = catalog.trucks.front().garageView.position.x;
    const float last = catalog.trucks.back().garageView.position.x;
    auto& floor = engine::GameObject::Create("GarageFloor", &set.transform());
    floor.transform().SetPosition({(first + last) / 2, -0.05f, 4});
    floor.AddComponent<engine::MeshFilter>().mesh = engine::Mesh::Box({last - first + 60, 0.1f, 60});
    floor.AddComponent<engine::MeshRenderer>().material.color = {0.42f, 0.36f, 0.26f, 1};  // packed earth
    auto& wall = engine::GameObject::Create("GarageWall", &set.transform());
    wall.transform().SetPosition({(first + last) / 2, 2.5f, 12});
    wall.AddComponent<engine::MeshFilter>().mesh = engine::Mesh::Box({last - first + 20, 5, 0.4f});
    wall.AddComponent<engine::MeshRenderer>().material.color = {0.45f, 0.3f, 0.2f, 1};  // weathered boards

    auto& points = engine::GameObject::Create("CameraPoints", &set.transform());
    for (size_t i = 0; i < catalog.trucks.size(); ++i) {
        const TruckDef& def = catalog.trucks[i];
        auto& truck = BuildParkedTruck(set, "GarageTruck" + std::to_string(i), int(i));
        // Three-quarters on to its viewpoint, nose towards the camera: long beds stay clear of the neighbours.
        truck.transform().SetPositionAndRotation(ParkingSpot(def.garageView), engine::Quaternion::Euler({0, 150, 0}));
        garage._cars.push_back(&truck);
        garage._prices.push_back(def.price);
        garage._specifications.push_back({def.specification.speed, def.specification.brake, def.specification.power,
                                          def.specification.engine});
        garage._garagePoints.push_back(&Viewpoint(points, "GarageView" + std::to_string(i), def.garageView));

        auto& confetti = engine::GameObject::Create("Confetti" + std::to_string(i), &set.transform());
        confetti.transform().SetPositionAndRotation(ParkingSpot(def.garageView) + engine::Vector3{0, 3.5f, 0},
                                                    engine::Quaternion::Euler({-90, 0, 0}));
        auto& burst = confetti.AddComponent<engine::ParticleSystem>();
        burst.playOnAwake = true;
        burst.duration = 2.0f;
        burst.startColor = {1, 0.8f, 0.2f, 1};
        burst.coneAngle = 40;
        confetti.SetActive(false);
        garage._Confetti.push_back(&confetti);
    }
    for (size_t i = 0; i < catalog.menuCameraLoop.size(); ++i)
        garage._mainMenuPoints.push_back(&Viewpoint(points, "MenuView" + std::to_string(i), catalog.menuCameraLoop[i]));

    // The menu camera starts at the tour's first viewpoint; the garage glides it from there.
    auto& camera = engine::GameObject::Create("MainCamera");
    camera.tag = "MainCamera";
    camera.transform().SetPositionAndRotation(catalog.menuCameraLoop.front().position, catalog.menuCameraLoop.front().rotation());
    camera.AddComponent<engine::Camera>();
    garage._mainCamera = &camera;
}

void BuildGaragePanel(MenuBuild& b) {
    GarageManager& garage = b.garage;
    const engine::Ref<GarageManager> manager(&garage);
    auto& panel = MakeMenuPanel(b, "Garage", {0, 0, 0, 0});  // the trucks show through
    b.menu._garagePanelData._panel = &panel;
    MakeText(panel, "GarageTitle", b.content.menu.texts.garageTitle, {{0, 310}, {600, 60}}).fontSize = 40;
    b.menu._coinsText.push_back(&MakeText(panel, "GarageCoinsText", "0", {{-60, -40}, {200, 50}, {1, 1}}));

    auto& name = MakeText(panel, "TruckNameText", "", {{0, 250}, {600, 50}});
    auto& label = panel.AddComponent<GarageTruckName>();
    label.garage = manager;
    label.text = &name;
    for (const TruckDef& truck : b.content.trucks.trucks) label.names.push_back(truck.name);

    garage._speedFiller = &SpecificationBar(panel, "SpeedBar", "Speed", 170);
    garage._brakeFiller = &SpecificationBar(panel, "BrakeBar", "Brake", 130);
    garage._powerFiller = &SpecificationBar(panel, "PowerBar", "Power", 90);
    garage._engineFiller = &SpecificationBar(panel, "EngineBar", "Engine", 50);

    // The arrows as the stored truck leaves them: none to the left of the first, none right of the last.
    const int shown = ReadStoredIndex(garage.currentVehicle, int(b.content.trucks.trucks.size()), 0);
    auto& left = MakeButton(panel, "GarageLeftButton", "<", [manager] {
        if (manager) manager->PreviousCar();
    }, {{-560, 0}, {90, 120}});
    left.gameObject().SetActive(shown > 0);
    auto& right = MakeButton(panel, "GarageRightButton", ">", [manager] {
        if (manager) manager->NextCar();
    }, {{560, 0}, {90, 120}});
    right.gameObject().SetActive(shown < int(b.content.trucks.trucks.size()) - 1);
    garage._LeftButton = &left.gameObject();
    garage._RightButton = &right.gameObject();

    // Select (an owned truck) slides up into view; for a locked one it slides away below the
    // screen and Buy and Try it stand in its place.
    const engine::Ref<MainMenuManager> menu(&b.menu);
    auto& select = MakeButton(panel, "SelectButton", "Select", [menu] {
        if (menu && menu->_modeSelectionPanelData._panel) menu->GarageToOtherPanels(menu->_modeSelectionPanelData._panel.get());
    }, {{0, -260}, {260, 80}});
    auto& selectAnim = select.gameObject().AddComponent<engine::TweenAnimation>();
    selectAnim.property = engine::TweenProperty::AnchoredPosition;
    selectAnim.from = {0, -460, 0};
    selectAnim.to = {0, -260, 0};
    garage._selectButtonAnim = &selectAnim;

    auto& buy = MakeButton(panel, "BuyButton", "Buy", [manager] {
        if (manager) manager->BuyCar();
    }, {{40, -260}, {240, 80}});
    auto& buyAnim = buy.gameObject().AddComponent<engine::TweenAnimation>();
    buyAnim.from = {1, 1, 1};
    buyAnim.to = {1.1f, 1.1f, 1.1f};
    garage._buyButtonAnim = &buyAnim;
    garage._priceText = &MakeText(panel, "PriceText", "", {{40, -200}, {300, 40}});

    auto& tryIt = MakeButton(panel, "TryItButton", "Try it", {}, {{300, -260}, {240, 80}});
    auto& icon = MakeImage(tryIt.gameObject(), "TryItAdIcon", {{95, 25}, {36, 36}});
    icon.color = {1, 0.85f, 0.1f, 1};
    icon.sprite = "icon_ad";
    icon.gameObject().AddComponent<rotateAdIcon>().uiElement = &icon.gameObject();
    garage._tryItButton = &tryIt;

    MakeButton(panel, "GarageBackButton", "Back", [menu] {
        if (menu && menu->_mainMenuPanelData._panel) menu->GarageToOtherPanels(menu->_mainMenuPanelData._panel.get());
    }, {{-540, 300}, {160, 60}});
}

}  // namespace scenes
