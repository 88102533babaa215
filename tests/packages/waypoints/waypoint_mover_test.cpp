// The waypoint mover: timing over a path of known length, facing, the end event, loops and replaced paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "packages/waypoints/waypoint_mover.h"
#include "tests/support/engine_fixture.h"

namespace waypoints_test {
namespace {

using namespace engine;
using namespace packages;

constexpr double kFrame = 1.0 / 60.0;

class WaypointTest : public testsupport::EngineTest {
protected:
    WaypointTest() { Debug::SetEchoToStderr(false); }

    // A walker standing at `at` with a mover counting its end events.
    WaypointMover& Walker(const Vector3& at, float speed) {
        auto& g = GameObject::Create("Goat");
        g.transform().SetPosition(at);
        auto& mover = g.AddComponent<WaypointMover>();
        mover.SetSpeed(speed);
        mover.onPathEnd.AddListener([this] { ++ends; });
        return mover;
    }
    // An object whose children stand at `points`.
    GameObject& PathObject(const std::string& name, const std::vector<Vector3>& points) {
        auto& root = GameObject::Create(name);
        for (size_t i = 0; i < points.size(); ++i)
            GameObject::Create(name + std::to_string(i), &root.transform()).transform().SetPosition(points[i]);
        return root;
    }
    // Frames until the mover finishes (at most `limit` seconds); -1 if it never does.
    int FramesToFinish(WaypointMover& mover, double limit) {
        for (int frame = 1; frame <= int(limit * 60); ++frame) {
            eng.RunFrames(1);
            if (mover.finished()) return frame;
        }
        return -1;
    }

    int ends = 0;
};

struct TimingCase {
    const char* name;
    std::vector<Vector3> points;  // the walker starts on the first
    float speed;
    bool asObject;
    double seconds;  // length / speed
};

class WaypointTimingTest : public WaypointTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(WaypointTimingTest, APathOfKnownLengthTakesLengthOverSpeedWithinAFrame) {
    const TimingCase& c = GetParam();
    auto& mover = Walker(c.points.front(), c.speed);
    if (c.asObject)
        mover.SetPath(PathObject("Path", c.points));
    else
        mover.SetPath(c.points);
    int frames = FramesToFinish(mover, c.seconds * 2 + 1);
    ASSERT_GT(frames, 0) << c.name;
    EXPECT_NEAR(frames * kFrame, c.seconds, kFrame + 1e-6) << c.name;
    EXPECT_NEAR(Vector3::Distance(mover.transform().position(), c.points.back()), 0, 1e-4f) << c.name;
    eng.RunFrames(60);
    EXPECT_EQ(ends, 1) << c.name;  // once, not once a frame after
    EXPECT_NEAR(Vector3::Distance(mover.transform().position(), c.points.back()), 0, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WaypointTimingTest,
    ::testing::Values(TimingCase{"straight 10 m at 2 m/s", {{0, 0, 0}, {0, 0, 10}}, 2, false, 5},
                      TimingCase{"an L of 3 + 4 m at 1.4 m/s", {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}}, 1.4f, false, 5},
                      // Many short legs: the distance left at each point is carried on.
                      TimingCase{"a zigzag of twenty short legs at 3 m/s",
                                 [] {
                                     // 0.6 m across and 0.4 m along: every leg 0.7211 m.
                                     std::vector<Vector3> p;
                                     for (int i = 0; i <= 20; ++i) p.push_back({i % 2 ? -0.3f : 0.3f, 0, i * 0.4f});
                                     return p;
                                 }(),
                                 3, true, 20 * std::sqrt(0.6 * 0.6 + 0.4 * 0.4) / 3},
                      TimingCase{"up a ramp into a truck bed, child points", {{0, 0, 0}, {0, 0, 4}, {0, 1.2f, 7}, {0, 1.2f, 9}},
                                 1.5f, true, (4 + std::sqrt(1.44 + 9) + 2) / 1.5}),
    [](const ::testing::TestParamInfo<TimingCase>& param) { return "case" + std::to_string(param.index); });

TEST_F(WaypointTest, TheMoverFacesItsDirectionOfTravelOnEachLeg) {
    auto& mover = Walker({0, 0, 0}, 2);
    mover.SetPath(std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}, {4, 0, -4}});
    eng.RunFrames(60);  // half way along +x
    EXPECT_NEAR((mover.transform().forward() - Vector3{1, 0, 0}).magnitude(), 0, 1e-3f);
    eng.RunFrames(120);  // half way along -z
    EXPECT_NEAR((mover.transform().forward() - Vector3{0, 0, -1}).magnitude(), 0, 1e-3f);
}

