// The draw list a renderer reads: world matrices through the hierarchy, culling by the camera's
// per-layer distances, absent inactive objects, camera choice, the scene's sky and the UI order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/particle_system.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    // Each axis is compared on its own, so a result may be off by up to the tolerance on all three
    // at once. A NaN in either vector makes its comparison false and the check fails.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The camera is built by a member initialiser, after the base fixture and before the test body, so
// it is already in the scene when a test adds its own objects.
struct DrawListTest : testsupport::EngineTest {
    // Tests build into this one list several times. They rely on BuildDrawList replacing the old
    // contents, because they read the same indexes again after a rebuild.
    DrawList list;

    // A camera 10 m behind the origin looking along +z: far plane 100 m, layer 8 culled at 20 m.
    Camera& camera = [] () -> Camera& {
        auto& object = GameObject::Create("Camera");
        object.tag = "MainCamera";
        object.transform().SetPosition({0, 0, -10});
        auto& c = object.AddComponent<Camera>();
        c.farClipPlane = 100;
        c.layerCullDistances[8] = 20;
        return c;
    }();

    // The position is local: with a parent, it is turned and scaled by that parent. The method's
    // name hides the engine's type inside this fixture, which is why the shape is written as
    // engine::Mesh.
    GameObject& Mesh(const std::string& name, const Vector3& at, int layer = 0, Transform* parent = nullptr) {
        auto& object = GameObject::Create(name, parent);
        object.transform().SetLocalPosition(at);
        object.layer = layer;
        object.AddComponent<MeshFilter>().mesh = engine::Mesh::Box({1, 2, 3});
        object.AddComponent<MeshRenderer>().material.color = {1, 0, 0, 1};
        return object;
    }

    // The world position of every listed mesh, by the layer it was on, in list order.
    std::vector<Vector3> meshPositions() const {
        std::vector<Vector3> out;
        for (const MeshItem& m : list.meshes) out.push_back(m.world.GetPosition());
        return out;
    }
};

}  // namespace

TEST_F(DrawListTest, MeshesCarryTheirWorldMatrixThroughTheHierarchy) {
    auto& truck = Mesh("Truck", {0, 0, 0});
    truck.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    truck.transform().SetLocalScale({2, 2, 2});
    // The local offset goes through the truck's scale first, then its rotation: (1, 0, 0) becomes
    // (2, 0, 0), and the quarter turn about y carries +x to -z, giving (0, 0, -2).
    auto& wheel = Mesh("Wheel", {1, 0, 0}, 0, &truck.transform());
    wheel.GetComponent<MeshFilter>()->mesh = engine::Mesh::Cylinder(0.4f, 0.3f);

    BuildDrawList(list);
    ASSERT_EQ(list.meshes.size(), 2u);
    const MeshItem& w = list.meshes[1];
    EXPECT_TRUE(Near(w.world.GetPosition(), {0, 0, -2}));
    EXPECT_TRUE(Near(w.world.MultiplyVector({0, 0, 1}), {2, 0, 0}));  // scaled by 2, turned to +x
    // The item points at the filter's own mesh instead of a copy, so the list must not be read
    // after that filter is gone.
    EXPECT_EQ(w.mesh, &wheel.GetComponent<MeshFilter>()->mesh);
    EXPECT_EQ(w.mesh->shape, MeshShape::Cylinder);
    EXPECT_EQ(w.material.color, (Color{1, 0, 0, 1}));

    // Moving the parent moves the child's matrix in the next list.
    truck.transform().SetPosition({0, 5, 0});
    // The rebuild may move the items, so the next check indexes the list again and does not use
    // the reference taken before it.
    BuildDrawList(list);
    EXPECT_TRUE(Near(list.meshes[1].world.GetPosition(), {0, 5, -2}));
}

