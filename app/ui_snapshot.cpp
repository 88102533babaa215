// Reads the UI state of the loaded scenes.
#include "app/ui_snapshot.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace {

// Walks the world's objects afresh on each call, keeping those active in the hierarchy, and gives
// the callers three views of them: JSON, a yes or no for one text, and a printable line.
// Components are tested separately for being enabled, since an active object can carry a disabled
// one. Nothing is cached, so a result describes only the moment of the call.
template <class Visit>
void forVisible(Visit&& visit) {
    engine::World::Get().ForEachObject([&](engine::GameObject& g) {
        if (g.activeInHierarchy()) visit(g);
    });
}

}  // namespace

nlohmann::json UiSnapshot() {
    nlohmann::json texts = nlohmann::json::array(), buttons = nlohmann::json::array(), bars = nlohmann::json::array();
    forVisible([&](engine::GameObject& g) {
        // These tests are independent, so one object can appear in several lists. Empty texts are
        // listed here, though DescribeScreen leaves them out.
        if (auto* t = g.GetComponent<engine::Text>(); t && t->enabled()) texts.push_back({{"name", g.name}, {"text", t->text}});
        if (auto* b = g.GetComponent<engine::Button>(); b && b->enabled())
            buttons.push_back({{"name", g.name}, {"interactable", b->interactable}});
        // A bar is a filled image, full or not; any other image cut short shows as a bar too.
        if (auto* i = g.GetComponent<engine::Image>(); i && i->enabled() && (i->type == engine::Image::Type::Filled || i->fillAmount() < 1.0f))
            bars.push_back({{"name", g.name}, {"fill", i->fillAmount()}});
    });
    return {{"scene", engine::SceneManager::GetActiveScene().name()}, {"texts", texts}, {"buttons", buttons}, {"bars", bars}};
}

bool TextVisible(const std::string& text) {
    bool found = false;
    forVisible([&](engine::GameObject& g) {
        if (auto* t = g.GetComponent<engine::Text>(); t && t->enabled() && t->text == text) found = true;
    });
    return found;
}

std::string DescribeScreen() {
    std::string out = "[" + engine::SceneManager::GetActiveScene().name() + "]";
    forVisible([&](engine::GameObject& g) {
        // A text reading "Play" on an object with a button named "Start" adds "  Play  <Start>".
        if (auto* t = g.GetComponent<engine::Text>(); t && t->enabled() && !t->text.empty()) out += "  " + t->text;
        if (auto* b = g.GetComponent<engine::Button>(); b && b->enabled()) out += "  <" + g.name + ">";
    });
    return out;
}