TEST_F(WaypointTest, WithATurnSpeedTheMoverTurnsOverFrames) {
    auto& mover = Walker({0, 0, 0}, 1);
    mover.turnSpeed = 180;
    mover.SetPath(std::vector<Vector3>{{0, 0, 0}, {5, 0, 0}});  // a quarter turn from +z: half a second
    eng.RunFrames(15);
    EXPECT_NEAR(Quaternion::Angle(mover.transform().rotation(), Quaternion::identity()), 45, 0.5f);
    eng.RunFrames(30);
    EXPECT_NEAR((mover.transform().forward() - Vector3{1, 0, 0}).magnitude(), 0, 1e-3f);
}

TEST_F(WaypointTest, AClimbingPathKeepsTheFigureUprightUnlessToldOtherwise) {
    auto& upright = Walker({0, 0, 0}, 1);
    upright.SetPath(std::vector<Vector3>{{0, 0, 0}, {0, 3, 3}});
    auto& tilted = Walker({5, 0, 0}, 1);
    tilted.keepUpright = false;
    tilted.SetPath(std::vector<Vector3>{{5, 0, 0}, {5, 3, 3}});
    eng.RunFrames(30);
    EXPECT_NEAR((upright.transform().up() - Vector3::up()).magnitude(), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(tilted.transform().forward(), {0, 1, 1}), 0, 0.1f);
}

TEST_F(WaypointTest, ALoopingPathGoesRoundAndReportsEachLap) {
    auto& mover = Walker({0, 0, 0}, 4);
    mover.endMode = PathEnd::Loop;
    // A 4 m square back to the start: 16 m, 4 s a lap (the last leg returns to the first point).
    mover.SetPath(std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
    eng.RunFrames(int(2.5 * 4 * 60));  // 2.5 laps, 40 m
    // A lap ends at the last point: 12 m in, then every 16 m (28 m, 44 m).
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(mover.finished());
    EXPECT_NEAR(Vector3::Distance(mover.transform().position(), {4, 0, 4}), 0, 1e-3f);
}

TEST_F(WaypointTest, AReplacedPathIsTakenFromWhereTheMoverStandsToItsFirstPoint) {
    auto& mover = Walker({0, 0, 0}, 2);
    auto& toTruck0 = PathObject("Truck0Path", {{0, 0, 0}, {0, 0, 10}});
    auto& toTruck1 = PathObject("Truck1Path", {{6, 0, 5}, {6, 0, 13}});
    mover.SetPath(toTruck0);
    eng.RunFrames(60 * 2);  // 4 m along the first path
    ASSERT_NEAR(mover.transform().position().z, 4, 1e-3f);
    mover.SetPath(toTruck1);
    // From (0, 0, 4) to (6, 0, 5) then 8 m on: (sqrt(37) + 8) / 2 seconds.
    int frames = FramesToFinish(mover, 20);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(frames * kFrame, (std::sqrt(37.0) + 8) / 2, kFrame + 1e-6);
    EXPECT_NEAR(Vector3::Distance(mover.transform().position(), {6, 0, 13}), 0, 1e-4f);
    EXPECT_EQ(ends, 1);  // the new path's end only
}

TEST_F(WaypointTest, HandingOutThePathItAlreadyFollowsKeepsItsProgress) {
    auto& mover = Walker({0, 0, 0}, 2);
    auto& path = PathObject("Path", {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}});
    mover.SetPath(path);
    eng.RunFrames(150);  // 5 m: past point 1
    EXPECT_EQ(mover.targetIndex(), 2);
    mover.SetPath(path);
    EXPECT_EQ(mover.targetIndex(), 2);
    mover.Restart();
    EXPECT_EQ(mover.targetIndex(), 0);
}