// One build covers all the cases. A mesh's distance is its z plus 10, so z = 5 on layer 8 is 15 m
// away and inside the 20 m limit, while z = 15 is 25 m away and outside it. Layer 9 has no
// distance of its own, so 60 m is measured against the 100 m far plane.
TEST_F(DrawListTest, EachLayerIsCulledAtItsOwnDistanceAndZeroMeansTheFarPlane) {
    // Distances from the camera at z = -10.
    const struct {
        const char* name;
        float z;
        int layer;
        bool drawn;
    } cases[] = {
        {"layer 8 at 15 m", 5, 8, true},   {"layer 8 at 25 m", 15, 8, false}, {"layer 0 at 95 m", 85, 0, true},
        {"layer 0 at 105 m", 95, 0, false}, {"layer 9 at 60 m", 50, 9, true}, {"layer 31 at 99 m", 89, 31, true},
    };
    for (const auto& c : cases) Mesh(c.name, {0, 0, c.z}, c.layer);
    BuildDrawList(list);
    for (const auto& c : cases) {
        // Each case has its own z, so z alone tells which mesh an item came from. Keep the values
        // distinct when adding a case.
        bool listed = std::any_of(list.meshes.begin(), list.meshes.end(),
                                  [&](const MeshItem& m) { return std::fabs(m.world.GetPosition().z - c.z) < 1e-3f; });
        EXPECT_EQ(listed, c.drawn) << c.name;
    }
    // The view carries distances that are already resolved: layer 0 was left at zero on the camera
    // and reads 100 here, so a reader of the list needs no zero rule of its own.
    EXPECT_EQ(list.camera.cullDistances[8], 20);
    EXPECT_EQ(list.camera.cullDistances[0], 100);
}

TEST_F(DrawListTest, TerrainIsSharedByReferenceAndLiesFlatWhereItsObjectStands) {
    // Three samples across and two deep, 2 m apart, stored row by row. At(1, 1) is therefore index
    // 1 * 3 + 1 = 4, the value 2, and the width is (3 - 1) * 2 = 4 m.
    auto samples = std::make_shared<Heightfield>(Heightfield{3, 2, 2.0f, {0, 1, 0, 0.5f, 2, 0.5f}});
    auto& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({-2, 0, 3});
    ground.transform().SetRotation(Quaternion::Euler(0, 45, 0));  // terrain is never turned
    ground.transform().SetLocalScale({3, 3, 3});
    ground.AddComponent<MeshFilter>().mesh = engine::Mesh::Terrain(samples);
    ground.AddComponent<MeshRenderer>();

    BuildDrawList(list);
    ASSERT_EQ(list.meshes.size(), 1u);
    // The comparison is with a bare translation, so neither the 45 degree turn nor the scale of 3
    // may leave a trace in the matrix.
    EXPECT_EQ(list.meshes[0].world, Matrix4x4::Translate({-2, 0, 3}));
    // The same pointer on both sides shows that the samples are shared and not copied into the
    // list.
    EXPECT_EQ(list.meshes[0].mesh->terrain.get(), samples.get());
    EXPECT_TRUE(samples->valid());
    EXPECT_FLOAT_EQ(samples->At(1, 1), 2);
    EXPECT_FLOAT_EQ(samples->width(), 4);
}

TEST_F(DrawListTest, ATerrainIsCulledByItsNearestPointNotItsCorner) {
    // 300 m squares on layer 0 (100 m from the camera at z = -10): the first lies under the
    // camera with its corner 150 m away, the second starts 210 m ahead.
    auto samples = std::make_shared<Heightfield>(Heightfield{4, 4, 100.0f, std::vector<float>(16, 0.0f)});
    auto terrain = [&](const char* name, const Vector3& corner) {
        auto& ground = GameObject::Create(name);
        ground.transform().SetPosition(corner);
        ground.AddComponent<MeshFilter>().mesh = engine::Mesh::Terrain(samples);
        ground.AddComponent<MeshRenderer>();
    };
    // This square spans x -150..150 and z -160..140, so the camera stands over it and its nearest
    // point is at distance 0. Its corner is 150 m off along both x and z, so measuring to the
    // corner would drop it.
    terrain("Under", {-150, 0, -160});
    // Its nearest edge is at z = 200, which is 210 m from the camera and past the 100 m limit.
    terrain("Ahead", {-150, 0, 200});
    BuildDrawList(list);
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_EQ(list.meshes[0].world.GetPosition(), (Vector3{-150, 0, -160}));
}

using CameraCulling = testsupport::EngineTest;

