// DesktopInput: keys, the pad and the mouse reach the shown driving controls, the character's
// stick and keys, and the shortcut buttons, as a player at a desktop would use them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/desktop/input/desktop_input.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui.h"
#include "packages/character/character_factory.h"
#include "packages/character/third_person_character.h"
#include "packages/character/virtual_joystick.h"
#include "packages/vehicle/driving_controls.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;

// SDL_Event is a union whose members all begin with the type field, so e.type and e.key.type share
// storage. Both the key symbol and the matching scancode are filled, so the event describes one
// key whichever of the two is read. With repeat left out, the event is a fresh press and not the
// auto-repeat of a held key.
SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return e;
}

// The zero-initialised event leaves `which` at 0, so the pad events made here and in padAxis()
// name the same controller instance.
SDL_Event padButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.type = e.type;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Takes SDL's raw units: a stick axis runs from -32768 to 32767 with y growing downwards, and a
// trigger runs from 0 to 32767.
SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.type = e.type;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// Window pixels of a 1280x720 window: y down from the top.
SDL_Event mouse(Uint32 type, int x, int y) {
    // Motion and button events lay out x and y in different union members, so the type decides
    // which member is filled. Whatever is not a motion is filled as a left button event, so pass
    // just the down or up type there. The button's state field stays zero in both cases, which
    // leaves the event type to tell a press from a release.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.type = type;
        e.motion.x = x;
        e.motion.y = y;
        // Marks the left button as held during the move, so the motion reads as part of a drag.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// An element at canvas (x, y) from the bottom left, w x h canvas units.
GameObject& element(GameObject& parent, const std::string& name, float x, float y, float w, float h) {
    // Anchors and pivot all sit at the parent's bottom left corner, so anchoredPosition is the
    // element's own bottom left corner and sizeDelta its plain size. An element at x 1140 that is
    // 120 wide therefore covers 1140 to 1260. The returned reference is to the object, so callers
    // can add the component that gives it its role.
    auto& object = GameObject::Create(name, &parent.transform());
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {x, y};
    rect.sizeDelta = {w, h};
    object.AddComponent<engine::Image>();
    return object;
}

// The level's controls: four driving buttons along the bottom, the walking stick's area on the
// left half above them, and a character standing on flat ground.
class DesktopInputTest : public testsupport::EngineTest {
protected:
    // Builds the scene in drawing order: the driving controls first, then the walking stick, so
    // elements that a test adds to the canvas later lie over both. The driving buttons are
    // children of `drive`, which lets a test hide them together by deactivating that one object.
    DesktopInputTest() {
        engine::Debug::SetEchoToStderr(false);
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        drive = &element(*canvas, "DriveControls", 0, 0, 1280, 720);
        // The parent spans the whole 1280x720 canvas, so its own image is switched off and just
        // the buttons inside it are drawn.
        drive->GetComponent<engine::Image>()->SetEnabled(false);
        controls = &drive->AddComponent<packages::DrivingControls>();
        // Places a 120x120 button 20 units above the canvas bottom. The four calls give the x
        // ranges 20..140, 160..280, 1000..1120 and 1140..1260, and the mouse tests pick their
        // coordinates from these. Moving a button here means working out those coordinates again.
        auto button = [&](const char* name, float x) {
            return &element(*drive, name, x, 20, 120, 120).AddComponent<packages::DrivingButton>();
        };
        controls->leftButton = button("LeftButton", 20);
        controls->rightButton = button("RightButton", 160);
        controls->brakeButton = button("BrakeButton", 1000);
        controls->accelerateButton = button("RaceButton", 1140);

        // The box is 1 unit high and centred at y -0.5, so its top face lies at y 0. The character
        // starts 0.05 above that, clear of the ground.
        auto& ground = GameObject::Create("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({100, 1, 100});
        packages::CharacterDef def;
        def.position = {0, 0.05f, 0};
        walker = packages::CreateCharacter(def).GetComponent<packages::ThirdPersonCharacter>();
        // Covers canvas x 0..640 and y 200..600. The driving buttons end at y 140, so a press on
        // one of them cannot also land in the stick's area.
        stick = &element(*canvas, "WalkControls", 0, 200, 640, 400).AddComponent<packages::VirtualJoystick>();
        // Links the character to the stick, so a push from the mouse or the pad on the stick can
        // be read back as the character's input.
        walker->joystick = stick;
    }

    // Handles the whole batch before applying it once, so the game sees the state after the last
    // event: a key pressed and released in one call arrives as not pressed. The engine does not
    // step here, so what a test reads afterwards comes from ApplyToGame() alone. An empty batch is
    // useful too, as it applies again whatever is still held.
    void send(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) input.HandleEvent(e);
        input.ApplyToGame();
    }
    // One frame of the window's loop: events, input, the engine's step.
    void frame(const std::vector<SDL_Event>& events = {}) {
        // Input is applied before the step, so the engine's frame already works with this frame's
        // events.
        send(events);
        eng.RunFrames(1);
    }

    GameObject* canvas = nullptr;
    GameObject* drive = nullptr;
    packages::DrivingControls* controls = nullptr;
    packages::ThirdPersonCharacter* walker = nullptr;
    packages::VirtualJoystick* stick = nullptr;
    // Lives as long as the test, so a key or mouse button sent down in one send() stays held in
    // later ones until an event lets it go.
    desktop::DesktopInput input{false};
};

// One row: the events sent as a single batch and the vehicle input they must add up to. Throttle
// and brake run from 0 to 1, and steer from -1 for left to 1 for right.
struct DriveCase {
    const char* what;
    std::vector<SDL_Event> events;
    float throttle, brake, steer;
    bool handbrake, horn;
};

class DriveTable : public DesktopInputTest, public testing::WithParamInterface<DriveCase> {};

// Checks what DrivingControls::Read() returns and not the fields that DesktopInput writes, so a
// row covers the whole way from the SDL event to what the vehicle is given.
TEST_P(DriveTable, KeysAndPadReachTheTruckThroughTheShownControls) {
    const DriveCase& c = GetParam();
    send(c.events);
    const packages::VehicleInput in = controls->Read();
    EXPECT_NEAR(in.throttle, c.throttle, 1e-3f) << c.what;
    EXPECT_NEAR(in.brake, c.brake, 1e-3f) << c.what;
    EXPECT_NEAR(in.steer, c.steer, 1e-3f) << c.what;
    EXPECT_EQ(in.handbrake, c.handbrake) << c.what;
    EXPECT_EQ(in.horn, c.horn) << c.what;
}

// (16384 / 32767 - 0.15) / 0.85: half a trigger past the dead zone.
constexpr float kHalfTrigger = 0.41179f;

// The resting stick at 3000 is 3000 / 32767, about 0.09 of its travel, and has to count as
// centred. Full left is -32768 / 32767, a hair beyond -1, which the 1e-3 tolerance allows for. The
// last two rows send no release events: after the pad is removed or the window loses focus, the
// input has to forget by itself what was held, or the truck would drive on.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveTable,
    testing::Values(DriveCase{"W", {key(SDLK_w, true)}, 1, 0, 0, false, false},
                    DriveCase{"Up", {key(SDLK_UP, true)}, 1, 0, 0, false, false},
                    DriveCase{"W let go", {key(SDLK_w, true), key(SDLK_w, false)}, 0, 0, 0, false, false},
                    DriveCase{"S", {key(SDLK_s, true)}, 0, 1, 0, false, false},
                    DriveCase{"Down", {key(SDLK_DOWN, true)}, 0, 1, 0, false, false},
                    DriveCase{"A", {key(SDLK_a, true)}, 0, 0, -1, false, false},
                    DriveCase{"Right", {key(SDLK_RIGHT, true)}, 0, 0, 1, false, false},
                    DriveCase{"A and D cancel", {key(SDLK_a, true), key(SDLK_d, true)}, 0, 0, 0, false, false},
                    DriveCase{"Space", {key(SDLK_SPACE, true)}, 0, 0, 0, true, false},
                    DriveCase{"H", {key(SDLK_h, true)}, 0, 0, 0, false, true},
                    DriveCase{"an unused key", {key(SDLK_q, true)}, 0, 0, 0, false, false},
                    DriveCase{"right trigger", {padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)}, 1, 0, 0, false, false},
                    DriveCase{"half right trigger", {padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384)}, kHalfTrigger, 0, 0, false, false},
                    DriveCase{"left trigger", {padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)}, 0, 1, 0, false, false},
                    DriveCase{"stick full left", {padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768)}, 0, 0, -1, false, false},
                    DriveCase{"stick resting off centre", {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000)}, 0, 0, 0, false, false},
                    DriveCase{"stick back to centre", {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767), padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0)}, 0, 0, 0, false, false},
                    DriveCase{"pad X", {padButton(SDL_CONTROLLER_BUTTON_X, true)}, 0, 0, 0, true, false},
                    DriveCase{"pad Y", {padButton(SDL_CONTROLLER_BUTTON_Y, true)}, 0, 0, 0, false, true},
                    DriveCase{"d-pad up and right", {padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true), padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)}, 1, 0, 1, false, false},
                    DriveCase{"pad pulled out mid-turn",
                              {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767), padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
                               [] { SDL_Event e{}; e.type = SDL_CONTROLLERDEVICEREMOVED; e.cdevice.type = e.type; return e; }()},
                              0, 0, 0, false, false},
                    DriveCase{"focus lost with keys down",
                              {key(SDLK_w, true), key(SDLK_a, true),
                               [] { SDL_Event e{}; e.type = SDL_WINDOWEVENT; e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; return e; }()},
                              0, 0, 0, false, false}));