TEST_F(WaypointTest, AnObjectPathIsFollowedWhereItsPointsAreNow) {
    auto& mover = Walker({0, 0, 0}, 2);
    auto& path = PathObject("Path", {{0, 0, 0}, {0, 0, 10}});
    mover.SetPath(path);
    eng.RunFrames(60);
    path.transform().SetPosition({3, 0, 0});  // the truck the path belongs to moved
    ASSERT_GT(FramesToFinish(mover, 20), 0);
    EXPECT_NEAR(Vector3::Distance(mover.transform().position(), {3, 0, 10}), 0, 1e-4f);
}

TEST_F(WaypointTest, AListenerMayChainTheNextPathFromTheEndEvent) {
    auto& mover = Walker({0, 0, 0}, 2);
    WaypointMover* self = &mover;
    bool chained = false;
    mover.onPathEnd.AddListener([&] {
        if (chained) return;
        chained = true;
        self->SetPath(std::vector<Vector3>{{0, 0, 2}, {2, 0, 2}});
    });
    mover.SetPath(std::vector<Vector3>{{0, 0, 0}, {0, 0, 2}});
    ASSERT_GT(FramesToFinish(mover, 10), 0);
    EXPECT_NEAR(Vector3::Distance(mover.transform().position(), {2, 0, 2}), 0, 1e-4f);
    EXPECT_EQ(ends, 2);
}

TEST_F(WaypointTest, FollowingTheGroundKeepsTheMoverOnTheSurfaceAndTimesTheWalkAlongThePlan) {
    auto& ramp = GameObject::Create("Ramp");
    ramp.transform().SetPosition({0, 0.5f, 5});
    ramp.transform().SetRotation(Quaternion::Euler(-20, 0, 0));  // rising towards +z
    ramp.AddComponent<BoxCollider>().SetSize({4, 1, 20});
    auto& mover = Walker({0, 3, 0}, 2);
    mover.followGround = true;
    mover.groundOffset = 0.1f;
    mover.groundProbe = 5;
    mover.SetPath(std::vector<Vector3>{{0, 0, 0}, {0, 0, 8}});  // heights come from the ground
    eng.RunFrames(120);  // 4 m along the plan
    // The ramp's top face, where the plan point (0, 4) meets it.
    Vector3 n = ramp.transform().up();
    Vector3 onTop = ramp.transform().position() + n * 0.5f;
    float surface = onTop.y - (n.x * (0 - onTop.x) + n.z * (4 - onTop.z)) / n.y;
    ASSERT_GT(surface, 0.3f);
    EXPECT_NEAR(mover.transform().position().z, 4, 1e-3f);
    EXPECT_NEAR(mover.transform().position().y, surface + 0.1f, 0.01f);
    EXPECT_NEAR((mover.transform().up() - Vector3::up()).magnitude(), 0, 1e-4f);
}

TEST_F(WaypointTest, NonFiniteValuesAreRefusedWithOneLineEach) {
    auto& mover = Walker({0, 0, 0}, 2);
    mover.SetPath(std::vector<Vector3>{{0, 0, 0}, {0, 0, 4}});
    LogCapture log;
    mover.SetSpeed(std::nanf(""));
    mover.SetSpeed(-1);
    EXPECT_FALSE(mover.SetPath(std::vector<Vector3>{{0, 0, 0}, {INFINITY, 0, 0}}));
    EXPECT_EQ(log.countLevel(LogLevel::Error), 3);
    EXPECT_EQ(mover.speed(), 2);
    EXPECT_EQ(mover.pointCount(), 2);
}

TEST_F(WaypointTest, ADestroyedPathObjectStopsTheMoverWithoutAnEnd) {
    auto& mover = Walker({0, 0, 0}, 2);
    auto& path = PathObject("Path", {{0, 0, 0}, {0, 0, 4}});
    mover.SetPath(path);
    eng.RunFrames(30);
    Vector3 at = mover.transform().position();
    Destroy(path);
    eng.RunFrames(120);
    EXPECT_EQ(mover.transform().position(), at);
    EXPECT_FALSE(mover.hasPath());
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace waypoints_test