// Uses the plain engine fixture, since the camera is asked directly and no list is built. A
// layer's distance counts only when it is above zero, and it is capped by the far plane: 50 stays
// 50, 900 becomes 300, and both 0 and -5 fall back to 300. Layer numbers outside 0..31 also give
// the far plane.
TEST_F(CameraCulling, ACullDistanceIsTheLayersOwnUpToTheFarPlane) {
    auto& c = GameObject::Create("Camera").AddComponent<Camera>();
    c.farClipPlane = 300;
    c.layerCullDistances[1] = 50;
    c.layerCullDistances[2] = 900;
    c.layerCullDistances[3] = -5;
    const struct {
        int layer;
        float expected;
    } cases[] = {{0, 300}, {1, 50}, {2, 300}, {3, 300}, {-1, 300}, {32, 300}};
    for (const auto& k : cases) EXPECT_EQ(c.CullDistance(k.layer), k.expected) << "layer " << k.layer;
}

TEST_F(DrawListTest, InactiveObjectsAndDisabledRenderersAreAbsent) {
    Mesh("Shown", {0, 0, 1});
    auto& hidden = Mesh("Hidden", {0, 0, 2});
    // This object is active itself; it is absent because its parent is inactive.
    Mesh("UnderHidden", {0, 0, 3}, 0, &hidden.transform());
    hidden.SetActive(false);
    // Switches off just the renderer. The object stays active, so this is a separate case from the
    // hidden one.
    Mesh("Disabled", {0, 0, 4}).GetComponent<MeshRenderer>()->SetEnabled(false);
    // A renderer with no MeshFilter beside it has nothing to draw and yields no item.
    GameObject::Create("NoShape").AddComponent<MeshRenderer>();
    Destroy(Mesh("Destroyed", {0, 0, 5}));  // absent at once, freed only at the end of the frame

    BuildDrawList(list);
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_TRUE(Near(list.meshes[0].world.GetPosition(), {0, 0, 1}));
}

TEST_F(DrawListTest, TheDeepestActiveCameraIsTheView) {
    auto& cutscene = GameObject::Create("CutsceneCamera");
    cutscene.transform().SetPosition({0, 0, 0});
    cutscene.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto& cut = cutscene.AddComponent<Camera>();
    // The fixture's camera keeps its default depth, which is lower, so this one wins although it
    // was created later and has no MainCamera tag.
    cut.depth = 1;
    cut.fieldOfView = 40;

    BuildDrawList(list);
    ASSERT_TRUE(list.hasCamera);
    EXPECT_EQ(list.camera.fieldOfView, 40);
    // Looking along +x: a point 5 m ahead is 5 m down view space's -z.
    EXPECT_TRUE(Near(list.camera.worldToCamera.MultiplyPoint3x4({5, 0, 0}), {0, 0, -5}));
    // After the quarter turn the camera's right side is world -z, so a point at z = +2 lies 2 m to
    // its left and gets x = -2.
    EXPECT_TRUE(Near(list.camera.worldToCamera.MultiplyPoint3x4({5, 0, 2}), {-2, 0, -5}));
    EXPECT_EQ(Camera::current(), &cut);
    // The main camera and the current one are separate answers: the tagged camera stays main while
    // the deeper one supplies the view.
    EXPECT_EQ(Camera::main(), &camera);

    cutscene.SetActive(false);
    BuildDrawList(list);
    // With the deeper camera's object inactive, the view falls back to the fixture's camera, whose
    // field of view was left at the default of 60.
    EXPECT_EQ(list.camera.fieldOfView, 60);
    EXPECT_TRUE(Near(list.camera.worldToCamera.MultiplyPoint3x4({0, 0, 0}), {0, 0, -10}));
    // A point on the far plane, 100 m down -z in view space, projects to depth 1. It lies on the
    // view axis, so the aspect ratio has no effect on the result.
    EXPECT_TRUE(Near(list.camera.Projection(16.0f / 9.0f).MultiplyPoint({0, 0, -100}), {0, 0, 1}));
}

TEST_F(DrawListTest, WithoutACameraNoWorldIsListedButTheUiIs) {
    Mesh("Truck", {});
    GameObject::Create("Sun").AddComponent<Light>();
    GameObject::Create("Label").AddComponent<Text>().text = "Hello";
    // Disabling the component is enough to lose the view. The truck at the origin and the light
    // are then left out, although both are still active in the scene.
    camera.SetEnabled(false);

    BuildDrawList(list);
    EXPECT_FALSE(list.hasCamera);
    EXPECT_TRUE(list.meshes.empty());
    EXPECT_TRUE(list.lights.empty());
    ASSERT_EQ(list.ui.size(), 1u);
    EXPECT_EQ(list.ui[0].text, "Hello");
}

