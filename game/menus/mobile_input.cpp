// The process-wide mobile-input mode and its reset for a new run.
#include "game/menus/mobile_input.h"

#include "engine/process_state.h"

namespace {

MobileInputMode current = MobileInputMode::TouchScreen;

[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.mobile_input", [] {
    current = MobileInputMode::TouchScreen;
    MobileInput::onChanged = nullptr;
});

}  // namespace

MobileInputMode MobileInput::Current() { return current; }

void MobileInput::Set(MobileInputMode mode) {
    current = mode;
    if (onChanged) onChanged(mode);
}