// One row: a batch of events and the direction the character must be given, with x to the right
// and y forward.
struct WalkCase {
    const char* what;
    std::vector<SDL_Event> events;
    Vector2 direction;  // what the character walks by
};

class WalkTable : public DesktopInputTest, public testing::WithParamInterface<WalkCase> {};

// walker->input() is read straight after send(), with no engine step between, so the direction
// must already be there once the input has been applied.
TEST_P(WalkTable, KeysAndPadMoveTheCharacter) {
    const WalkCase& c = GetParam();
    send(c.events);
    EXPECT_NEAR(walker->input().x, c.direction.x, 1e-3f) << c.what;
    EXPECT_NEAR(walker->input().y, c.direction.y, 1e-3f) << c.what;
}

// SDL's stick y grows downwards while the character's y grows forward, so the sign flips: -32767
// on the left stick's y becomes +1. Two keys together are scaled to length 1, so S and D give (1,
// -1) / 1.4142 = (0.7071, -0.7071) and a diagonal is no faster than a straight walk.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkTable,
    testing::Values(WalkCase{"W", {key(SDLK_w, true)}, {0, 1}},
                    WalkCase{"Left", {key(SDLK_LEFT, true)}, {-1, 0}},
                    WalkCase{"S and D: a diagonal of length 1", {key(SDLK_s, true), key(SDLK_d, true)}, {0.7071f, -0.7071f}},
                    WalkCase{"W let go", {key(SDLK_w, true), key(SDLK_w, false)}, {0, 0}},
                    WalkCase{"stick pushed up", {padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767)}, {0, 1}},
                    WalkCase{"stick pushed right", {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767)}, {1, 0}},
                    WalkCase{"stick back to centre", {padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767), padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0)}, {0, 0}},
                    WalkCase{"d-pad down", {padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)}, {0, -1}}));