TEST_F(DrawListTest, LightsShineAlongTheirForwardAxis) {
    auto& sun = GameObject::Create("Sun");
    // A positive turn of 90 degrees about x tips the forward axis from +z to straight down, which
    // gives the direction (0, -1, 0).
    sun.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    auto& light = sun.AddComponent<Light>();
    light.intensity = 0.3f;
    light.color = {1, 0.9f, 0.8f, 1};

    BuildDrawList(list);
    ASSERT_EQ(list.lights.size(), 1u);
    EXPECT_TRUE(Near(list.lights[0].direction, {0, -1, 0}));
    EXPECT_FLOAT_EQ(list.lights[0].intensity, 0.3f);
    EXPECT_EQ(list.lights[0].color, (Color{1, 0.9f, 0.8f, 1}));
}

TEST_F(DrawListTest, LinesKeepTheirPointsAndAreCulledOnlyWhenEveryPointIsFar) {
    auto& route = GameObject::Create("Route");
    route.layer = 8;
    auto& line = route.AddComponent<LineRenderer>();
    // On layer 8 the limit is 20 m. One near point is enough to keep the whole line, and both
    // points stay in the list: the far one is not clipped away.
    line.SetPositions({{0, 0, 0}, {0, 0, 200}});  // the start is 10 m away, the end far
    line.material.color = {0, 1, 0, 1};
    auto& far = GameObject::Create("FarLine").AddComponent<LineRenderer>();
    far.gameObject().layer = 8;
    // These points are 40 m and 50 m from the camera, both past the 20 m of layer 8, so the line
    // is dropped.
    far.SetPositions({{0, 0, 30}, {0, 0, 40}});
    auto& local = GameObject::Create("LocalLine");
    local.transform().SetPosition({3, 0, 0});
    auto& mark = local.AddComponent<LineRenderer>();
    mark.useWorldSpace = false;
    // The count must be set before the points, because an index outside it is refused. New points
    // start at zero, so the first one is left as it is.
    mark.SetPositionCount(2);
    mark.SetPosition(1, {0, 1, 0});

    BuildDrawList(list);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].points.size(), 2u);
    EXPECT_EQ(list.lines[0].material.color, (Color{0, 1, 0, 1}));
    // World-space points need no transform, so the item carries the identity. The local line
    // carries its object's matrix instead, which takes (0, 1, 0) to (3, 1, 0).
    EXPECT_EQ(list.lines[0].world, Matrix4x4::identity());
    EXPECT_TRUE(Near(list.lines[1].world.MultiplyPoint3x4(list.lines[1].points[1]), {3, 1, 0}));
}

