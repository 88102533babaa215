// UiPointer: hit-testing the last frame's UI and handing presses, drags and typing to its controls.
#include "app/desktop/ui/ui_pointer.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace desktop {

namespace {

// Maps pointer positions and typing onto the controls drawn in the last frame. SetFrame stores the
// hit targets, ControlAt searches them from the top, and Move, Press and Release use its answer to
// hover, drag, focus or activate. The hovered, pressed and focused controls are kept as references
// that read as null once the object is destroyed, so they are looked up again at each use. Call
// SetFrame after each drawn frame, or the hits follow an old layout.
bool isControl(engine::UiKind kind) {
    return kind == engine::UiKind::Button || kind == engine::UiKind::Toggle || kind == engine::UiKind::Slider ||
           kind == engine::UiKind::InputField;
}

// The control on `object` or the nearest of its parents.
engine::Component* controlOf(engine::GameObject& object) {
    for (engine::GameObject* g = &object; g;) {
        // On one object a Button wins over a Toggle, then a Slider, then an InputField.
        if (auto* b = g->GetComponent<engine::Button>()) return b;
        if (auto* t = g->GetComponent<engine::Toggle>()) return t;
        if (auto* s = g->GetComponent<engine::Slider>()) return s;
        if (auto* f = g->GetComponent<engine::InputField>()) return f;
        engine::Transform* parent = g->transform().parent();
        g = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

bool takesInput(engine::Component& c) { return c.isActiveAndEnabled() && engine::EventSystem::InputAllowed(); }

}  // namespace

void EraseLastCharacter(std::string& text) {
    if (text.empty()) return;
    // For "é", bytes C3 A9, the cut starts at A9 and steps back to C3, so both go. Stopping at 0
    // keeps malformed text from running past the front.
    size_t cut = text.size() - 1;
    // Continuation bytes (10xxxxxx) go with the byte that leads them.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
}

// Pressed and focused controls are left alone, so a press or drag carries on across frames.
void UiPointer::SetFrame(const std::vector<engine::UiItem>& items) {
    targets_.clear();
    for (const engine::UiItem& item : items)
        if (item.kind != engine::UiKind::Text && item.element) targets_.push_back({item.kind, item.rect, item.element});
}

engine::Component* UiPointer::ControlAt(engine::Vector2 at) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (!it->rect.Contains(at)) continue;
        engine::Component* element = it->element.get();
        if (!element) continue;  // destroyed since it was drawn
        if (isControl(it->kind)) return element;
        // An image takes the pointer for the control it is part of, if any: one the pointer
        // can reach (drawn this frame) — a hidden one does not count.
        engine::Component* owner = controlOf(element->gameObject());
        // An image without a control still blocks whatever lies under it.
        if (!owner) return nullptr;
        for (const UiTarget& t : targets_)
            if (isControl(t.kind) && t.element.get() == owner) return owner;
        return nullptr;
    }
    return nullptr;
}

void UiPointer::Move(std::optional<engine::Vector2> at) {
    hovered_ = at ? ControlAt(*at) : nullptr;
    // A drag follows the held slider even when the pointer has left its rectangle. Off the canvas
    // the value stays, and the slider remains held.
    if (at && pressed_ && dynamic_cast<engine::Slider*>(pressed_.get())) dragSlider(*at);
}

void UiPointer::Press(std::optional<engine::Vector2> at) {
    engine::Component* control = at ? ControlAt(*at) : nullptr;
    pressed_ = control;
    hovered_ = control;
    auto* field = dynamic_cast<engine::InputField*>(control);
    focused_ = field && takesInput(*field) ? field : nullptr;
    // The slider jumps to the pressed point at once. dragSlider reads pressed_, so it must be set
    // before this.
    if (at && dynamic_cast<engine::Slider*>(control)) dragSlider(*at);
}

void UiPointer::Release(std::optional<engine::Vector2> at) {
    engine::Component* began = pressed_.get();
    // Cleared before the checks, so the press ends whichever way this returns. A slider needs
    // nothing more here: its value was set while dragging.
    pressed_.reset();
    if (!began || !at || ControlAt(*at) != began) return;
    if (auto* button = dynamic_cast<engine::Button*>(began)) {
        button->Click();
    } else if (auto* toggle = dynamic_cast<engine::Toggle*>(began)) {
        if (toggle->interactable && takesInput(*toggle)) toggle->SetIsOn(!toggle->isOn);
    }
}

// The focus is kept, so typing into a field can go on after the mouse has left.
void UiPointer::Cancel() {
    pressed_.reset();
    hovered_.reset();
}

void UiPointer::dragSlider(engine::Vector2 at) {
    auto* slider = dynamic_cast<engine::Slider*>(pressed_.get());
    if (!slider || !takesInput(*slider)) return;
    for (const UiTarget& t : targets_) {
        // Skipping an empty width avoids dividing by zero below.
        if (t.element.get() != slider || t.rect.w <= 0) continue;
        // With x = 100 and w = 200, a pointer at 150 gives 0.25, which is 2.5 on a slider from 0
        // to 10. Points beyond the ends give the minimum or maximum.
        const float share = std::clamp((at.x - t.rect.x) / t.rect.w, 0.0f, 1.0f);
        slider->SetValue(slider->minValue + share * (slider->maxValue - slider->minValue));
        return;
    }
}

bool UiPointer::Type(std::string_view utf8) {
    auto* field = dynamic_cast<engine::InputField*>(focused_.get());
    if (!field) return false;
    // The field receives its whole new text, not just the added part: "Al" and a typed "i" arrive
    // as "Ali".
    field->Type(field->text + std::string(utf8));
    return true;
}

bool UiPointer::Backspace() {
    auto* field = dynamic_cast<engine::InputField*>(focused_.get());
    if (!field) return false;
    std::string text = field->text;
    EraseLastCharacter(text);
    // On an empty field nothing changes and Type is not called, yet the result is true because the
    // field has the focus.
    if (text != field->text) field->Type(text);
    return true;
}

}  // namespace desktop
