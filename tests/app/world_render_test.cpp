// The world renderer drawing known draw lists into an off-screen framebuffer (Mesa's software GL
// under Xvfb), checked by image statistics rather than exact pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/render/offscreen_gl.h"
#include "app/desktop/render/world_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"

namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

constexpr int kWidth = 320, kHeight = 180;

struct Rgb {
    double r = 0, g = 0, b = 0;
    double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

double distance(const Rgb& a, const Color& c) {
    return std::sqrt(std::pow(a.r - c.r * 255, 2) + std::pow(a.g - c.g * 255, 2) + std::pow(a.b - c.b * 255, 2));
}

class WorldRenderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        gl_ = desktop::OffscreenGl::Create(kWidth, kHeight, error).release();
        if (!gl_) {
            skipReason_ = new std::string(error);
            return;
        }
        renderer_ = desktop::WorldRenderer::Create(error).release();
        if (!renderer_) skipReason_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete gl_;
        delete skipReason_;
        renderer_ = nullptr, gl_ = nullptr, skipReason_ = nullptr;
    }
    void SetUp() override {
        if (skipReason_) GTEST_SKIP() << "no OpenGL 3.3 to draw with: " << *skipReason_;
    }

    // A camera at `from` looking at `to`, as the engine's camera would see it.
    static engine::DrawList View(const Vector3& from, const Vector3& to) {
        engine::DrawList list;
        list.hasCamera = true;
        Quaternion rotation = Quaternion::LookRotation(to - from, Vector3::up());
        list.camera.position = from;
        list.camera.rotation = rotation;
        // As Camera::worldToCameraMatrix: the inverse pose, z flipped to look down -z.
        Matrix4x4 view = Matrix4x4::Rotate(Quaternion::Inverse(rotation)) * Matrix4x4::Translate(Vector3{} - from);
        for (int column = 0; column < 4; ++column) view(2, column) = -view(2, column);
        list.camera.worldToCamera = view;
        list.lights.push_back({engine::LightType::Directional, Vector3{0.3f, -1.0f, 0.5f}.normalized(), Color::white(), 1.0f});
        return list;
    }


    // Rolling ground 120 m square around the origin, with a road strip along z at x = 0.
    static std::shared_ptr<engine::Heightfield> Ground(bool withRoad) {
        auto field = std::make_shared<engine::Heightfield>();
        field->columns = field->rows = 61;
        field->spacing = 2.0f;
        for (int r = 0; r < field->rows; ++r)
            for (int c = 0; c < field->columns; ++c) {
                field->heights.push_back(1.5f * std::sin(float(c) * 0.21f) * std::cos(float(r) * 0.17f));
                if (withRoad) field->ground.push_back(std::abs(c - 30) <= 2 ? engine::GroundKind::Road : engine::GroundKind::Grass);
            }
        return field;
    }

    // Keeps the meshes a list points at alive for the test's length.
    const engine::Mesh* Keep(engine::Mesh mesh) {
        meshes_.push_back(std::make_unique<engine::Mesh>(std::move(mesh)));
        return meshes_.back().get();
    }
    void AddTerrain(engine::DrawList& list, std::shared_ptr<engine::Heightfield> field) {
        list.meshes.push_back({Matrix4x4::Translate({-60, 0, -60}), Keep(engine::Mesh::Terrain(std::move(field))), {}, 0});
    }
    void AddBox(engine::DrawList& list, const Vector3& at, const Vector3& size, const Color& colour, int layer = 0) {
        list.meshes.push_back({Matrix4x4::TRS(at, Quaternion::identity(), Vector3::one()), Keep(engine::Mesh::Box(size)), {colour}, layer});
    }

    void Render(const engine::DrawList& list) {
        renderer_->Draw(list, 0, 0, kWidth, kHeight);
        pixels_ = gl_->ReadPixels();
        if (const char* dir = std::getenv("MUDROAD_RENDER_DUMP")) {
            const auto* info = testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(info->name()) + (info->value_param() ? std::string("_") + info->value_param() : "");
            for (char& ch : name)
                if (ch == '/' || ch == ' ') ch = '_';
            gl_->SavePpm(std::string(dir) + "/" + name + "_" + std::to_string(dumps_++) + ".ppm");
        }
    }

    // Mean colour of a rectangle of the last frame, in pixels from the top left.
    Rgb Mean(int x0, int y0, int x1, int y1) const {
        Rgb sum;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto* p = &pixels_[(size_t(y) * kWidth + size_t(x)) * 4];
                sum.r += p[0], sum.g += p[1], sum.b += p[2];
            }
        const double n = double(x1 - x0) * double(y1 - y0);
        return {sum.r / n, sum.g / n, sum.b / n};
    }
    Rgb Whole() const { return Mean(0, 0, kWidth, kHeight); }
    Rgb Centre() const { return Mean(kWidth / 2 - 8, kHeight / 2 - 8, kWidth / 2 + 8, kHeight / 2 + 8); }

    static inline desktop::OffscreenGl* gl_ = nullptr;
    static inline desktop::WorldRenderer* renderer_ = nullptr;
    static inline std::string* skipReason_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::unique_ptr<engine::Mesh>> meshes_;
    int dumps_ = 0;
};