TEST_F(DrawListTest, ALinePositionOutsideItsCountIsAnErrorAndChangesNothing) {
    auto& line = GameObject::Create("Route").AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    LogCapture log;
    // With a count of 2 the valid indexes are 0 and 1, so 2 is the first one past the end. A bad
    // index logs an error and does not grow the line.
    line.SetPosition(2, {1, 1, 1});
    line.SetPosition(-1, {1, 1, 1});
    EXPECT_EQ(log.countLevel(LogLevel::Error), 2);
    EXPECT_EQ(line.positions(), (std::vector<Vector3>{{}, {}}));
    // A negative count is taken as zero and empties the line.
    line.SetPositionCount(-3);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(DrawListTest, OnlyPlayingParticleEffectsAreListed) {
    auto& dust = GameObject::Create("Dust");
    dust.transform().SetPosition({0, 1, 0});
    auto& effect = dust.AddComponent<ParticleSystem>();
    effect.startColor = {0.5f, 0.4f, 0.3f, 1};
    GameObject::Create("Idle").AddComponent<ParticleSystem>();

    BuildDrawList(list);
    EXPECT_TRUE(list.particles.empty());
    effect.Play();
    // A frame must pass after Play, as the item's time is expected to be above zero.
    eng.Step();
    BuildDrawList(list);
    ASSERT_EQ(list.particles.size(), 1u);
    EXPECT_TRUE(Near(list.particles[0].world.GetPosition(), {0, 1, 0}));
    EXPECT_EQ(list.particles[0].color, effect.startColor);
    EXPECT_GT(list.particles[0].time, 0);
}

using SceneSky = testsupport::EngineTest;

TEST_F(SceneSky, EachSceneStartsFromTheDefaultSky) {
    // The settings are changed inside the scene's own setup function, so they belong to the scene
    // being loaded.
    SceneManager::Register("Storm", 0, [](Scene& scene) {
        scene.renderSettings.fog = true;
        scene.renderSettings.skyColor = {0.2f, 0.2f, 0.25f, 1};
    });
    SceneManager::Register("Menu", 1, [](Scene&) {});
    eng.Boot(0);
    DrawList list;
    BuildDrawList(list);
    EXPECT_TRUE(list.sky.fog);
    EXPECT_TRUE(RenderSettings::active().fog);
    SceneManager::LoadScene("Menu");
    // The frame is stepped before the rebuild so that the requested scene has taken over. Its
    // setup function touches nothing, so a leftover of the storm's fog or colour would show in the
    // comparison with default settings.
    eng.Step();
    BuildDrawList(list);
    EXPECT_EQ(list.sky, engine::RenderSettings{});
}

namespace {

// No camera is made here, so these tests also depend on the UI being listed without one.
struct UiOrderTest : testsupport::EngineTest {
    DrawList list;

    // Keeps list order and skips other kinds of item, so one comparison checks both which texts
    // are present and the order they are drawn in.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const UiItem& item : list.ui)
            if (item.kind == UiKind::Text) out.emplace_back(item.text);
        return out;
    }
};

// A null parent puts the element at the top level, outside any canvas. The element gets its own
// RectTransform, unlike a bare Text, which takes its parent's rectangle.
GameObject& Element(const std::string& name, GameObject* parent, const std::string& text) {
    auto& object = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    object.AddComponent<RectTransform>();
    object.AddComponent<Text>().text = text;
    return object;
}

}  // namespace

TEST_F(UiOrderTest, CanvasesDrawBySortingOrderThenSceneOrder) {
    auto& popup = GameObject::Create("Popup");
    popup.AddComponent<Canvas>().sortingOrder = 5;
    Element("PopupText", &popup, "popup");
    auto& hud = GameObject::Create("Hud");
    hud.AddComponent<Canvas>();
    Element("HudText", &hud, "hud");
    auto& nested = Element("Nested", &hud, "nested");
    nested.AddComponent<Canvas>().sortingOrder = 99;  // inside a canvas: follows its root canvas
    Element("Loose", nullptr, "loose");
    auto& keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    Element("Persistent", &keeper, "persistent");

    BuildDrawList(list);
    // The popup was created first but comes last, because its canvas has order 5. The nested
    // canvas's 99 is ignored, so its text stays with the hud. Elements without a canvas sort along
    // with the canvases left at the default order, and the persistent object follows the scene's
    // own.
    EXPECT_EQ(texts(), (std::vector<std::string>{"hud", "nested", "loose", "persistent", "popup"}));
}

