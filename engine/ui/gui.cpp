// Immediate-mode labels: one list per frame, emptied as the next frame begins.
#include "engine/ui/gui.h"

#include "engine/process_state.h"

namespace engine {

namespace {

std::vector<GUILabel>& labels() {
    static std::vector<GUILabel> list;
    return list;
}

[[maybe_unused]] const bool kGuiReset = RegisterProcessReset("engine.gui", [] { labels().clear(); });

}  // namespace

void GUI::Label(const ScreenRect& rect, std::string_view text, const GUIStyle& style) {
    if (text.empty()) return;
    labels().push_back({rect, std::string(text), style});
}

const std::vector<GUILabel>& GUI::Labels() { return labels(); }

void detail::BeginGuiFrame() { labels().clear(); }

}  // namespace engine
