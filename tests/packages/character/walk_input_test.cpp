// The walking controls: the stick's ring, dead zone, touch drags and refusals, and the desktop keys.
#include <cmath>

#include "character_test_support.h"

namespace character_test {
namespace {

// Feeds the walking controls by raw value, by touch and by key, and checks what comes out, either
// as a direction or as ground covered. The table-driven tests set one state and read it back at
// once, without stepping a scene. The tests with a character lay the ground and create the walker
// first, then set the input, step the scene and compare the feet with a pace of about 3 units per
// second. Stick and keys meet in the character, where a pushed stick takes precedence over held
// keys.
struct StickCase {
    const char* name;
    Vector2 input;
    Vector2 direction;  // what the character reads, dead zone 0.1
};

class StickTest : public CharacterTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickTest, TheStickReadsZeroInItsDeadZoneAndSpreadsTheRestOfItsRingOverZeroToOne) {
    const StickCase& c = GetParam();
    auto& stick = GameObject::Create("Stick").AddComponent<VirtualJoystick>();
    // A finite value past the ring still counts as accepted and is cut, so even (0, -30) must
    // return true here.
    ASSERT_TRUE(stick.SetInput(c.input.x, c.input.y));
    EXPECT_NEAR(stick.Direction().x, c.direction.x, 1e-4f) << c.name;
    EXPECT_NEAR(stick.Direction().y, c.direction.y, 1e-4f) << c.name;
}

// The direction restarts from zero at the edge of the dead zone: 0.55 gives (0.55 - 0.1) / 0.9 =
// 0.5. The input (0.07, -0.07) has length 0.099, just under 0.1, so it reads as zero.
INSTANTIATE_TEST_SUITE_P(
    Sticks, StickTest,
    ::testing::Values(StickCase{"centre", {0, 0}, {0, 0}}, StickCase{"inside the dead zone", {0.07f, -0.07f}, {0, 0}},
                      StickCase{"full right", {1, 0}, {1, 0}}, StickCase{"half way past the dead zone", {0, 0.55f}, {0, 0.5f}},
                      // The handle cannot leave its ring: (1, 1) is cut to the diagonal of length 1.
                      StickCase{"beyond the ring", {1, 1}, {0.7071f, 0.7071f}}, StickCase{"far beyond", {0, -30}, {0, -1}}),
    [](const ::testing::TestParamInfo<StickCase>& param) { return "case" + std::to_string(param.index); });

using WalkInputTest = CharacterTest;

TEST_F(WalkInputTest, ANonFiniteStickValueIsRefusedWithOneLineAndTheOldValueStays) {
    auto& stick = GameObject::Create("Stick").AddComponent<VirtualJoystick>();
    // A non-zero value goes in first, so that keeping the old value can be told apart from a reset
    // to the centre.
    stick.SetInput(0, 1);
    LogCapture log;
    EXPECT_FALSE(stick.SetInput(std::nanf(""), 0));
    EXPECT_FALSE(stick.SetInput(0, -INFINITY));
    EXPECT_EQ(log.count("SetInput refused the non-finite value"), 2);
    EXPECT_EQ(stick.raw(), (Vector2{0, 1}));
}

TEST_F(WalkInputTest, ADragMovesTheHandleFromWhereTheTouchLanded) {
    auto& stick = GameObject::Create("Stick").AddComponent<VirtualJoystick>();
    stick.OnPointerDown({300, 200});
    EXPECT_TRUE(stick.held());
    EXPECT_EQ(stick.raw(), (Vector2{0, 0}));
    // raw() is the handle before the dead zone: 37.5 / 75 = 0.5, where Direction() would give (0.5
    // - 0.1) / 0.9 = 0.44.
    stick.OnDrag({300 + 37.5f, 200});  // half the 75-unit handle range
    EXPECT_NEAR(stick.raw().x, 0.5f, 1e-5f);
    // The offset counts from where the touch landed, not from the previous drag: 300 / 75 = 4, cut
    // to 1.
    stick.OnDrag({300, 200 + 300});  // far past the ring: cut to it
    EXPECT_NEAR(stick.raw().y, 1.0f, 1e-5f);
    stick.OnPointerUp();
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.Direction(), (Vector2{0, 0}));
}

