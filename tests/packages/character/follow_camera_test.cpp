// The walking view: placed behind and above the character, turning after it, kept in front of walls.
#include "character_test_support.h"
#include "packages/character/follow_camera.h"

namespace character_test {
namespace {

using FollowCameraTest = CharacterTest;

FollowCamera& ViewOf(GameObject& target) {
    auto& view = GameObject::Create("WalkCamera").AddComponent<FollowCamera>();
    view.target = &target;
    return view;
}

TEST_F(FollowCameraTest, TheViewStandsBehindAndAboveTheCharacterLookingAtIt) {
    Ground();
    auto& player = Walker({0, 0, 0});
    player.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    auto& view = ViewOf(player);
    view.Snap();
    EXPECT_NEAR((view.transform().position() - Vector3{-4, 2.2f, 0}).magnitude(), 0, 1e-4f);
    Vector3 towards = (Vector3{0, 1.4f, 0} - view.transform().position()).normalized();
    EXPECT_NEAR((view.transform().forward() - towards).magnitude(), 0, 1e-4f);
}

TEST_F(FollowCameraTest, AWallBehindTheCharacterPullsTheViewInFrontOfIt) {
    Ground();
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 1.5f, -2.5f});  // face towards +z at z = -2
    wall.AddComponent<BoxCollider>().SetSize({10, 3, 1});
    auto& player = Walker({0, 0, 0});  // facing +z: the view wants z = -4
    auto& view = ViewOf(player);
    view.Snap();
    EXPECT_GT(view.transform().position().z, -2.0f);
    EXPECT_LT(view.transform().position().z, -1.0f);
}

TEST_F(FollowCameraTest, TheViewFollowsTheWalkingCharacterAndTurnsAfterIt) {
    Ground();
    auto& player = Walker({0, 0.05f, 0});
    auto& view = ViewOf(player);
    stick().SetInput(1, 0);  // walk +x with the view not yet turned
    Seconds(4);
    stick().SetInput(0, 0);
    Seconds(3);
    // Settled behind the character, which now faces +x.
    Vector3 expected = feet() + Vector3{-view.distance, view.height, 0};
    EXPECT_NEAR((view.transform().position() - expected).magnitude(), 0, 0.05f);
    EXPECT_NEAR(view.yaw(), 90, 0.5f);
}

}  // namespace
}  // namespace character_test
