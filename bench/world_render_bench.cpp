// Frame times of the world renderer at 1280×720 (run it under Xvfb for Mesa's software GL): a
// level-sized terrain with its road, 8 trucks driving it, a few hundred scenery meshes, the route
// line and rain around the lead truck, seen from a chase camera. Prints median and 99th-percentile
// milliseconds per frame and the draw calls.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/world_render_bench [frames] [options]
//   (2 cores: LP_NUM_THREADS=2 taskset -c 0,1 ...; all of llvmpipe's work on one thread, whose
//   CPU time is what a loaded machine cannot blur: LP_NUM_THREADS=0)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/render/offscreen_gl.h"
#include "app/desktop/render/world_renderer.h"
#include "engine/render/draw_list.h"

namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

// Options are parsed first, then an offscreen GL context and the renderer are made, and the
// terrain, scenery and route are built once from the road and hill functions. Each frame then
// refills one draw list from the frame number, drops the parts the options leave out, and times
// the draw and the wait for GL to finish. Meshes are owned by the Scene and shared by plain
// pointer, so the Scene has to outlive the draws. Building the list falls outside the timed span,
// and the first 30 frames are drawn but left out of the figures.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kGrid = 301;        // points a side
constexpr float kSpacing = 2.0f;  // metres: a 600 m square level

// The road winds along z through the middle of the level.
float roadX(float z) { return 40.0f * std::sin(z * 0.012f) + 15.0f * std::sin(z * 0.031f); }

// The two waves add up to heights between -8 and 8 m.
float hills(float x, float z) { return 6.0f * std::sin(x * 0.02f) * std::cos(z * 0.017f) + 2.0f * std::sin(x * 0.07f + z * 0.05f); }

float groundAt(float x, float z) {
    // The road is cut level into the hills, blending back over 12 m.
    float off = std::fabs(x - roadX(z));
    // Up to 4 m from the centre line the blend is 0 and the ground takes the hill height at the
    // road's centre. It reaches 1 at 16 m; at 10 m, (10 - 4) / 12 = 0.5, both heights count half.
    float blend = std::clamp((off - 4.0f) / 12.0f, 0.0f, 1.0f);
    return hills(roadX(z), z) * (1 - blend) + hills(x, z) * blend;
}

// Holds the meshes through unique_ptr, so a pointer returned by Keep stays valid when the vector
// grows and moves its elements.
struct Scene {
    std::vector<std::unique_ptr<engine::Mesh>> meshes;
    std::vector<Vector3> route;
    const engine::Mesh* Keep(engine::Mesh m) {
        meshes.push_back(std::make_unique<engine::Mesh>(std::move(m)));
        return meshes.back().get();
    }
};

// Half the side: 300 gaps of 2 m make 600 m, so x and z run from -300 to 300.
constexpr float kHalf = float(kGrid - 1) * kSpacing / 2;