// Looks at the stick component and not at the character: the pad has to move the same
// VirtualJoystick that a mouse drag moves. The second send() checks that centring the pad also
// takes the push back, since a push left behind would keep the character walking.
TEST_F(DesktopInputTest, ThePadPushesTheCharactersOwnStickAndLetsGoWhenItCentres) {
    send({padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767)});
    EXPECT_EQ(stick->raw(), (Vector2{0, 1}));
    send({padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0)});
    EXPECT_EQ(stick->raw(), (Vector2{0, 0}));
}

TEST_F(DesktopInputTest, HiddenControlsKeepNothingOfTheKeysSoTheTruckStopsDriving) {
    send({key(SDLK_w, true), key(SDLK_d, true)});
    // Makes sure the keys had arrived at all; without this the checks for false below would pass
    // even if nothing had ever been pressed.
    ASSERT_TRUE(controls->desktop.accelerate);
    drive->SetActive(false);  // a cutscene or an ad takes the controls away, W still held
    // No new event arrives here, so the flags have to be cleared by ApplyToGame() noticing that
    // the controls are hidden.
    send({});
    EXPECT_FALSE(controls->desktop.accelerate);
    EXPECT_FALSE(controls->desktop.right);
    drive->SetActive(true);  // shown again with W still down: it drives on
    // The input kept W as held while the controls were hidden, so the flag comes back without
    // another key event.
    send({});
    EXPECT_TRUE(controls->desktop.accelerate);
}