TEST_F(WorldRenderTest, ASkyOnlyFrameShowsTheSkyColourOverheadAndTheHorizonBelow) {
    engine::DrawList list = View({0, 2, 0}, {0, 2, 10});
    list.camera.fieldOfView = 100;
    Render(list);
    const Color sky = list.sky.skyColor, horizon = list.sky.horizonColor;
    Rgb top = Mean(0, 0, kWidth, 4), middle = Mean(0, kHeight / 2 - 2, kWidth, kHeight / 2 + 2);
    EXPECT_LT(distance(top, sky), distance(top, horizon));
    EXPECT_LT(distance(middle, horizon), 12.0);
    EXPECT_EQ(renderer_->drawCalls(), 1);

    list.sky.skyMode = engine::SkyMode::SolidColor;
    Render(list);
    EXPECT_LT(distance(Mean(0, 0, kWidth, 4), sky), 3.0);
    EXPECT_LT(distance(Mean(0, kHeight / 2 - 2, kWidth, kHeight / 2 + 2), sky), 3.0);
}

TEST_F(WorldRenderTest, AListWithoutACameraClearsToBlackAndDrawsNothing) {
    engine::DrawList list;
    Render(list);
    EXPECT_LT(Whole().luminance(), 1.0);
    EXPECT_EQ(renderer_->drawCalls(), 0);
}


// A storm sets the sun's intensity to 0 and a lightning flash raises it: what the list says is
// what the player sees, and without the sun the ambient light still shows the world.
TEST_F(WorldRenderTest, TheSunsIntensityDarkensAndBrightensTheWorldButNeverBlacksItOut) {
    double previous = -1;
    for (float intensity : {0.0f, 1.0f, 2.5f}) {
        engine::DrawList list = View({0, 8, -30}, {0, 0, 10});
        AddTerrain(list, Ground(true));
        AddBox(list, {0, 1, 0}, {2.5f, 2, 6}, {0.8f, 0.2f, 0.15f, 1});
        list.lights[0].intensity = intensity;
        Render(list);
        const double lit = Mean(0, kHeight / 3, kWidth, kHeight).luminance();  // the ground half
        EXPECT_GT(lit, previous + 10) << "intensity " << intensity;
        if (intensity == 0) {
            EXPECT_GT(lit, 25.0) << "a storm is dark, not black";
        }
        previous = lit;
    }
}

