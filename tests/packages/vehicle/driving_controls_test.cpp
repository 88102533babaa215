// The driving controls: buttons with their pressed flag, the steering modes, the desktop keys, and bad values.
#include <cmath>

#include "packages/vehicle/driving_controls.h"
#include "vehicle_test_support.h"

namespace vehicle_test {
namespace {

// Turns touch buttons, a steering wheel, tilt and desktop keys into one VehicleInput and checks
// the result, once with a real truck and otherwise through Read(). The fixture hangs four buttons
// under one canvas object and wires them into the controls that the tests share. The steering mode
// is static, so it belongs to the whole program and not to one controls object. Tests that depend
// on the wheel or tilt therefore set the mode before they read.
class ControlsTest : public VehicleTest {
protected:
    ControlsTest() {
        auto& canvas = GameObject::Create("DriveControls");
        controls = &canvas.AddComponent<DrivingControls>();
        auto button = [&](const char* name, DrivingButtonRole role) {
            // The buttons are children of the canvas, so hiding the canvas hides them too; the
            // test of hidden buttons relies on it.
            auto& object = GameObject::Create(name, &canvas.transform());
            auto& b = object.AddComponent<DrivingButton>();
            b.role = role;
            return &b;
        };
        controls->accelerateButton = button("RaceButton", DrivingButtonRole::Accelerate);
        controls->brakeButton = button("BrakeButton", DrivingButtonRole::Brake);
        controls->leftButton = button("LeftButton", DrivingButtonRole::Left);
        controls->rightButton = button("RightButton", DrivingButtonRole::Right);
    }
    DrivingControls* controls;
};

// Each mode steers the same truck through its own control, and ignores the other two.
struct ModeCase {
    const char* name;
    SteeringMode mode;
    std::function<void(DrivingControls&, float)> steer;  // asks for a turn of -1..1
};

class SteeringModeTest : public ControlsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SteeringModeTest, EachSteeringModeTurnsTheSameTruckThroughItsOwnControl) {
    const ModeCase& c = GetParam();
    DrivingControls::SetMode(c.mode);
    Ground(Flat());
    auto& truck = Truck();
    // From here the truck takes its input from the controls, so the test never calls SetInput
    // itself.
    truck.controls = controls;
    Settle();
    controls->accelerateButton->Press();
    c.steer(*controls, 1);
    Seconds(3);
    const Vector3 right = truck.transform().position();
    EXPECT_GT(right.x, 1.5f) << c.name << ": turned right";
    c.steer(*controls, -1);
    // This takes longer than the first turn because the truck must undo its right turn first. A
    // forward x below -0.3 means it points more than 17 degrees to the left.
    Seconds(5);
    EXPECT_LT(truck.transform().forward().x, -0.3f) << c.name << ": then turned left";

