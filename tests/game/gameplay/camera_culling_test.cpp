// Camera culling: the per-layer table reaches the camera at its first frame.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "game/gameplay/camera_culling.h"
#include "tests/support/engine_fixture.h"

using engine::Camera;
using engine::GameObject;

namespace {

using CameraCullingTest = testsupport::EngineTest;

// The component hands its distances to the camera on the first frame, so the test reads one layer
// before the step and a range of layers after it.
TEST_F(CameraCullingTest, TheFirstFrameGivesTheSceneryLayersTheirDistancesAndLeavesTheRestAtTheFarPlane) {
    GameObject& object = GameObject::Create("MainCamera");
    Camera& camera = object.AddComponent<Camera>();
    // 400 differs from the distances expected for layers 6 to 13, so a layer that falls back to
    // the far plane is easy to tell apart.
    camera.farClipPlane = 400.0f;
    object.AddComponent<CameraCulling>();
    EXPECT_EQ(camera.CullDistance(13), 400.0f);  // nothing before the first frame
    eng.Step();

    struct Case {
        int layer;
        float metres;
    };
    const Case cases[] = {{0, 400}, {5, 400}, {6, 50}, {7, 50}, {8, 25}, {9, 50}, {10, 70},
                          {11, 80}, {12, 70}, {13, 150}, {14, 400}, {31, 400}};
    for (const Case& c : cases) EXPECT_EQ(camera.CullDistance(c.layer), c.metres) << "layer " << c.layer;
    // CullDistance alone cannot tell an entry of 0 from one set to 400. Counting the entries that
    // are not zero shows that just the eight layers 6 to 13 were written.
    int nonZero = 0;
    for (float d : camera.layerCullDistances) nonZero += d != 0.0f;
    EXPECT_EQ(nonZero, 8);
}

TEST_F(CameraCullingTest, WithoutACameraItLogsAndPlayGoesOn) {
    engine::LogCapture log;
    GameObject::Create("NoCamera").AddComponent<CameraCulling>();
    // Two frames, so that a message repeated on each frame would make the count 2.
    eng.RunFrames(2);
    EXPECT_EQ(log.count("CameraCulling: no camera on NoCamera"), 1);
}

}  // namespace
