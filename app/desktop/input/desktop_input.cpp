// DesktopInput: keys, the mouse as the touch screen and the gamepad, fed to the shown controls.
#include "app/desktop/input/desktop_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "app/desktop/input/ui_targets.h"
#include "app/desktop/ui/letterbox.h"
#include "engine/game_object.h"
#include "engine/render/draw_list.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "packages/character/keyboard_walk_input.h"
#include "packages/character/third_person_character.h"
#include "packages/character/virtual_joystick.h"
#include "packages/vehicle/driving_controls.h"

namespace desktop {

namespace {

constexpr float kCanvasW = engine::RectTransform::kReferenceWidth;
constexpr float kCanvasH = engine::RectTransform::kReferenceHeight;
// Canvas units of horizontal drag that turn the steering wheel from the centre to a full lock.
constexpr float kWheelDragRange = 240.0f;
// Tilt units (-1..1) per second of real time the keys lean the "device" by: level to full in 0.25 s.
constexpr float kTiltPerSecond = 4.0f;
// Fraction of a stick's or trigger's travel that reads as rest: worn pads never centre exactly.
constexpr float kPadDeadZone = 0.15f;
// How often (frames) the shown controls and character are looked up again while the ones found
// last stay shown: a second set appearing (a swapped truck) is picked up within half a second.
constexpr int kSearchEvery = 30;

// An axis value (-32768..32767) as -1..1 with the dead zone cut out and the rest spread over 0..1.
float padAxis(Sint16 raw) {
    const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    const float magnitude = std::abs(v);
    if (magnitude <= kPadDeadZone) return 0.0f;
    return std::copysign((magnitude - kPadDeadZone) / (1.0f - kPadDeadZone), v);
}

template <class T>
bool shown(const engine::Ref<T>& c) {
    return c && c->isActiveAndEnabled();
}

}  // namespace

struct DesktopInput::Impl {
    bool gamepads = false;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> pads;
    CanvasMapping mapping;

    // Keys held now. The driving keys and the pad's axes together.
    packages::DesktopDrivingInput driving;
    packages::KeyboardWalkInput walkKeys;
    struct {
        bool up = false, down = false, left = false, right = false;
    } dpad;
    bool padHandbrake = false, padHorn = false;
    float padStickX = 0, padStickY = 0;  // -1..1, y forward
    bool stickPushed = false;            // the pad moves the character's stick: let go when it centres

    // Where the fed state went, so that it can be taken back when they hide or change.
    engine::Ref<packages::DrivingControls> controls;
    engine::Ref<packages::ThirdPersonCharacter> walker;
    int framesSinceSearch = 0;

    // The left mouse button as a finger.
    bool pointerDown = false;
    bool pointerLanded = false;  // went down since the last frame
    bool pointerMoved = false;
    std::optional<engine::Vector2> pointer;  // canvas units; nothing over a letterbox bar
    engine::Ref<packages::DrivingButton> heldButton;
    engine::Ref<packages::VirtualJoystick> heldStick;
    std::optional<float> wheelDragFrom;  // canvas x where a steering-wheel drag started

    std::optional<ButtonIntent> pendingIntent;  // a shortcut pressed this frame
    engine::DrawList list;  // built only when the pointer or a shortcut needs to know what is shown

    // Nothing when the point is on a letterbox bar.
    std::optional<engine::Vector2> toCanvas(Uint32 windowId, int x, int y) const {
        if (mapping) return mapping(x, y);
        int w = int(kCanvasW), h = int(kCanvasH);
        if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) SDL_GetWindowSize(window, &w, &h);
        return Letterbox::Fit(float(w), float(h)).ToCanvas(float(x), float(y));
    }

