// The menus' toasts, until the engine's toast service carries them on screen.
#include "game/menus/menu_toast.h"

#include "engine/log.h"

void MenuToast::Show(const std::string& text) { engine::Debug::Log("Toast: " + text); }