    // The other modes' controls do nothing in this one.
    c.steer(*controls, 0);
    // The mode's own control stays at zero while the others are pushed fully right, so anything
    // leaking through shows up as a non-zero steer.
    controls->SetSteeringWheel(c.mode == SteeringMode::SteeringWheel ? 0.0f : 1.0f);
    controls->SetTilt(c.mode == SteeringMode::Tilt ? 0.0f : 1.0f);
    if (c.mode != SteeringMode::Buttons) controls->rightButton->Press();
    EXPECT_EQ(controls->Read().steer, 0.0f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SteeringModeTest,
    ::testing::Values(ModeCase{"buttons", SteeringMode::Buttons,
                               [](DrivingControls& c, float v) {
                                   // Both are released first: going from right to left with the
                                   // right button still down would cancel to zero.
                                   c.leftButton->Release();
                                   c.rightButton->Release();
                                   if (v > 0) c.rightButton->Press();
                                   if (v < 0) c.leftButton->Press();
                               }},
                      ModeCase{"steering wheel", SteeringMode::SteeringWheel, [](DrivingControls& c, float v) { c.SetSteeringWheel(v); }},
                      ModeCase{"tilt", SteeringMode::Tilt, [](DrivingControls& c, float v) { c.SetTilt(v); }}),
    [](const ::testing::TestParamInfo<ModeCase>& p) { return std::to_string(p.index); });

TEST_F(ControlsTest, TheButtonsGiveThrottleBrakeAndSteerWhilePressed) {
    controls->accelerateButton->Press();
    controls->leftButton->Press();
    VehicleInput in = controls->Read();
    EXPECT_EQ(in.throttle, 1);
    EXPECT_EQ(in.brake, 0);
    EXPECT_EQ(in.steer, -1);
    controls->rightButton->Press();
    EXPECT_EQ(controls->Read().steer, 0) << "left and right together cancel";
    // The flag is plain data that Read() looks at afresh, so writing it directly works as well as
    // a release.
    controls->accelerateButton->pressed = false;  // the game clears the flag itself
    controls->brakeButton->Press();
    in = controls->Read();
    EXPECT_EQ(in.throttle, 0);
    EXPECT_EQ(in.brake, 1);
    controls->ReleaseAll();
    EXPECT_EQ(controls->Read(), VehicleInput{});
}

TEST_F(ControlsTest, AHiddenButtonIsReleasedAndCannotBePressed) {
    DrivingButton& race = *controls->accelerateButton;
    race.Press();
    // Hiding must drop the press, or the truck would keep accelerating with no button on screen to
    // let go of.
    controls->gameObject().SetActive(false);  // the drive controls hidden for a cutscene
    EXPECT_FALSE(race.pressed);
    race.Press();
    EXPECT_FALSE(race.pressed);
    controls->gameObject().SetActive(true);
    race.Press();
    EXPECT_TRUE(race.pressed);
}

TEST_F(ControlsTest, DesktopKeysAddToTheTouchControlsAndTheirSteeringWins) {
    DrivingControls::SetMode(SteeringMode::SteeringWheel);
    controls->SetSteeringWheel(-0.5f);
    controls->desktop.accelerate = true;
    VehicleInput in = controls->Read();
    EXPECT_EQ(in.throttle, 1);
    EXPECT_EQ(in.steer, -0.5f) << "no key turns: the wheel steers";
    // The key replaces the wheel's value. Added together they would give 1 - 0.5 = 0.5 instead of
    // the 1 expected below.
    controls->desktop.right = true;
    controls->desktop.handbrake = true;
    controls->desktop.horn = true;
    in = controls->Read();
    EXPECT_EQ(in.steer, 1);
    EXPECT_TRUE(in.handbrake);
    EXPECT_TRUE(in.horn);
    // The keys are cleared so that what follows comes from the axes; a held right key would give a
    // steer of 1 by itself.
    controls->desktop = {};
    // The wheel still stands at -0.5, so the result of 1 shows both that the axis is cut to its
    // range and that it wins over the wheel.
    controls->desktop.steerAxis = 2;  // a stick past its range
    controls->desktop.brakeAxis = std::nanf("");
    in = controls->Read();
    EXPECT_EQ(in.steer, 1);
    EXPECT_EQ(in.brake, 0) << "a non-finite axis counts as zero";
}

TEST_F(ControlsTest, NonFiniteWheelAndTiltValuesAreRefusedWithOneLine) {
    // Non-zero values go in first, so that a refusal which keeps them differs from one which
    // resets them.
    controls->SetSteeringWheel(0.25f);
    controls->SetTilt(-0.75f);
    LogCapture log;
    controls->SetSteeringWheel(std::nanf(""));
    controls->SetTilt(-INFINITY);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(controls->steeringWheel(), 0.25f);
    EXPECT_EQ(controls->tilt(), -0.75f);
    // A finite value out of range is cut to the limit, unlike a non-finite one, which is refused.
    controls->SetTilt(7);
    EXPECT_EQ(controls->tilt(), 1) << "clamped";
}

TEST(SteeringModeNames, TheSavedNamesMapBothWays) {
    for (SteeringMode m : {SteeringMode::Buttons, SteeringMode::SteeringWheel, SteeringMode::Tilt})
        EXPECT_EQ(SteeringModeNamed(SteeringModeName(m)), m);
    // The round trip above would still pass if a name changed, but names already saved would no
    // longer be found. This pins the text.
    EXPECT_EQ(std::string(SteeringModeName(SteeringMode::Buttons)), "Arrows");
    // An unknown name gives an empty result instead of falling back to some mode.
    EXPECT_FALSE(SteeringModeNamed("Joystick"));
}

}  // namespace
}  // namespace vehicle_test