    void openPad(int deviceIndex) {
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) {
            std::fprintf(stderr, "mudroad: the gamepad %d could not be opened: %s\n", deviceIndex, SDL_GetError());
            return;
        }
        pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    }

    void closePad(SDL_JoystickID id) {
        if (auto it = pads.find(id); it != pads.end()) {
            SDL_GameControllerClose(it->second);
            pads.erase(it);
        }
        // A pad pulled out mid-turn must not keep the truck turning.
        releasePad();
    }

    void releasePad() {
        driving.throttleAxis = driving.brakeAxis = driving.steerAxis = 0;
        dpad = {};
        padHandbrake = padHorn = false;
        padStickX = padStickY = 0;
    }

    void releaseKeys() {
        driving.accelerate = driving.brake = driving.left = driving.right = driving.handbrake = driving.horn = false;
        walkKeys.ReleaseAll();
    }

    void releasePointer() {
        if (heldButton) heldButton->Release();
        heldButton.reset();
        if (heldStick) heldStick->OnPointerUp();
        heldStick.reset();
        if (wheelDragFrom && controls) controls->SetSteeringWheel(0);
        wheelDragFrom.reset();
        pointerDown = pointerLanded = pointerMoved = false;
    }

    // A driving key: true when `key` is one (and its state was taken).
    bool drivingKey(SDL_Keycode key, bool down) {
        switch (key) {
            case SDLK_UP: case SDLK_w: driving.accelerate = down; return true;
            case SDLK_DOWN: case SDLK_s: driving.brake = down; return true;
            case SDLK_LEFT: case SDLK_a: driving.left = down; return true;
            case SDLK_RIGHT: case SDLK_d: driving.right = down; return true;
            case SDLK_SPACE: driving.handbrake = down; return true;
            case SDLK_h: driving.horn = down; return true;
            default: return false;
        }
    }

    bool key(const SDL_KeyboardEvent& e) {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode sym = e.keysym.sym;
        if (sym == SDLK_ESCAPE) {
            if (down && !e.repeat) pendingIntent = ButtonIntent::Pause;
            return true;
        }
        bool taken = drivingKey(sym, down);
        // The walking keys share the arrows and WASD; the character takes them by name.
        if (const char* name = SDL_GetKeyName(sym); name && *name) taken = walkKeys.SetKey(name, down) || taken;
        return taken;
    }

    void padButton(const SDL_ControllerButtonEvent& e) {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.button) {
            case SDL_CONTROLLER_BUTTON_A: if (down) pendingIntent = ButtonIntent::Confirm; break;
            case SDL_CONTROLLER_BUTTON_B: if (down) pendingIntent = ButtonIntent::Back; break;
            case SDL_CONTROLLER_BUTTON_START: if (down) pendingIntent = ButtonIntent::Pause; break;
            case SDL_CONTROLLER_BUTTON_X: padHandbrake = down; break;
            case SDL_CONTROLLER_BUTTON_Y: padHorn = down; break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP: dpad.up = down; break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: dpad.down = down; break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: dpad.left = down; break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: dpad.right = down; break;
            default: break;
        }
    }

    void padAxisMotion(const SDL_ControllerAxisEvent& e) {
        const float v = padAxis(e.value);
        switch (e.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX: padStickX = v; break;
            // SDL's y grows downwards; the stick's forward is up.
            case SDL_CONTROLLER_AXIS_LEFTY: padStickY = -v; break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: driving.throttleAxis = std::max(v, 0.0f); break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT: driving.brakeAxis = std::max(v, 0.0f); break;
            default: break;
        }
        driving.steerAxis = padStickX;
    }

    // --- once a frame ---

    void findTargets() {
        const bool search = ++framesSinceSearch >= kSearchEvery;
        if (search) framesSinceSearch = 0;
        if (search || !shown(controls)) {
            engine::Ref<packages::DrivingControls> found = engine::FindObjectOfType<packages::DrivingControls>();
            if (found && !found->enabled()) found.reset();
            if (found != controls) {
                // Hidden or replaced controls keep nothing of the keys: a truck behind a cutscene
                // or an ad must not drive on by itself, as the touch buttons let go when hidden.
                if (controls) controls->desktop = {};
                if (wheelDragFrom && controls) controls->SetSteeringWheel(0);
                wheelDragFrom.reset();
                controls = found;
            }
        }
        if (search || !shown(walker)) {
            engine::Ref<packages::ThirdPersonCharacter> found = engine::FindObjectOfType<packages::ThirdPersonCharacter>();
            if (found && !found->enabled()) found.reset();
            if (found != walker) {
                if (walker) {
                    walker->keyboard.ReleaseAll();
                    if (stickPushed && walker->joystick) walker->joystick->Release();
                }
                stickPushed = false;
                walker = found;
            }
        }
    }

    packages::DesktopDrivingInput combined() const {
        packages::DesktopDrivingInput d = driving;
        d.accelerate = d.accelerate || dpad.up;
        d.brake = d.brake || dpad.down;
        d.left = d.left || dpad.left;
        d.right = d.right || dpad.right;
        d.handbrake = d.handbrake || padHandbrake;
        d.horn = d.horn || padHorn;
        return d;
    }

    void feedWalker() {
        if (!walker) return;
        packages::KeyboardWalkInput keys = walkKeys;
        keys.forward = keys.forward || dpad.up;
        keys.back = keys.back || dpad.down;
        keys.left = keys.left || dpad.left;
        keys.right = keys.right || dpad.right;
        walker->keyboard = keys;
        packages::VirtualJoystick* stick = walker->joystick.get();
        if (!stick || heldStick) return;  // the mouse has the stick
        if (padStickX != 0 || padStickY != 0) {
            stickPushed = stick->SetInput(padStickX, padStickY);
        } else if (stickPushed) {
            stick->Release();
            stickPushed = false;
        }
    }

    void applyPointer() {
        if (!pointerDown) return;
        const bool landed = pointerLanded;
        const bool moved = pointerMoved;
        pointerLanded = pointerMoved = false;
        // A drag over a bar holds where it got to.
        if (heldStick) {
            if (moved && pointer) heldStick->OnDrag(*pointer);
            return;
        }
        if (wheelDragFrom) {
            if (moved && pointer && controls) controls->SetSteeringWheel((pointer->x - *wheelDragFrom) / kWheelDragRange);
            return;
        }
        if (!landed && !moved) return;
        // Over a driving button it is held; a finger sliding from one to the next (left to right,
        // say) lets go of the first; off them it holds none.
        engine::BuildDrawList(list);
        PointerTarget target = pointer && engine::EventSystem::InputAllowed() ? TargetAt(list, *pointer) : PointerTarget{};
        if (target.drivingButton != heldButton) {
            if (heldButton) heldButton->Release();
            heldButton = target.drivingButton;
            if (heldButton) heldButton->Press();
        }
        if (!landed) return;
        if (target.joystick) {
            heldStick = target.joystick;
            heldStick->OnPointerDown(*pointer);
        } else if (pointer && !target.drivingButton && !target.control && shown(controls) &&
                   packages::DrivingControls::mode() == packages::SteeringMode::SteeringWheel) {
            // The wheel turns by a drag that starts anywhere off the controls.
            wheelDragFrom = pointer->x;
        }
    }

    void applyIntent() {
        if (!pendingIntent) return;
        const ButtonIntent intent = *pendingIntent;
        pendingIntent.reset();
        engine::BuildDrawList(list);
        if (engine::Button* button = ButtonFor(intent, list)) button->Click();
    }

    void apply() {
        findTargets();
        if (controls) {
            packages::DesktopDrivingInput d = combined();
            if (packages::DrivingControls::mode() == packages::SteeringMode::Tilt) {
                // A/D (the arrows, the stick) lean the "device" over a moment and let it right
                // itself, rather than steer as keys: the tilt then steers, as on a phone.
                const float lean = std::clamp(float(d.right) - float(d.left) + d.steerAxis, -1.0f, 1.0f);
                const float step = kTiltPerSecond * std::clamp(engine::Time::unscaledDeltaTime, 0.0f, 0.1f);
                const float now = controls->tilt();
                controls->SetTilt(now + std::clamp(lean - now, -step, step));
                d.left = d.right = false;
                d.steerAxis = 0;
            }
            controls->desktop = d;
        }
        feedWalker();
        applyPointer();
        applyIntent();
    }
};

