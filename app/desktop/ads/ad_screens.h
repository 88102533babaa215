// AdScreens: what the simulated ad networks put on screen — banners at their slots, full-screen
// ads with their countdown and close button, the consent form, the system settings page the
// no-internet screen opens — drawn over the game's UI, answering clicks through the SDKs' own paths.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace desktop {

class UiRenderer;

class AdScreens {
public:
    // Reads what the simulations show now and draws it over the UI (canvas units).
    void Draw(UiRenderer& ui, std::optional<engine::Vector2> pointer, double realtime);
    // A full-screen SDK screen is up: the game's UI under it takes no pointer.
    bool covering() const { return covering_; }
    // A press or release on a canvas point; true when an ad screen took it (the game's UI then
    // does not see it).
    bool Press(engine::Vector2 at);
    bool Release(engine::Vector2 at);

    // One clickable part of a screen drawn in the last frame.
    struct Hotspot {
        engine::CanvasRect rect;
        std::string action;  // what a click does: "close", "click-ad", "banner:<unit>", "consent:accept", ...
    };
    const std::vector<Hotspot>& hotspots() const { return hotspots_; }

private:
    void act(const std::string& action);

    bool covering_ = false;
    std::vector<Hotspot> hotspots_;
    std::string pressed_;
    size_t settingsPagesSeen_ = 0;  // started activities already answered with Back
};

}  // namespace desktop