// Window y runs down and canvas y runs up, so window y 640 is canvas y 720 - 640 = 80, inside the
// buttons' 20..140. Of the x values used, 1200 falls on RaceButton, 1050 on BrakeButton and 800 on
// neither.
TEST_F(DesktopInputTest, TheMouseHeldOnADrivingButtonPressesItAndSlidingMovesThePress) {
    // RaceButton spans canvas x 1140..1260, y 20..140: window y 580..700.
    send({mouse(SDL_MOUSEBUTTONDOWN, 1200, 640)});
    EXPECT_TRUE(controls->accelerateButton->pressed);
    // A resting mouse sends no events, so the press has to last from the remembered button state.
    send({});
    EXPECT_TRUE(controls->accelerateButton->pressed) << "held, not moved";
    send({mouse(SDL_MOUSEMOTION, 1050, 640)});
    EXPECT_FALSE(controls->accelerateButton->pressed);
    EXPECT_TRUE(controls->brakeButton->pressed);
    send({mouse(SDL_MOUSEMOTION, 800, 640)});
    EXPECT_FALSE(controls->brakeButton->pressed) << "off every button";
    // The mouse button has stayed down since the first event, so sliding back on presses again
    // without a new click.
    send({mouse(SDL_MOUSEMOTION, 1200, 640)});
    EXPECT_TRUE(controls->accelerateButton->pressed);
    send({mouse(SDL_MOUSEBUTTONUP, 1200, 640)});
    EXPECT_FALSE(controls->accelerateButton->pressed);
}

TEST_F(DesktopInputTest, AButtonOverADrivingButtonTakesTheClickButAFadedImageDoesNot) {
    // Covers the whole canvas and, being created last, lies over the driving buttons. Its alpha is
    // 0, and the press at 1200, 640 has to go through it.
    element(*canvas, "Fade", 0, 0, 1280, 720).GetComponent<engine::Image>()->color = {0, 0, 0, 0};
    send({mouse(SDL_MOUSEBUTTONDOWN, 1200, 640)});
    EXPECT_TRUE(controls->accelerateButton->pressed);
    // Ends the first press, so that the next one is judged afresh with the popup in place.
    send({mouse(SDL_MOUSEBUTTONUP, 1200, 640)});
    // Spans canvas x 1100..1280 and y 0..200, so it covers the pressed point at canvas (1200, 80).
    // Its Button component is what sets it apart from the Fade image.
    element(*canvas, "PopupButton", 1100, 0, 180, 200).AddComponent<engine::Button>();
    send({mouse(SDL_MOUSEBUTTONDOWN, 1200, 640)});
    EXPECT_FALSE(controls->accelerateButton->pressed);
}

TEST_F(DesktopInputTest, AHiddenDrivingButtonTakesNoPress) {
    // Hides this one button while its parent stays active, so a hit test that looked just at the
    // parent would still let the press through.
    controls->accelerateButton->gameObject().SetActive(false);
    send({mouse(SDL_MOUSEBUTTONDOWN, 1200, 640)});
    EXPECT_FALSE(controls->accelerateButton->pressed);
}

