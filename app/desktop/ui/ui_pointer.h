// UiPointer: the mouse as the touch screen — what it is over, what it presses, and typing into a
// focused name field, against the UI drawn in the last frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render/draw_list.h"

namespace desktop {

// One UI item as the pointer sees it: images stop the pointer, the controls take it.
struct UiTarget {
    engine::UiKind kind;
    engine::CanvasRect rect;
    engine::Ref<engine::Component> element;
};

// Removes the last UTF-8 character (all its bytes) of `text`; nothing when it is empty.
void EraseLastCharacter(std::string& text);

class UiPointer {
public:
    // The UI of the frame just drawn, bottom to top (the draw list's order). Texts never stop
    // the pointer; they are usually labels on the control under them.
    void SetFrame(const std::vector<engine::UiItem>& items);

    // Canvas points (y up), or nothing when the pointer is on a letterbox bar or outside.
    void Move(std::optional<engine::Vector2> at);
    void Press(std::optional<engine::Vector2> at);
    // A button clicks, and a toggle flips, when the press is released over the control it began
    // on; everything goes through the UI's input gate.
    void Release(std::optional<engine::Vector2> at);
    // The window lost the mouse (focus lost, left the window): nothing stays pressed.
    void Cancel();

    // Typing goes to the focused input field (a press on it focuses it, a press elsewhere,
    // Enter or Escape ends it). False when no field has the focus.
    bool Type(std::string_view utf8);
    bool Backspace();
    void Unfocus() { focused_.reset(); }

    // The control under the pointer, the one held down, the field being typed into; null when none.
    const engine::Component* hovered() const { return hovered_.get(); }
    const engine::Component* pressed() const { return pressed_.get(); }
    engine::Component* focused() const { return focused_.get(); }

    // The control a canvas point reaches: the top-most control under it, or the control an image
    // on top belongs to (the image is its own or a child's); null when an image stops it.
    engine::Component* ControlAt(engine::Vector2 at) const;

private:
    void dragSlider(engine::Vector2 at);

    std::vector<UiTarget> targets_;
    engine::Ref<engine::Component> hovered_, pressed_, focused_;
};

}  // namespace desktop
