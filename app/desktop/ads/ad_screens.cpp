// AdScreens (banners and full-screen ads come next).
#include "app/desktop/ads/ad_screens.h"

#include "app/desktop/ui/ui_renderer.h"

namespace desktop {

void AdScreens::Draw(UiRenderer&, std::optional<engine::Vector2>, double) {
    hotspots_.clear();
    covering_ = false;
}

bool AdScreens::Press(engine::Vector2 at) {
    pressed_.clear();
    for (auto it = hotspots_.rbegin(); it != hotspots_.rend(); ++it)
        if (it->rect.Contains(at)) {
            pressed_ = it->action;
            return true;
        }
    return covering_;
}

bool AdScreens::Release(engine::Vector2 at) {
    const std::string began = std::move(pressed_);
    pressed_.clear();
    for (auto it = hotspots_.rbegin(); it != hotspots_.rend(); ++it)
        if (it->rect.Contains(at)) {
            if (it->action == began) act(began);
            return true;
        }
    return covering_ || !began.empty();
}

void AdScreens::act(const std::string&) {}

}  // namespace desktop
