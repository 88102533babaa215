// The route line: its redraw rate by quality, the line shrinking behind the walker, the finish
// point at the truck, hiding at the end and the blink of its own material.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/line_renderer.h"
#include "engine/time.h"
#include "game/gameplay/line_renderer_path_drawer.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class LineRendererPathDrawerTest : public testsupport::EngineTest {
protected:
    // A route of `count` points 10 m apart along x (point i at (10 i, 0, 0)), built the way a
    // scene does: children first, fields set while the route is hidden, then shown.
    LineRendererPathDrawer& Route(int count, bool disableOnEnd = false) {
        GameObject& object = GameObject::Create("WalkRoute");
        object.SetActive(false);
        for (int i = 0; i < count; ++i)
            GameObject::Create("Point" + std::to_string(i), &object.transform()).transform().SetPosition({10.0f * i, 0, 0});
        auto& line = object.AddComponent<engine::LineRenderer>();
        auto& route = object.AddComponent<LineRendererPathDrawer>();
        route.lineRenderer = line;
        route.PathHeightOffset = 0.25f;
        route.disableOnEnd = disableOnEnd;
        route.OnValidate();
        walker = &GameObject::Create("Farmer");
        walker->transform().SetPosition({-100, 0, 0});
        route.player = *walker;
        object.SetActive(true);
        return route;
    }

    // Steps to the next frame whose number the route redraws on, and that frame.
    void RunToRedrawFrame(const LineRendererPathDrawer& route) {
        for (;;) {
            const int64_t frame = engine::Time::frameCount;  // the number of the frame about to run
            eng.Step();
            if (frame % route.updateRate == 0) return;
        }
    }
    // Runs one frame that the route does not redraw on.
    void RunQuietFrame(const LineRendererPathDrawer& route) {
        ASSERT_NE(engine::Time::frameCount % route.updateRate, 0);
        eng.Step();
    }

    Vector3 PointAt(const LineRendererPathDrawer& route, int i) const { return route.points_objs[size_t(i)]->transform().position(); }

    GameObject* walker = nullptr;
};

TEST_F(LineRendererPathDrawerTest, TheRedrawRateFollowsTheStoredQuality) {
    struct Case {
        std::optional<int> quality;
        int updateRate;
    };
    const Case cases[] = {{std::nullopt, 3}, {0, 3}, {1, 2}, {2, 1}, {5, 3}, {-1, 3}};
    for (const Case& c : cases) {
        if (c.quality) engine::Prefs().writeInt("QualitySetting", *c.quality);
        else engine::Prefs().deleteKey("QualitySetting");
        EXPECT_EQ(Route(2).updateRate, c.updateRate) << "quality " << (c.quality ? std::to_string(*c.quality) : "absent");
    }
}

TEST_F(LineRendererPathDrawerTest, TheLineHasOnePointPerRoutePointRaisedByTheOffset) {
    LineRendererPathDrawer& route = Route(4);
    EXPECT_EQ(route.lineRenderer->positionCount(), 4);
    RunToRedrawFrame(route);
    EXPECT_EQ(route.lineRenderer->GetPosition(2), Vector3(20, 0.25f, 0));
}

TEST_F(LineRendererPathDrawerTest, AWalkerNearPointFourCollapsesPointsZeroToFourOntoHimAtTheNextRedraw) {
    LineRendererPathDrawer& route = Route(10);
    RunToRedrawFrame(route);
    const Vector3 feet{41.5f, 0, 1};  // 1.8 m from point 4
    walker->transform().SetPosition(feet);
    // Frames between redraws leave the points where they are.
    RunQuietFrame(route);
    EXPECT_EQ(PointAt(route, 0), Vector3(0, 0, 0));
    RunToRedrawFrame(route);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(PointAt(route, i), feet) << "point " << i;
    EXPECT_EQ(PointAt(route, 5), Vector3(50, 0, 0));
    // Each point is drawn right after its own reach test, so the reached point is drawn at his feet
    // at once and the points before it at the following redraw.
    EXPECT_EQ(route.lineRenderer->GetPosition(4), feet + Vector3(0, 0.25f, 0));
    RunToRedrawFrame(route);
    EXPECT_EQ(route.lineRenderer->GetPosition(0), feet + Vector3(0, 0.25f, 0));
    EXPECT_TRUE(route.gameObject().activeSelf());
}