TEST_F(WorldRenderTest, ABoxAtTheCentreOfTheViewTakesTheCentrePixels) {
    engine::DrawList list = View({0, 2, 0}, {0, 2, 10});
    Render(list);
    const Rgb skyOnly = Centre();
    AddBox(list, {0, 2, 10}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
    Render(list);
    const Rgb withBox = Centre();
    EXPECT_GT(withBox.r, withBox.g + 40);
    EXPECT_GT(skyOnly.b, skyOnly.r);
    // The edges still show the sky.
    EXPECT_LT(distance(Mean(0, 0, 8, 8), list.sky.skyColor), 60.0);
}

// Far scenery drops out at its layer's distance; a distance of 0 (a list made by hand) means the
// far plane, and no mesh lies beyond that.
TEST_F(WorldRenderTest, ALayersCullDistanceRemovesAFarMeshAndOnlyThat) {
    struct Case {
        float boxDistance;  // metres ahead
        float layerCull;    // metres, layer 9
        float farPlane;
        bool seen;
    };
    const Case cases[] = {{100, 50, 1000, false}, {40, 50, 1000, true}, {100, 0, 1000, true}, {100, 0, 80, false}};
    for (const Case& c : cases) {
        engine::DrawList list = View({0, 2, 0}, {0, 2, 10});
        list.camera.farClipPlane = c.farPlane;
        list.camera.cullDistances[9] = c.layerCull;
        AddBox(list, {0, 2, c.boxDistance}, Vector3::one() * (c.boxDistance / 5), {0.1f, 0.9f, 0.1f, 1}, 9);
        Render(list);
        const Rgb centre = Centre();
        EXPECT_EQ(centre.g > centre.b + 40, c.seen) << "box at " << c.boxDistance << " m, cull " << c.layerCull << " m, far " << c.farPlane << " m";
    }
}

TEST_F(WorldRenderTest, ManyMeshesOfOneShapeCostOneDrawCall) {
    engine::DrawList list = View({0, 10, -40}, {0, 0, 20});
    AddTerrain(list, Ground(false));
    Render(list);
    EXPECT_EQ(renderer_->drawCalls(), 2);  // terrain and sky
    for (int i = 0; i < 200; ++i) AddBox(list, {float(i % 20) * 3 - 30, 1, float(i / 20) * 4}, {1, 1, 1}, {0.6f, 0.5f, 0.3f, 1});
    Render(list);
    EXPECT_EQ(renderer_->drawCalls(), 3);
    EXPECT_EQ(renderer_->stats().shapes, 200);
    for (int i = 0; i < 50; ++i)
        list.meshes.push_back({Matrix4x4::Translate({float(i) - 25, 3, 10}), Keep(engine::Mesh::Sphere(0.4f)), {{0.2f, 0.6f, 0.2f, 1}}, 0});
    Render(list);
    EXPECT_EQ(renderer_->drawCalls(), 4);
}

// The front end letterboxes the world: nothing outside the viewport it names is touched.
TEST_F(WorldRenderTest, DrawingIntoAViewportLeavesThePixelsAroundItAlone) {
    renderer_->Draw(engine::DrawList{}, 0, 0, kWidth, kHeight);  // black everywhere
    engine::DrawList list = View({0, 2, 0}, {0, 2, 10});
    list.sky.skyMode = engine::SkyMode::SolidColor;
    list.sky.skyColor = {1, 1, 1, 1};
    renderer_->Draw(list, 40, 0, kWidth - 80, kHeight);
    pixels_ = gl_->ReadPixels();
    EXPECT_LT(Mean(0, 0, 40, kHeight).luminance(), 1.0);
    EXPECT_LT(Mean(kWidth - 40, 0, kWidth, kHeight).luminance(), 1.0);
    EXPECT_GT(Mean(40, 0, kWidth - 40, kHeight).luminance(), 250.0);
}

// No context (or the wrong one) is the front end's fault to report: one line, no renderer.
TEST_F(WorldRenderTest, CreatingWithoutACurrentContextGivesNoRendererAndOneLine) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ASSERT_EQ(SDL_GL_MakeCurrent(window, nullptr), 0);
    std::string error;
    auto renderer = desktop::WorldRenderer::Create(error);
    SDL_GL_MakeCurrent(window, context);
    EXPECT_EQ(renderer, nullptr);
    EXPECT_NE(error.find("OpenGL"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Lines and particles are blended over the world: a route line on the ground ahead and a playing
// effect show their colours, a stopped effect shows nothing.
TEST_F(WorldRenderTest, RouteLinesAndPlayingEffectsShowTheirColours) {
    // A route on the ground ahead, seen from a chase camera's height.
    const std::vector<Vector3> route = {{-6, 0.05f, 12}, {0, 0.05f, 14}, {6, 0.05f, 12}};
    struct Case {
        const char* what;
        bool line, particles, playing;
    };
    for (const Case& c : {Case{"route line", true, false, false}, Case{"playing effect", false, true, true}, Case{"stopped effect", false, true, false}}) {
        engine::DrawList list = View({0, 4, 0}, {0, 1.5f, 12});
        list.sky.skyMode = engine::SkyMode::SolidColor;
        list.sky.skyColor = {0.1f, 0.1f, 0.4f, 1};
        if (c.line) {
            engine::LineItem line;
            line.points = route;
            line.width = 0.5f;
            line.material.color = {1, 0.9f, 0.1f, 1};
            list.lines.push_back(line);
        }
        if (c.particles) {
            engine::ParticleItem effect;
            effect.world = Matrix4x4::TRS({0, 1.5f, 12}, Quaternion::LookRotation({0, 1, 0}, {0, 0, -1}), Vector3::one());
            effect.playing = c.playing;
            effect.time = 0.5f, effect.duration = 1, effect.lifetime = 1, effect.speed = 2, effect.size = 0.4f, effect.coneAngle = 60;
            effect.maxParticles = 60;
            effect.color = {1, 0.9f, 0.1f, 1};
            list.particles.push_back(effect);
        }
        Render(list);
        int yellow = 0;
        for (size_t i = 0; i < pixels_.size(); i += 4) yellow += pixels_[i] > 150 && pixels_[i + 1] > 130 && pixels_[i + 2] < 120;
        EXPECT_EQ(yellow > 100, c.line || c.playing) << c.what << ": " << yellow << " yellow pixels";
    }
}

// Wheels come from the engine already turned: the renderer must show the turn, so a wheel's faces
// are not one flat colour.
TEST_F(WorldRenderTest, AWheelTurnedAnEighthLooksDifferent) {
    std::vector<std::uint8_t> frames[2];
    for (int i = 0; i < 2; ++i) {
        engine::DrawList list = View({0, 1, 0}, {0, 1, 10});
        // Lying on its side, its end towards the camera, turned about its axle.
        const Quaternion turned = Quaternion::AngleAxis(45.0f * float(i), {0, 0, 1}) * Quaternion::Euler(90, 0, 0);
        list.meshes.push_back({Matrix4x4::TRS({0, 1, 4}, turned, Vector3::one()), Keep(engine::Mesh::Cylinder(0.8f, 0.4f)), {{0.3f, 0.3f, 0.3f, 1}}, 0});
        Render(list);
        frames[i] = pixels_;
    }
    double difference = 0;
    for (size_t k = 0; k < frames[0].size(); ++k) difference += std::abs(int(frames[0][k]) - int(frames[1][k]));
    EXPECT_GT(difference / double(kWidth * kHeight), 1.0);
}

// The ground kinds a level lays out are what a player sees: the road is browner than the grass.
TEST_F(WorldRenderTest, TheRoadOfTheGroundKindsShowsOnTheTerrain) {
    engine::DrawList list = View({0, 40, -1}, {0, 0, 0});  // looking down at the road along z
    auto field = std::make_shared<engine::Heightfield>();
    field->columns = field->rows = 41;
    field->heights.assign(41 * 41, 0.0f);
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 41; ++c) field->ground.push_back(std::abs(c - 20) <= 3 ? engine::GroundKind::Road : engine::GroundKind::Grass);
    list.meshes.push_back({Matrix4x4::Translate({-20, 0, -20}), Keep(engine::Mesh::Terrain(field)), {}, 0});
    Render(list);
    const Rgb road = Centre(), grass = Mean(10, kHeight / 2 - 8, 40, kHeight / 2 + 8);
    EXPECT_GT(road.r - road.g, grass.r - grass.g + 20);
    EXPECT_GT(grass.g, grass.r);
}

// A translucent mesh shows what lies behind it, whatever order the list has them in.
TEST_F(WorldRenderTest, ATranslucentMeshShowsTheMeshBehindIt) {
    for (bool glassFirst : {true, false}) {
        engine::DrawList list = View({0, 2, 0}, {0, 2, 10});
        auto glass = [&] { AddBox(list, {0, 2, 6}, {3, 3, 0.2f}, {1, 1, 1, 0.5f}); };
        if (glassFirst) glass();
        AddBox(list, {0, 2, 12}, {3, 3, 3}, {0.9f, 0.05f, 0.05f, 1});
        if (!glassFirst) glass();
        Render(list);
        const Rgb centre = Centre();
        EXPECT_GT(centre.r, centre.g + 40) << "the red box shows through";
        EXPECT_GT(centre.g, 50.0) << "the white glass lightens it";
    }
}

// A renderer drawing at part resolution still fills the whole viewport.
TEST_F(WorldRenderTest, AReducedResolutionStillFillsTheViewport) {
    renderer_->setResolutionScale(0.5f);
    engine::DrawList list = View({0, 2, 0}, {0, 2, 10});
    AddBox(list, {0, 2, 10}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
    renderer_->Draw(engine::DrawList{}, 0, 0, kWidth, kHeight);
    Render(list);
    renderer_->setResolutionScale(1.0f);
    EXPECT_GT(Centre().r, Centre().g + 40);
    EXPECT_LT(distance(Mean(kWidth - 8, 0, kWidth, 8), list.sky.skyColor), 60.0) << "the far corner is sky, not the black of before";
}

}  // namespace