DesktopInput::DesktopInput(bool openGamepads) : impl_(std::make_unique<Impl>()) {
    if (!openGamepads) return;
    // Pads already plugged in arrive as device-added events once the subsystem is up.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        impl_->gamepads = true;
    else
        std::fprintf(stderr, "mudroad: no gamepad support (%s); keys and mouse only.\n", SDL_GetError());
}

DesktopInput::~DesktopInput() {
    // The front end may have shut SDL down already, which closed the pads with it.
    if (impl_->gamepads && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void DesktopInput::SetCanvasMapping(CanvasMapping mapping) { impl_->mapping = std::move(mapping); }

const packages::DesktopDrivingInput& DesktopInput::driving() const { return impl_->driving; }

bool DesktopInput::HandleEvent(const SDL_Event& event) {
    Impl& in = *impl_;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return in.key(event.key);
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            in.releasePointer();
            in.pointerDown = in.pointerLanded = true;
            in.pointer = in.toCanvas(event.button.windowID, event.button.x, event.button.y);
            return false;  // the click path still clicks the button under it
        case SDL_MOUSEMOTION:
            if (!in.pointerDown) return false;
            in.pointer = in.toCanvas(event.motion.windowID, event.motion.x, event.motion.y);
            in.pointerMoved = true;
            return false;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) in.releasePointer();
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Key and button releases are not seen once the focus is gone: let go of it all.
                in.releaseKeys();
                in.releasePointer();
            }
            return false;
        case SDL_CONTROLLERDEVICEADDED:
            if (in.gamepads) in.openPad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            in.closePad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: in.padButton(event.cbutton); return true;
        case SDL_CONTROLLERAXISMOTION: in.padAxisMotion(event.caxis); return true;
        default: return false;
    }
}

void DesktopInput::ApplyToGame() { impl_->apply(); }

}  // namespace desktop