TEST_F(LineRendererPathDrawerTest, TheReachRadiusIsInclusive) {
    struct Case {
        float x;  // the walker's place; point 1 is at x = 10
        bool reached;
    };
    for (const Case& c : {Case{12.0f, true}, Case{12.05f, false}}) {
        LineRendererPathDrawer& route = Route(3);
        walker->transform().SetPosition({c.x, 0, 0});
        RunToRedrawFrame(route);
        EXPECT_EQ(PointAt(route, 1) == Vector3(c.x, 0, 0), c.reached) << "walker at " << c.x;
        engine::Destroy(route.gameObject());
    }
}

TEST_F(LineRendererPathDrawerTest, ReachingTheLastPointHidesTheRouteOnlyWhenAskedTo) {
    for (bool disableOnEnd : {true, false}) {
        LineRendererPathDrawer& route = Route(10, disableOnEnd);
        walker->transform().SetPosition({90.5f, 0, 0});
        RunToRedrawFrame(route);
        EXPECT_EQ(route.gameObject().activeSelf(), !disableOnEnd) << "disableOnEnd " << disableOnEnd;
        engine::Destroy(route.gameObject());
    }
}

TEST_F(LineRendererPathDrawerTest, TheLastPointFollowsTheFinishPoint) {
    LineRendererPathDrawer& route = Route(3);
    GameObject& marker = GameObject::Create("BoardingMarker");
    marker.transform().SetPosition({33, 1, 7});
    route.SetFinishPoint(marker);
    RunToRedrawFrame(route);
    EXPECT_EQ(PointAt(route, 2), Vector3(33, 1, 7));
    EXPECT_EQ(route.lineRenderer->GetPosition(2), Vector3(33, 1.25f, 7));
    // The truck moves on: so does the end of the line.
    marker.transform().SetPosition({40, 1, 7});
    RunToRedrawFrame(route);
    EXPECT_EQ(route.lineRenderer->GetPosition(2), Vector3(40, 1.25f, 7));
}

TEST_F(LineRendererPathDrawerTest, ARouteWithoutPointsDrawsNothingAndStaysShown) {
    LineRendererPathDrawer& route = Route(0, /*disableOnEnd=*/true);
    GameObject& marker = GameObject::Create("BoardingMarker");
    route.SetFinishPoint(marker);
    walker->transform().SetPosition({0, 0, 0});
    eng.RunFrames(6);
    EXPECT_EQ(route.lineRenderer->positionCount(), 0);
    EXPECT_TRUE(route.gameObject().activeSelf());
}

TEST_F(LineRendererPathDrawerTest, SetUpLineTakesTheNewPointsAndSizesTheLine) {
    LineRendererPathDrawer& route = Route(5);
    std::vector<engine::Ref<GameObject>> shorter(route.points_objs.begin(), route.points_objs.begin() + 2);
    route.SetUpLine(shorter);
    EXPECT_EQ(route.lineRenderer->positionCount(), 2);
    EXPECT_EQ(route.points_objs.size(), 2u);
}

TEST_F(LineRendererPathDrawerTest, TheBlinkGoesFromWhiteToMidGreyAndBackEachPeriod) {
    LineRendererPathDrawer& route = Route(2);
    route.pingPongDuration = 1.0f;
    struct Case {
        double time;
        float grey;
    };
    const Case cases[] = {{0.0, 1.0f}, {0.5, 0.75f}, {1.0, 0.5f}, {1.5, 0.75f}, {2.0, 1.0f}, {3.25, 0.625f}};
    for (const Case& c : cases) {
        const engine::Color color = route.BlinkColor(c.time);
        EXPECT_NEAR(color.r, c.grey, 1e-5) << "t " << c.time;
        EXPECT_EQ(color.r, color.g);
        EXPECT_EQ(color.g, color.b);
        EXPECT_EQ(color.a, 1.0f);
    }
}

TEST_F(LineRendererPathDrawerTest, BlinkingOneRouteChangesOnlyItsOwnLine) {
    GameObject& objectA = GameObject::Create("RouteA");
    objectA.SetActive(false);
    auto& lineA = objectA.AddComponent<engine::LineRenderer>();
    auto& routeA = objectA.AddComponent<LineRendererPathDrawer>();
    routeA.lineRenderer = lineA;
    routeA.blinkPath = routeA.enableMaterialLerp = true;
    objectA.SetActive(true);
    LineRendererPathDrawer& routeB = Route(2);
    eng.RunFor(0.5);
    EXPECT_LT(lineA.material.color.r, 0.9f);
    EXPECT_EQ(routeA.material, lineA.material);
    EXPECT_EQ(routeB.lineRenderer->material.color, engine::Color::white());
    // Switching the blink off ends it where it is.
    routeA.blinkPath = false;
    eng.Step();
    const engine::Color held = lineA.material.color;
    eng.RunFor(0.3);
    EXPECT_EQ(lineA.material.color, held);
}

}  // namespace
