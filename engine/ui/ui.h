// UI state elements. The engine holds their state only; the desktop front end draws them.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Placement in the 1280x720 reference canvas, in canvas units.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
};

enum class TextAnchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };

class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    Color color;
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

class Image : public Component {
public:
    Color color;
    std::string sprite;
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float fill) { fillAmount_ = std::clamp(fill, 0.0f, 1.0f); }

private:
    float fillAmount_ = 1.0f;
};

// A list of no-argument callbacks, invoked in the order they were added.
class UnityEvent {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Invokes a snapshot, so a listener may add or clear listeners safely.
    void Invoke() const {
        auto snapshot = listeners_;
        for (auto& l : snapshot)
            if (l) l();
    }
    size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

private:
    std::vector<std::function<void()>> listeners_;
};

class Button : public Component {
public:
    bool interactable = true;
    UnityEvent onClick;
    // A player's click: only when the button is interactable, active and the event system lets
    // input through. Returns whether it was delivered.
    bool Click();
};

class Slider : public Component {
public:
    float minValue = 0, maxValue = 1;
    float value() const { return value_; }
    // Clamped to the range; listeners hear the new value when it changes.
    void SetValue(float v);
    std::vector<std::function<void(float)>> onValueChanged;

private:
    float value_ = 0;
};

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;  // 0 = none
    // What the player typed; cut to the limit, then the listeners hear it.
    void Type(const std::string& typed);
    std::vector<std::function<void(const std::string&)>> onValueChanged;
};

class Toggle : public Component {
public:
    bool isOn = false;
    bool interactable = true;
    std::vector<std::function<void(bool)>> onValueChanged;
    void SetIsOn(bool on);
};

// The input gate: while its object is hidden (or there is none) no element receives input.
class EventSystem : public Component {
public:
    static bool InputAllowed();
};

}  // namespace engine
