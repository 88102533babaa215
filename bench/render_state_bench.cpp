// Render-state costs: world transforms of still and moving hierarchies, and building the draw list.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"

namespace {

// `trucks` bodies, each with four wheels under a suspension mount, with meshes on all of them.
std::vector<engine::GameObject*> makeTrucks(int trucks, std::vector<engine::GameObject*>& wheels) {
    // Bodies are returned, while wheels are appended to the caller's vector, four in a row per
    // truck. Callers create the Engine before calling this.
    std::vector<engine::GameObject*> bodies;
    for (int i = 0; i < trucks; ++i) {
        auto& body = engine::GameObject::Create("Truck");
        // Rows of 30 trucks, 4 apart in x and 6 apart in z: truck 31 stands at x = 4, z = 6.
        body.transform().SetPosition({float(i % 30) * 4, 0, float(i / 30) * 6});
        body.transform().SetRotation(engine::Quaternion::Euler(0, float(i), 0));
        body.AddComponent<engine::MeshFilter>().mesh = engine::Mesh::Box({2, 1.5f, 5});
        body.AddComponent<engine::MeshRenderer>();
        for (int w = 0; w < 4; ++w) {
            auto& mount = engine::GameObject::Create("Mount", &body.transform());
            // The lowest bit of w picks the side and w < 2 the front pair: wheel 0 sits at x = -1,
            // z = 1.8 and wheel 3 at x = 1, z = -1.8.
            mount.transform().SetLocalPosition({w % 2 ? 1.0f : -1.0f, -0.5f, w < 2 ? 1.8f : -1.8f});
            auto& wheel = engine::GameObject::Create("Wheel", &mount.transform());
            // A quarter turn about z lays the wheel's own y axis along the truck's width.
            wheel.transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
            wheel.AddComponent<engine::MeshFilter>().mesh = engine::Mesh::Cylinder(0.5f, 0.3f);
            wheel.AddComponent<engine::MeshRenderer>();
            wheels.push_back(&wheel);
        }
        bodies.push_back(&body);
    }
    return bodies;
}

// Nothing moves between reads, so this is the cost of asking for a world position when no
// transform above the wheel has changed. Compare it with BM_WheelPositionsMoving.
void BM_WheelPositionsStill(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    std::vector<engine::GameObject*> wheels;
    makeTrucks(int(state.range(0)), wheels);
    for (auto _ : state)
        for (engine::GameObject* w : wheels) benchmark::DoNotOptimize(w->transform().position());
    state.counters["wheels"] = double(wheels.size());
}

void BM_WheelPositionsMoving(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    std::vector<engine::GameObject*> wheels;
    auto bodies = makeTrucks(int(state.range(0)), wheels);
    float x = 0;
    for (auto _ : state) {
        // The pose must differ in each iteration, so x serves as both the position and the turn in
        // degrees.
        x += 0.01f;
        engine::Quaternion turn = engine::Quaternion::Euler(0, x, 0);  // physics hands over quaternions
        // All bodies move before any wheel is read, so each read has to reflect a new pose two
        // levels up, through the mount. The bodies share one pose, which doesn't matter as only
        // positions are read.
        for (engine::GameObject* b : bodies) b->transform().SetPositionAndRotation({x, 0, 0}, turn);
        for (engine::GameObject* w : wheels) benchmark::DoNotOptimize(w->transform().position());
    }
    state.counters["wheels"] = double(wheels.size());
}

// The first argument is the number of trucks, the second the number of UI elements, each carrying
// both an Image and a Text.
void BM_BuildDrawList(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    std::vector<engine::GameObject*> wheels;
    makeTrucks(int(state.range(0)), wheels);
    auto& cam = engine::GameObject::Create("Camera");
    cam.transform().SetPosition({0, 10, -20});
    cam.AddComponent<engine::Camera>();
    auto& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    for (int i = 0; i < int(state.range(1)); ++i) {
        auto& e = engine::GameObject::Create("Element", &canvas.transform());
        e.AddComponent<engine::RectTransform>().anchoredPosition = {float(i), float(i)};
        e.AddComponent<engine::Image>();
        e.AddComponent<engine::Text>().text = "Label";
    }
    // One list serves all iterations, so any storage it keeps carries over from build to build.
    // The counters below describe the last build.
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(list);
        benchmark::DoNotOptimize(list.meshes.data());
    }
    state.counters["meshes"] = double(list.meshes.size());
    state.counters["ui_items"] = double(list.ui.size());
}

}  // namespace

BENCHMARK(BM_WheelPositionsStill)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelPositionsMoving)->Arg(100)->Unit(benchmark::kMicrosecond);
// The first run has 50 mesh renderers (10 bodies and 40 wheels) with 100 UI elements; the second
// has 500 renderers and an empty canvas.
BENCHMARK(BM_BuildDrawList)->Args({10, 100})->Args({100, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
