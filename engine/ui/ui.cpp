// UI elements' behaviour: clicks through the input gate, clamped values.
#include "engine/ui/ui.h"

#include "engine/game_object.h"

namespace engine {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled() || !EventSystem::InputAllowed()) return false;
    onClick.Invoke();
    return true;
}

void Slider::SetValue(float v) {
    float clamped = std::clamp(v, minValue, maxValue);
    if (clamped == value_) return;
    value_ = clamped;
    auto listeners = onValueChanged;
    for (auto& l : listeners)
        if (l) l(value_);
}

void InputField::Type(const std::string& typed) {
    text = characterLimit > 0 && int(typed.size()) > characterLimit ? typed.substr(0, characterLimit) : typed;
    auto listeners = onValueChanged;
    for (auto& l : listeners)
        if (l) l(text);
}

void Toggle::SetIsOn(bool on) {
    if (isOn == on) return;
    isOn = on;
    auto listeners = onValueChanged;
    for (auto& l : listeners)
        if (l) l(isOn);
}

bool EventSystem::InputAllowed() {
    // No event system at all (a bare test scene) lets input through; otherwise one must be active.
    bool any = false, active = false;
    World::Get().ForEachObject([&](GameObject& g) {
        if (auto* es = g.GetComponent<EventSystem>()) {
            any = true;
            if (es->isActiveAndEnabled()) active = true;
        }
    });
    return !any || active;
}

}  // namespace engine