TEST_F(DesktopInputTest, AMouseDragOnTheStickAreaWalksAndLettingGoStops) {
    // The stick's area: canvas y 200..600, window y 120..520.
    send({mouse(SDL_MOUSEBUTTONDOWN, 300, 300)});
    EXPECT_TRUE(stick->held());
    send({mouse(SDL_MOUSEMOTION, 300, 225)});  // 75 canvas units up: the ring's edge
    EXPECT_NEAR(stick->raw().y, 1.0f, 1e-3f);
    EXPECT_NEAR(walker->input().y, 1.0f, 1e-3f);
    // Released at the point where the drag ended, so it is the release and not a move back that
    // returns the stick to zero.
    send({mouse(SDL_MOUSEBUTTONUP, 300, 225)});
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(walker->input(), (Vector2{0, 0}));
}

// The wheel follows the sideways distance from where the drag began: 760 - 640 = 120 pixels give
// 0.5, so 240 pixels are a full turn. The 20 pixels of downward movement add nothing. Going to x
// 100 is 540 pixels to the left, or -2.25 turns, which is clamped to -1.
TEST_F(DesktopInputTest, InSteeringWheelModeADragOffTheControlsTurnsTheWheelAndLettingGoCentresIt) {
    packages::DrivingControls::SetMode(packages::SteeringMode::SteeringWheel);
    // The press at 640, 300 is canvas (640, 420), right on the edge of the stick's area. Hiding
    // the stick leaves the drag free to turn the wheel.
    stick->gameObject().SetActive(false);
    send({mouse(SDL_MOUSEBUTTONDOWN, 640, 300)});
    send({mouse(SDL_MOUSEMOTION, 760, 320)});
    EXPECT_NEAR(controls->steeringWheel(), 0.5f, 1e-3f);
    EXPECT_NEAR(controls->Read().steer, 0.5f, 1e-3f);
    // 1300 lies outside the 1280 wide window. Had it counted, 660 pixels would have turned the
    // wheel all the way to 1.
    send({mouse(SDL_MOUSEMOTION, 1300, 320)});  // past the window's edge: held where it got to
    EXPECT_NEAR(controls->steeringWheel(), 0.5f, 1e-3f);
    send({mouse(SDL_MOUSEMOTION, 100, 320)});
    EXPECT_FLOAT_EQ(controls->steeringWheel(), -1.0f);
    send({mouse(SDL_MOUSEBUTTONUP, 100, 320)});
    EXPECT_FLOAT_EQ(controls->steeringWheel(), 0.0f);
    // Another mode: the same drag leaves the wheel alone.
    packages::DrivingControls::SetMode(packages::SteeringMode::Buttons);
    // These 120 pixels would turn the wheel to 0.5 in SteeringWheel mode, so a value of 0 shows
    // that the mode decides.
    send({mouse(SDL_MOUSEBUTTONDOWN, 640, 300), mouse(SDL_MOUSEMOTION, 760, 300)});
    EXPECT_FLOAT_EQ(controls->steeringWheel(), 0.0f);
}

// Uses frame() and not send(), because the lean builds up over engine frames. Two frames after the
// press it must lie strictly between 0 and 1, and 30 more must bring it to its end value. The way
// back after the release gets the same allowance.
TEST_F(DesktopInputTest, InTiltModeDLeansTheDeviceOverAMomentAndLettingGoRightsIt) {
    packages::DrivingControls::SetMode(packages::SteeringMode::Tilt);
    frame({key(SDLK_d, true)});
    frame();
    const float early = controls->tilt();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f) << "a lean, not a jump";
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(controls->tilt(), 1.0f);
    EXPECT_FLOAT_EQ(controls->Read().steer, 1.0f);
    EXPECT_FALSE(controls->desktop.right) << "the tilt steers, not the key";
    frame({key(SDLK_d, false)});
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(controls->tilt(), 0.0f);
}

// One row: the buttons on the canvas, a single event and the name of the button it must click.
struct ShortcutCase {
    const char* what;
    std::vector<const char*> buttons;  // shown, in draw order
    SDL_Event press;
    const char* clicked;  // null: none
};

class ShortcutTable : public DesktopInputTest, public testing::WithParamInterface<ShortcutCase> {};

