// The vehicle controller's mobile-input mode as the menu chooses it; the level run applies it.
#pragma once

#include <functional>

enum class MobileInputMode { TouchScreen, SteeringWheel, Gyro };

// Process-wide, as the vehicle package keeps its settings: the menu sets it, the level's truck
// reads it at start. `onChanged` is where a running vehicle controller listens.
struct MobileInput {
    static MobileInputMode Current();
    static void Set(MobileInputMode mode);
    static inline std::function<void(MobileInputMode)> onChanged;
};