TEST_F(UiOrderTest, ElementsResolveToCanvasRectanglesThroughTheirParents) {
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>().sizeDelta = {10, 10};  // a root canvas covers the whole canvas anyway
    auto& panel = GameObject::Create("Panel", &canvas.transform());
    auto& pr = panel.AddComponent<RectTransform>();
    pr.anchorMin = pr.anchorMax = {1, 1};  // the top-right corner
    pr.pivot = {1, 1};
    pr.sizeDelta = {400, 200};
    // The anchor is the canvas's top-right corner at (1280, 720). Moving by -20 on both axes puts
    // the pivot, the panel's own top-right corner, at (1260, 700); taking off 400 by 200 gives the
    // lower-left corner (860, 500).
    pr.anchoredPosition = {-20, -20};
    auto& bar = GameObject::Create("Bar", &panel.transform());
    auto& br = bar.AddComponent<RectTransform>();
    br.anchorMin = {0, 0};
    br.anchorMax = {1, 0};  // stretched along the bottom edge
    br.pivot = {0.5f, 0};
    // On a stretched axis the size is added to the distance between the anchors: 400 - 20 = 380
    // wide. The anchors share one height, so 30 is the full height there.
    br.sizeDelta = {-20, 30};
    br.anchoredPosition = {0, 10};
    auto& image = bar.AddComponent<Image>();
    image.SetFillAmount(0.25f);
    image.sprite = "bar";
    auto& button = bar.AddComponent<Button>();
    button.interactable = false;
    bar.AddComponent<Text>().text = "25%";
    GameObject::Create("Label", &bar.transform()).AddComponent<Text>().text = "inherits";

    BuildDrawList(list);
    // The bar yields three items, one each for its Image, Button and Text, and the label below it
    // yields the fourth. The canvas and the panel have nothing to draw.
    ASSERT_EQ(list.ui.size(), 4u);
    // The panel spans x 860..1260, y 500..700; the bar 10 in from its sides, 10 up from its bottom.
    const CanvasRect barRect{870, 510, 380, 30};
    EXPECT_EQ(list.ui[0].kind, UiKind::Image);
    EXPECT_EQ(list.ui[0].rect, barRect);
    EXPECT_FLOAT_EQ(list.ui[0].fill, 0.25f);
    EXPECT_EQ(list.ui[0].sprite, "bar");
    EXPECT_EQ(list.ui[1].kind, UiKind::Button);
    EXPECT_FALSE(list.ui[1].interactable);
    // The item leads back to the component itself, so whoever reads the list can tell which button
    // was drawn.
    EXPECT_EQ(list.ui[1].element.get(), &button);
    EXPECT_EQ(list.ui[2].kind, UiKind::Text);
    EXPECT_EQ(list.ui[3].rect, barRect);  // no RectTransform: the parent's rectangle
}

TEST_F(UiOrderTest, HiddenOrDisabledElementsAndEmptyTextsAreAbsent) {
    auto& panel = Element("Panel", nullptr, "panel");
    Element("Shown", &panel, "shown");
    Element("Hidden", &panel, "hidden").SetActive(false);
    // The object stays active and just its Text is off, so this differs from the hidden element
    // above.
    Element("Off", &panel, "off").GetComponent<Text>()->SetEnabled(false);
    Element("Empty", &panel, "");
    auto& slider = GameObject::Create("Volume", &panel.transform()).AddComponent<Slider>();
    slider.minValue = 10;
    slider.maxValue = 20;
    slider.SetValue(15);
    GameObject::Create("Name", &panel.transform()).AddComponent<InputField>().text = "Farmer";
    GameObject::Create("Music", &panel.transform()).AddComponent<Toggle>().isOn = true;

    BuildDrawList(list);
    EXPECT_EQ(texts(), (std::vector<std::string>{"panel", "shown"}));
    ASSERT_EQ(list.ui.size(), 5u);
    EXPECT_EQ(list.ui[2].kind, UiKind::Slider);
    // A slider's fill is its place in the range: (15 - 10) / (20 - 10) = 0.5. A toggle uses the
    // same field, with 1 for on.
    EXPECT_FLOAT_EQ(list.ui[2].fill, 0.5f);
    EXPECT_EQ(list.ui[3].kind, UiKind::InputField);
    EXPECT_EQ(list.ui[3].text, "Farmer");
    EXPECT_EQ(list.ui[4].kind, UiKind::Toggle);
    EXPECT_EQ(list.ui[4].fill, 1.0f);
}

using RectLayout = testsupport::EngineTest;

TEST_F(RectLayout, AnchorsPivotAndSizeResolveInsideTheParent) {
    const CanvasRect parent{100, 50, 400, 200};
    // Rectangles are x, y, width and height, with y growing upwards. In the centred case the
    // anchor is the parent's middle, (100 + 200, 50 + 100) = (300, 150), and half of 100 by 40
    // comes off to give (250, 130). With the margin, the size is 400 - 20 by 200 - 20 around the
    // same middle, which starts at (110, 60).
    const struct {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        CanvasRect expected;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"centred and moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 40}, {260, 110, 100, 40}},
        {"bottom-left pivot on the bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 50, 50, 50}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, parent},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
    };
    auto& rt = GameObject::Create("Element").AddComponent<RectTransform>();
    // One RectTransform serves all the cases, so each pass sets all five inputs; a field left out
    // would carry over from the case before.
    for (const auto& c : cases) {
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        // The parent's rectangle is passed in, so the arithmetic is checked without a canvas or a
        // parent object.
        EXPECT_EQ(rt.Layout(parent), c.expected) << c.what;
    }
}