// The buttons are 100 wide and 120 apart, so they never overlap and position plays no part in
// which one is clicked.
TEST_P(ShortcutTable, EscAndThePadButtonsClickTheButtonTheyStandFor) {
    const ShortcutCase& c = GetParam();
    std::string clicked;
    float x = 300;
    for (const char* name : c.buttons) {
        auto& button = element(*canvas, name, x, 600, 100, 60).AddComponent<engine::Button>();
        // `name` is captured by value because the loop variable is gone by the time the click
        // comes. Names are appended and not assigned, so a press that clicked two buttons would
        // leave both names joined and fail the comparison.
        button.onClick.AddListener([&clicked, name] { clicked += name; });
        x += 120;
    }
    send({c.press});
    EXPECT_EQ(clicked, c.clicked ? c.clicked : "") << c.what;
}

// The choice goes by a ranking of names and not by draw order: Pause wins over the earlier Home,
// Resume over the earlier Pause, and GetIn over the earlier Play. The ranking differs by key,
// since Start may pause but B may not. For A, YesButton counts and ExitYesButton does not, so a
// player cannot leave the game by tapping A.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutTable,
    testing::Values(ShortcutCase{"Esc in a level pauses", {"HomeButton", "PauseButton"}, key(SDLK_ESCAPE, true), "PauseButton"},
                    ShortcutCase{"Esc when paused resumes", {"PauseButton", "ResumeButton", "HomeButton"}, key(SDLK_ESCAPE, true), "ResumeButton"},
                    ShortcutCase{"Esc on a menu page goes back", {"ExitButton", "SettingsBackButton"}, key(SDLK_ESCAPE, true), "SettingsBackButton"},
                    ShortcutCase{"Esc on the exit panel says no", {"ExitYesButton", "ExitNoButton"}, key(SDLK_ESCAPE, true), "ExitNoButton"},
                    ShortcutCase{"Esc on the main menu opens the exit panel", {"MainMenuPlayButton", "ExitButton"}, key(SDLK_ESCAPE, true), "ExitButton"},
                    ShortcutCase{"a held Esc repeating clicks nothing more", {"PauseButton"}, key(SDLK_ESCAPE, true, true), nullptr},
                    ShortcutCase{"Start pauses", {"PauseButton"}, padButton(SDL_CONTROLLER_BUTTON_START, true), "PauseButton"},
                    ShortcutCase{"B goes back, never pauses", {"PauseButton", "ShopBackButton"}, padButton(SDL_CONTROLLER_BUTTON_B, true), "ShopBackButton"},
                    ShortcutCase{"B with nothing to go back to", {"PauseButton"}, padButton(SDL_CONTROLLER_BUTTON_B, true), nullptr},
                    ShortcutCase{"A boards the truck first", {"MainMenuPlayButton", "GetInButton"}, padButton(SDL_CONTROLLER_BUTTON_A, true), "GetInButton"},
                    ShortcutCase{"A plays", {"ProfileButton", "MainMenuPlayButton"}, padButton(SDL_CONTROLLER_BUTTON_A, true), "MainMenuPlayButton"},
                    ShortcutCase{"A never answers yes to leaving", {"ExitYesButton", "ExitNoButton"}, padButton(SDL_CONTROLLER_BUTTON_A, true), nullptr},
                    ShortcutCase{"A accepts the consent form", {"NoButton", "YesButton"}, padButton(SDL_CONTROLLER_BUTTON_A, true), "YesButton"},
                    ShortcutCase{"A let go clicks nothing", {"GetInButton"}, padButton(SDL_CONTROLLER_BUTTON_A, false), nullptr}));

// The pause button is on screen but not interactable, so Esc must not run its listener. HomeButton
// has no listener here, so the empty string speaks for PauseButton alone.
TEST_F(DesktopInputTest, EscSkipsAButtonThatIsNotInteractable) {
    std::string clicked;
    auto& pause = element(*canvas, "PauseButton", 300, 600, 100, 60).AddComponent<engine::Button>();
    pause.interactable = false;
    pause.onClick.AddListener([&] { clicked = "pause"; });
    element(*canvas, "HomeButton", 420, 600, 100, 60).AddComponent<engine::Button>();
    send({key(SDLK_ESCAPE, true)});
    EXPECT_EQ(clicked, "");
}

}  // namespace
