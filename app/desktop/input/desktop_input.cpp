// DesktopInput, for now taking nothing: the mouse on the UI is the only input.
#include "app/desktop/input/desktop_input.h"

namespace desktop {

struct DesktopInput::Impl {};

DesktopInput::DesktopInput() : impl_(std::make_unique<Impl>()) {}
DesktopInput::~DesktopInput() = default;

bool DesktopInput::HandleEvent(const SDL_Event&) { return false; }
void DesktopInput::ApplyToGame() {}

}  // namespace desktop