TEST_F(WalkInputTest, HidingTheWalkingControlsStopsTheCharacterAndRefusesInput) {
    Ground();
    Walker({0, 0.05f, 0});
    stick().SetInput(0, 1);
    Seconds(1);
    float reached = feet().z;
    EXPECT_GT(reached, 2.5f);
    stick().gameObject().SetActive(false);  // boarding hides the on-foot controls
    EXPECT_EQ(stick().raw(), (Vector2{0, 0}));
    EXPECT_FALSE(stick().SetInput(0, 1));
    Seconds(1);
    // Had the old input survived the hiding, this second would have added about 3 units.
    EXPECT_NEAR(feet().z, reached, 0.06f);
}

struct KeyCase {
    const char* name;
    std::vector<const char*> held;
    Vector2 direction;
};

class KeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, HeldWalkingKeysGiveAStickDirection) {
    const KeyCase& c = GetParam();
    KeyboardWalkInput keys;
    for (const char* k : c.held) EXPECT_TRUE(keys.SetKey(k, true)) << c.name << " " << k;
    EXPECT_NEAR(keys.Direction().x, c.direction.x, 1e-4f) << c.name;
    EXPECT_NEAR(keys.Direction().y, c.direction.y, 1e-4f) << c.name;
}

// Letters and arrows feed the same two axes, so A and Right cancel although they come from
// different sets. Two axes at once are scaled back to length 1, hence 0.7071 each.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(KeyCase{"none", {}, {0, 0}}, KeyCase{"W", {"W"}, {0, 1}}, KeyCase{"lower-case s", {"s"}, {0, -1}},
                      KeyCase{"arrows", {"Left"}, {-1, 0}}, KeyCase{"diagonal", {"Up", "D"}, {0.7071f, 0.7071f}},
                      KeyCase{"opposite keys cancel", {"A", "Right"}, {0, 0}}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return "case" + std::to_string(param.index); });

TEST(KeyboardWalkInputTest, OtherKeysAreNotWalkingKeysAndReleasingAKeyStopsIt) {
    KeyboardWalkInput keys;
    EXPECT_FALSE(keys.SetKey("Space", true));
    EXPECT_FALSE(keys.SetKey("", true));
    keys.SetKey("D", true);
    keys.SetKey("D", false);
    EXPECT_EQ(keys.Direction(), (Vector2{0, 0}));
}

TEST_F(WalkInputTest, TheKeysWalkTheCharacterWhileTheStickIsCentred) {
    Ground();
    Walker({0, 0.05f, 0});
    character().keyboard.SetKey("D", true);
    Seconds(1);
    EXPECT_NEAR(feet().x, 3, 0.1f);
    // D stays held. The unchanged x below shows that the stick replaces the keys instead of adding
    // to them.
    stick().SetInput(0, 1);  // the stick wins while it is pushed
    Seconds(1);
    EXPECT_NEAR(feet().x, 3, 0.1f);
    EXPECT_NEAR(feet().z, 3, 0.1f);
}

TEST_F(WalkInputTest, StickForwardIsTheCameraForwardAlongTheGround) {
    Ground();
    Walker({0, 0.05f, 0});
    auto& view = GameObject::Create("Camera");
    // The downward tilt must not shorten the step: an unflattened forward would cover just 3 * cos
    // 30 = 2.6 units, outside the tolerance.
    view.transform().SetRotation(Quaternion::Euler(30, 90, 0));  // looking down towards +x
    character().camera = &view;
    stick().SetInput(0, 1);
    Seconds(1);
    EXPECT_NEAR(feet().x, 3, 0.1f);
    EXPECT_NEAR(feet().z, 0, 0.01f);
}

}  // namespace
}  // namespace character_test
