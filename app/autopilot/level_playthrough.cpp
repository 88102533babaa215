// PlayLevel: the player's side of a level run around the autopilot: stored choices, the scene
// load, the two panels a player closes, and reading the result panel.
#include "app/autopilot/level_playthrough.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/game_manager.h"

namespace autopilot {

namespace {

// A null reference counts as hidden, and so does an object that is active itself but sits under an
// inactive parent.
bool shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

// Matches "close" anywhere in the name whatever its case, so "CloseButton" and "btn_close" both
// count. The lambda takes an unsigned char because std::tolower is undefined for negative char
// values.
bool namedClose(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("close") != std::string::npos;
}

// Taps the panel's close button, as a player does; false when the panel has none to tap.
bool tapClose(engine::GameObject& panel) {
    std::vector<engine::Button*> buttons;
    panel.GetComponentsInChildren(buttons);
    // A matching button that is not interactable or refuses the click does not end the search; the
    // next match gets its turn.
    for (engine::Button* button : buttons)
        if (namedClose(button->gameObject().name) && button->interactable && button->Click()) return true;
    return false;
}

// Missing text, or text that does not start with a number, reads as 0.
int number(const engine::Ref<engine::Text>& text) { return text ? std::atoi(text->text.c_str()) : 0; }

}  // namespace

LevelOutcome PlayLevel(engine::Engine& eng, const LevelPlan& plan) {
    LevelOutcome out;
    if (plan.loadScene) {
        // Stored before the load, so that code in the new scene that reads these keys finds this
        // run's choices.
        auto& prefs = eng.prefs();
        prefs.writeString(GameManager::SelectedModeKey, plan.animal ? GameManager::Mode_Animal : GameManager::Mode_Cargo);
        prefs.writeInt(GameManager::CurrentLevelKey, plan.level);
        prefs.writeInt(GameManager::CurrentVehicleKey, plan.truck);
        if (!engine::SceneManager::LoadScene("Gameplay")) {
            out.why = "no scene \"Gameplay\" in the build list";
            return out;
        }
    }
    auto say = [&](const std::string& what) {
        if (plan.narrate) plan.narrate(what);
    };
    // Game time, taken after the load request: both the time limit and gameSeconds count from
    // here.
    const double start = engine::Time::time;
    // Negative means the driving controls have not shown yet; 0 could be a real time.
    double driveFrom = -1;
    int tryIn = 0;
    // Follows the run's latest stage and ends up in `why` if neither result panel shows.
    const char* waiting = "the level controller";
    bool warnedPopup = false, warnedObjective = false;
    while (engine::Time::time - start < plan.maxGameSeconds && !eng.quitRequested() && (!plan.keepGoing || plan.keepGoing())) {
        if (plan.stepFrame)
            plan.stepFrame();
        else
            eng.Step();
        ++out.frames;
        GameManager* manager = GameManager::Instance.get();
        if (!manager) continue;
        // Tested before the fail panel, so completion wins if both show in the same frame.
        if (shown(manager->_completePanel)) {
            out.completed = true;
            break;
        }
        if (shown(manager->_failPanel)) {
            out.failed = true;
            break;
        }
        if (shown(manager->_vehiclePopupPanel)) {
            waiting = "the truck offer to close";
            say("the player closes the truck offer and keeps the truck");
            // The run keeps the stored truck: the offer's close button.
            if (!tapClose(*manager->_vehiclePopupPanel)) {
                // The panel may be met on several frames, so the warning is logged only once per
                // run.
                if (!warnedPopup) engine::Debug::LogWarning("PlayLevel: the truck offer has no close button to tap; closing it directly");
                warnedPopup = true;
                manager->ClosePopup();
            }
        }
        if (shown(manager->_objectivePanel)) {
            waiting = "the objective panel to close";
            say("the player reads the objective and closes it");
            if (!tapClose(*manager->_objectivePanel)) {
                if (!warnedObjective) engine::Debug::LogWarning("PlayLevel: the objective panel has no close button to tap; closing it directly");
                warnedObjective = true;
                manager->CloseObjective();
            }
        }
        if (driveFrom < 0 && shown(manager->_driveControls)) {
            driveFrom = engine::Time::time;
            if (drivingEngaged()) say("the autopilot takes the wheel: it presses the driving buttons");
        }
        // After a try sets 30, the next 30 frames that get here are skipped and the 31st tries
        // again. The first such frame tries at once.
        if (tryIn-- > 0) continue;
        tryIn = 30;
        std::string why;
        // Boarding ends the walk by itself, so without the isInVehicle test a new walk would be
        // started for a player already in the truck.
        if (!plan.animal && !manager->isInVehicle && !walkingEngaged()) {
            waiting = "a walk to the truck";
            if (EngageWalking(why)) say("the autopilot walks the player to the truck");
        }
        // Not an alternative to the walk: in a cargo level both can be engaged, and pedal presses
        // take effect only once the driving controls show.
        if (!drivingEngaged()) {
            waiting = "a route and a truck to drive";
            EngageDriving(why);
        }
        if (drivingEngaged()) waiting = "the finish";
    }
    // Must come before Disengage, which resets the driver and with it the recovery count.
    const Status s = status();
    out.recoveries = s.recoveries;
    out.gameSeconds = engine::Time::time - start;
    out.driveSeconds = driveFrom < 0 ? 0 : engine::Time::time - driveFrom;
    if (GameManager* manager = GameManager::Instance.get()) {
        out.truckShown = manager->currentTruck;
        out.levelReward = number(manager->_levelRewardText);
        out.bonus = number(manager->_bonusRewardText);
        out.total = number(manager->_totalRewardText);
    }
    if (CountdownTimer* timer = CountdownTimer::Instance.get()) out.timeRemaining = timer->timeRemaining;
    // Also covers a quit request or keepGoing returning false, for example "gave up waiting for
    // the finish".
    if (!out.completed && !out.failed) out.why = std::string("gave up waiting for ") + waiting;
    Disengage();
    return out;
}

}  // namespace autopilot
