// Slider: a value in a range that the player drags.
#pragma once

#include "engine/component.h"
#include "engine/signal.h"

namespace engine {

class Slider : public Component {
public:
    float minValue = 0, maxValue = 1;
    float value() const { return value_; }
    // 0..1 of the way from minValue to maxValue (0 for an empty range).
    float normalizedValue() const;
    // Clamped to the range; listeners hear the new value when it changes.
    void SetValue(float v);
    Signal<float> onValueChanged;  // keep the Connection (or Release it) to go on hearing

private:
    float value_ = 0;
};

}  // namespace engine
