// Finds the driving button, stick or shortcut button on the UI of the last drawn frame.
#include "app/desktop/input/ui_targets.h"

#include <array>
#include <string_view>

#include "engine/game_object.h"
#include "engine/ui/ui.h"
#include "packages/character/virtual_joystick.h"
#include "packages/vehicle/driving_controls.h"

namespace desktop {

namespace {

template <class T>
T* enabledOn(const engine::GameObject& object) {
    T* found = object.GetComponent<T>();
    return found && found->enabled() ? found : nullptr;
}

bool clickable(const engine::GameObject& object) {
    return enabledOn<engine::Button>(object) || enabledOn<engine::Toggle>(object) || enabledOn<engine::Slider>(object) ||
           enabledOn<engine::InputField>(object);
}

// The target an item stands for: the first object at or above it that takes the pointer.
bool classify(engine::GameObject* object, PointerTarget& out) {
    for (; object; object = object->transform().parent() ? &object->transform().parent()->gameObject() : nullptr) {
        if (auto* button = enabledOn<packages::DrivingButton>(*object)) {
            out.drivingButton = button;
            return true;
        }
        if (auto* stick = enabledOn<packages::VirtualJoystick>(*object)) {
            out.joystick = stick;
            return true;
        }
        if (clickable(*object)) {
            out.control = true;
            return true;
        }
        if (object->GetComponent<engine::Canvas>()) return false;
    }
    return false;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// How well a button's name fits an intent: 0 not at all, higher is better.
int rank(ButtonIntent intent, std::string_view name) {
    auto back = [&]() -> int {
        if (contains(name, "Resume")) return 4;
        if (endsWith(name, "BackButton") || endsWith(name, "CloseButton") || endsWith(name, "NoButton")) return 3;
        if (name == "ExitButton") return 1;
        return 0;
    };
    switch (intent) {
        case ButtonIntent::Pause:
            if (contains(name, "Resume")) return 5;
            if (contains(name, "Pause")) return 4;
            return back();
        case ButtonIntent::Back: return back();
        case ButtonIntent::Confirm:
        {
            if (name == "GetInButton") return 3;
            // A plain "Yes" answers a question such as the consent form; "ExitYesButton" (leave
            // the game) is never a go-ahead.
            if (name == "YesButton") return 2;
            constexpr std::array<std::string_view, 7> goAhead{"PlayButton", "SelectButton",   "OkButton",    "NextButton",
                                                              "ClaimNowButton", "ContinueButton", "ResumeButton"};
            for (std::string_view suffix : goAhead)
                if (endsWith(name, suffix)) return 2;
            return 0;
        }
    }
    return 0;
}

}  // namespace

PointerTarget TargetAt(const engine::DrawList& list, const engine::Vector2& canvasPoint) {
    for (auto it = list.ui.rbegin(); it != list.ui.rend(); ++it) {
        engine::Component* element = it->element.get();
        if (!element || !it->rect.Contains(canvasPoint)) continue;
        PointerTarget target;
        if (classify(&element->gameObject(), target)) return target;
    }
    return {};
}

engine::Button* ButtonFor(ButtonIntent intent, const engine::DrawList& list) {
    engine::Button* best = nullptr;
    int bestRank = 0;
    for (const engine::UiItem& item : list.ui) {
        if (item.kind != engine::UiKind::Button || !item.interactable) continue;
        auto* button = dynamic_cast<engine::Button*>(item.element.get());
        if (!button || !button->isActiveAndEnabled()) continue;
        // Later items draw on top: among equals the last one wins.
        const int r = rank(intent, button->gameObject().name);
        if (r > 0 && r >= bestRank) {
            best = button;
            bestRank = r;
        }
    }
    return best;
}

}  // namespace desktop
