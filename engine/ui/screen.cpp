// Screen size and its reset.
#include "engine/ui/screen.h"

#include "engine/process_state.h"

namespace engine {

int Screen::width = 1280;
int Screen::height = 720;

namespace {
[[maybe_unused]] const bool kScreenReset = RegisterProcessReset("engine.screen", [] {
    Screen::width = 1280;
    Screen::height = 720;
});
}  // namespace

}  // namespace engine
