// Where the main menu reaches the garage and the profile controllers of its scene: each of them
// sets its entry when it is created and clears it when it goes, so the menu skips an absent one.
#pragma once

#include <functional>

struct MenuLinks {
    // GarageManager ChangeGarageStatus(bool): true opens the garage view, false the camera loop.
    static inline std::function<void(bool)> changeGarageStatus;
    // Shows PlayerProfileManager's profile page (_ProfilePanel).
    static inline std::function<void()> showProfilePanel;
    // Both empty again; a new engine starts from here.
    static void Reset();
};
