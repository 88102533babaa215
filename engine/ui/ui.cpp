// UI elements' behaviour: layout, clicks through the input gate, clamped values.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

CanvasRect RectTransform::Layout(const CanvasRect& parent) const {
    float minX = parent.x + parent.w * anchorMin.x, maxX = parent.x + parent.w * anchorMax.x;
    float minY = parent.y + parent.h * anchorMin.y, maxY = parent.y + parent.h * anchorMax.y;
    float w = (maxX - minX) + sizeDelta.x, h = (maxY - minY) + sizeDelta.y;
    float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    return span > 0 ? (value_ - minValue) / span : 0.0f;
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled() || !EventSystem::InputAllowed()) return false;
    onClick.Invoke();
    return true;
}

void Slider::SetValue(float v) {
    float clamped = std::clamp(v, minValue, maxValue);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Emit(value_);
}

void InputField::Type(const std::string& typed) {
    if (characterLimit > 0 && int(typed.size()) > characterLimit) {
        // Cut before a UTF-8 character that would not fit whole: its continuation bytes
        // (10xxxxxx) go with the byte that leads them, so a name never ends in half a letter.
        size_t cut = size_t(characterLimit);
        while (cut > 0 && (static_cast<unsigned char>(typed[cut]) & 0xC0) == 0x80) --cut;
        text = typed.substr(0, cut);
    } else {
        text = typed;
    }
    onValueChanged.Emit(text);
}

void Toggle::SetIsOn(bool on) {
    if (isOn == on) return;
    isOn = on;
    onValueChanged.Emit(isOn);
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