// Appends nine items: body, cab, driver, four wheels and two crates that reuse the cab mesh. The
// four meshes are made on the first call, during warm-up, and belong to the scene passed then, so
// later calls have to come while that scene is alive.
void addTruck(engine::DrawList& list, Scene& scene, float z, float time, const Color& paint) {
    static const engine::Mesh* body = nullptr;
    static const engine::Mesh* cab = nullptr;
    static const engine::Mesh* wheel = nullptr;
    static const engine::Mesh* driver = nullptr;
    if (!body) {
        body = scene.Keep(engine::Mesh::Box({2.4f, 0.5f, 6.0f}));
        cab = scene.Keep(engine::Mesh::Box({2.4f, 1.4f, 1.6f}));
        wheel = scene.Keep(engine::Mesh::Cylinder(0.55f, 0.4f));
        driver = scene.Keep(engine::Mesh::Capsule(0.25f, 1.2f));
    }
    const float x = roadX(z), ahead = roadX(z + 1);
    // The heading comes from the road's sideways shift over the next metre of z. Its y is 0, so
    // the truck stays level on slopes.
    const Quaternion heading = Quaternion::LookRotation({ahead - x, 0, 1});
    const Vector3 at{x, groundAt(x, z) + 1.1f, z};
    const Matrix4x4 truck = Matrix4x4::TRS(at, heading, Vector3::one());
    list.meshes.push_back({truck, body, {paint}, 0});
    // The offset is applied in the truck's own frame before its turn and position, so z = 2 lies
    // towards the front whichever way the truck heads.
    list.meshes.push_back({truck * Matrix4x4::Translate({0, 0.95f, 2.0f}), cab, {paint}, 0});
    list.meshes.push_back({truck * Matrix4x4::Translate({0, 1.2f, 2.0f}), driver, {{0.9f, 0.7f, 0.5f, 1}}, 0});
    // Wheels lie on their side and turn with the distance driven.
    const Quaternion spin = Quaternion::Euler(time * 400.0f, 0, 90);
    for (float wx : {-1.25f, 1.25f})
        for (float wz : {-2.0f, 2.0f})
            list.meshes.push_back({truck * Matrix4x4::TRS({wx, -0.45f, wz}, spin, Vector3::one()), wheel, {{0.12f, 0.12f, 0.12f, 1}}, 0});
    // Cargo on the bed.
    for (int i = 0; i < 2; ++i) list.meshes.push_back({truck * Matrix4x4::Translate({0, 0.75f, -1.5f + float(i) * 1.2f}), cab, {{0.6f, 0.45f, 0.25f, 1}}, 0});
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    float scale = 1.0f;
    bool cull = true;
    std::string shot, only = "tslp";
    // An option whose value is absent falls through to the usage text, as does a count of 0. A
    // count from 1 to 9 is raised to 10, so the list of times is never empty when the median is
    // taken.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) scale = float(std::atof(argv[++i]));
        else if (a == "--no-cull") cull = false;
        else if (a == "--shot" && i + 1 < argc) shot = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (std::atoi(a.c_str()) > 0) frames = std::max(10, std::atoi(a.c_str()));
        else {
            std::fprintf(stderr, "usage: world_render_bench [FRAMES] [--scale 0.25..1] [--no-cull] [--shot FILE.ppm] [--only tslp]\n"
                                 "  --only keeps some of terrain, shapes, lines, particles (the sky is always drawn)\n");
            return 2;
        }
    }
    std::string error;
    auto gl = desktop::OffscreenGl::Create(kWidth, kHeight, error);
    if (!gl) {
        std::fprintf(stderr, "world_render_bench: %s\n", error.c_str());
        return 1;
    }
    // The renderer works on the GL context, so it is made second; being declared later, it is also
    // destroyed first.
    auto renderer = desktop::WorldRenderer::Create(error);
    if (!renderer) {
        std::fprintf(stderr, "world_render_bench: %s\n", error.c_str());
        return 1;
    }

    renderer->setResolutionScale(scale);
    Scene scene;
    auto field = std::make_shared<engine::Heightfield>();
    field->columns = field->rows = kGrid;
    field->spacing = kSpacing;
    // Points go in row by row with x running fastest, so a height and its ground kind share the
    // index r * 301 + c.
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c) {
            const float x = float(c) * kSpacing - kHalf, z = float(r) * kSpacing - kHalf;
            field->heights.push_back(groundAt(x, z));
            const float off = std::fabs(x - roadX(z));
            // Road reaches 3.5 m from the centre. Between there and 5 m, mud fills 7 rows out of
            // 21, or 14 m of each 42 m along z: rows 0 to 6 have it, rows 7 to 20 are grass.
            field->ground.push_back(off < 3.5f ? engine::GroundKind::Road : off < 5.0f && (r / 7) % 3 == 0 ? engine::GroundKind::Mud : engine::GroundKind::Grass);
        }
    const engine::Mesh* terrain = scene.Keep(engine::Mesh::Terrain(field));
    const engine::Mesh* trunk = scene.Keep(engine::Mesh::Cylinder(0.3f, 4.0f));
    const engine::Mesh* crown = scene.Keep(engine::Mesh::Sphere(2.2f));
    const engine::Mesh* rock = scene.Keep(engine::Mesh::Sphere(1.0f));
    const engine::Mesh* fence = scene.Keep(engine::Mesh::Box({0.15f, 1.0f, 3.0f}));
    for (float z = -kHalf + 5; z < kHalf - 5; z += 3) scene.route.push_back({roadX(z), groundAt(roadX(z), z) + 0.15f, z});

    // Scenery, fixed for the run: 120 trees (trunk and crown), 60 rocks, 80 fence panels.
    struct Prop {
        Matrix4x4 world;
        const engine::Mesh* mesh;
        Color colour;
        int layer;
    };
    std::vector<Prop> props;
    std::uint32_t seed = 12345;
    // The seed wraps at 32 bits. Its upper 24 bits fit a float exactly, so the result is at least
    // 0 and stays below 1. The fixed start value gives the same scenery in each run, as long as
    // the order of the calls is kept.
    auto rnd = [&] { return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1u << 24); };
    // Picks a ground point at least 20 m inside both ends of the level and 8 to 8 + spread metres
    // from the road's centre line, measured along x, which leaves the roadway free.
    auto beside = [&](float spread) {
        float z = -kHalf + 20 + rnd() * (2 * kHalf - 40);
        float side = rnd() < 0.5f ? -1.0f : 1.0f;
        float x = roadX(z) + side * (8 + rnd() * spread);
        return Vector3{x, groundAt(x, z), z};
    };
    for (int i = 0; i < 120; ++i) {
        Vector3 at = beside(60);
        props.push_back({Matrix4x4::Translate(at + Vector3{0, 2, 0}), trunk, {0.4f, 0.28f, 0.16f, 1}, 13});
        props.push_back({Matrix4x4::Translate(at + Vector3{0, 5, 0}), crown, {0.18f, 0.42f, 0.16f, 1}, 13});
    }
    for (int i = 0; i < 60; ++i) {
        Vector3 at = beside(40);
        float s = 0.5f + rnd() * 1.5f;
        props.push_back({Matrix4x4::TRS(at, Quaternion::Euler(0, rnd() * 360, 0), {s * 1.4f, s * 0.7f, s}), rock, {0.5f, 0.49f, 0.46f, 1}, 11});
    }
    for (int i = 0; i < 80; ++i) {
        // The panels run from z = -260 to 253.5, 6 m to the positive x side of the road's centre.
        float z = -kHalf + 40 + float(i) * 6.5f, x = roadX(z) + 6.0f;
        props.push_back({Matrix4x4::Translate({x, groundAt(x, z) + 0.5f, z}), fence, {0.55f, 0.4f, 0.25f, 1}, 10});
    }

    const Color paints[] = {{0.8f, 0.15f, 0.1f, 1}, {0.1f, 0.35f, 0.8f, 1}, {0.9f, 0.75f, 0.1f, 1}, {0.2f, 0.6f, 0.25f, 1}};
    engine::DrawList list;
    std::vector<double> times;
    double submitMs = 0, cpuMs = 0;
    long listedShapes = 0;
    long drawCalls = 0, shapes = 0, terrainTriangles = 0, shapeTriangles = 0;
    const int warmUp = 30;
    for (int frame = 0; frame < warmUp + frames; ++frame) {
        // Scene time comes from the frame number and not from a clock, so a slow machine draws the
        // same pictures as a fast one.
        const float time = float(frame) / 60.0f;
        list.clear();
        list.hasCamera = true;
        // Lead truck at 12 m/s; the camera chases it 9 m behind and 4 m up.
        const float leadZ = -kHalf + 40 + std::fmod(time * 12.0f, 2 * kHalf - 100);
        const Vector3 target{roadX(leadZ), groundAt(roadX(leadZ), leadZ) + 1.5f, leadZ};
        const float backZ = leadZ - 9;
        const Vector3 eye{roadX(backZ), groundAt(roadX(backZ), backZ) + 4.0f, backZ};
        const Quaternion look = Quaternion::LookRotation(target - eye);
        list.camera.position = eye;
        list.camera.rotation = look;
        // The view matrix undoes the camera's pose: first move the eye to the origin, then turn by
        // the inverse rotation. Negating row 2 makes points ahead of the camera have negative z,
        // as is usual in OpenGL.
        Matrix4x4 view = Matrix4x4::Rotate(Quaternion::Inverse(look)) * Matrix4x4::Translate(Vector3{} - eye);
        for (int column = 0; column < 4; ++column) view(2, column) = -view(2, column);
        list.camera.worldToCamera = view;
        list.camera.farClipPlane = 1000;
        // The game's scenery layers and their distances (as game/gameplay/camera_culling.h sets them).
        list.camera.cullDistances.fill(1000);
        // The indexes are the layer numbers given to the props above: 10 for fences, 11 for rocks,
        // 13 for trees. Terrain and trucks are on layer 0 and keep the full 1,000 m.
        if (cull) list.camera.cullDistances[10] = 70, list.camera.cullDistances[11] = 80, list.camera.cullDistances[13] = 150;
        list.sky.fog = true;
        list.sky.fogStartDistance = 80;
        list.sky.fogEndDistance = 450;
        list.sky.fogColor = list.sky.horizonColor;
        list.lights.push_back({engine::LightType::Directional, Vector3{0.4f, -0.8f, 0.45f}.normalized(), {1, 0.96f, 0.88f, 1}, 1.0f});
        list.meshes.push_back({Matrix4x4::Translate({-kHalf, 0, -kHalf}), terrain, {}, 0});
        for (const Prop& p : props) list.meshes.push_back({p.world, p.mesh, {p.colour}, p.layer});
        for (int t = 0; t < 8; ++t) addTruck(list, scene, leadZ + float(t) * 14.0f, time, paints[t % 4]);
        engine::LineItem line;
        line.points = scene.route;
        line.width = 0.6f;
        line.material.color = {1.0f, 0.85f, 0.1f, std::fmod(time, 1.0f) < 0.5f ? 1.0f : 0.5f};  // the blink
        list.lines.push_back(line);
        engine::ParticleItem rain;
        // The emitter sits 12 m above the target and faces straight down. The explicit up vector
        // along z is needed because a vertical up would be parallel to that direction.
        rain.world = Matrix4x4::TRS(target + Vector3{0, 12, 0}, Quaternion::LookRotation({0, -1, 0}, {0, 0, 1}), Vector3::one());
        rain.playing = rain.loop = true;
        rain.duration = 1.0f;
        rain.time = std::fmod(time, 1.0f);
        rain.color = {0.75f, 0.8f, 0.9f, 0.6f};
        rain.size = 0.05f;
        rain.speed = 14.0f;
        rain.lifetime = 1.0f;
        rain.coneAngle = 60.0f;
        rain.maxParticles = 800;
        list.particles.push_back(rain);

        // Parts are removed after the full list is built, so the trucks, camera and scenery are
        // the same whichever parts are kept.
        auto keeps = [&](char part) { return only.find(part) != std::string::npos; };
        if (!keeps('t')) std::erase_if(list.meshes, [](const engine::MeshItem& m) { return m.mesh->shape == engine::MeshShape::Heightfield; });
        if (!keeps('s')) std::erase_if(list.meshes, [](const engine::MeshItem& m) { return m.mesh->shape != engine::MeshShape::Heightfield; });
        if (!keeps('l')) list.lines.clear();
        if (!keeps('p')) list.particles.clear();
        // Counted before the renderer culls anything. With shapes kept this is 452: 380 props and
        // 8 trucks of 9 items.
        listedShapes = std::count_if(list.meshes.begin(), list.meshes.end(), [](const engine::MeshItem& m) { return m.mesh->shape != engine::MeshShape::Heightfield; });
        timespec cpu0{}, cpu1{};
        // This clock adds up the time of all the process's threads, so with software GL it can
        // exceed the elapsed time.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
        const auto start = std::chrono::steady_clock::now();
        renderer->Draw(list, 0, 0, kWidth, kHeight);
        const auto submitted = std::chrono::steady_clock::now();
        // Draw may return while GL still has work queued. Waiting here brings the rendering itself
        // into the frame time; the span up to `submitted` covers the hand-over alone.
        gl->Finish();
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
        if (frame >= warmUp) cpuMs += double(cpu1.tv_sec - cpu0.tv_sec) * 1e3 + double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
        if (frame >= warmUp) submitMs += std::chrono::duration<double, std::milli>(submitted - start).count();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The picture shows the first measured frame and is saved after its times are taken, so
        // writing the file does not count.
        if (frame == warmUp && !shot.empty()) gl->SavePpm(shot);
        if (frame < warmUp) continue;
        times.push_back(ms);
        const auto& s = renderer->stats();
        drawCalls += s.drawCalls, shapes += s.shapes, terrainTriangles += s.terrainTriangles, shapeTriangles += s.shapeTriangles;
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // With an even count this is the upper of the two middle values: index 300 of 600.
    const double median = sorted[sorted.size() / 2];
    // For 600 frames this is index 594, leaving five slower ones; for 10 frames it is index 9, the
    // maximum.
    const double p99 = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
    std::printf("renderer: %s, resolution scale %.2f\n", gl->renderer().c_str(), double(renderer->resolutionScale()));
    std::printf("CPU time %.2f ms a frame (all threads), %.2f ms of it handing the frame over\n", cpuMs / frames, submitMs / frames);
    std::printf("%d frames at %dx%d: median %.2f ms, p99 %.2f ms, max %.2f ms\n", frames, kWidth, kHeight, median, p99, sorted.back());
    std::printf("per frame: %.1f draw calls, %.0f shapes drawn of %ld listed, %.0f shape triangles, %.0f terrain triangles\n",
                double(drawCalls) / frames, double(shapes) / frames, listedShapes, double(shapeTriangles) / frames,
                double(terrainTriangles) / frames);
    return 0;
}
