// The demo's level part: the new player's first level, played to its result panel with the
// autopilot at the wheel.
#include "app/demo.h"

#include <string>

#include "app/autopilot/level_playthrough.h"

bool PlayDemoLevel(DemoSession& demo) {
    autopilot::LevelPlan plan;
    plan.loadScene = false;  // the menu road stored the choices and loaded the level
    plan.stepFrame = [&demo] { demo.Step(); };
    plan.narrate = [&demo](const std::string& what) { demo.Say(what); };
    plan.keepGoing = [&demo] { return demo.TimeLeft(); };
    const autopilot::LevelOutcome outcome = autopilot::PlayLevel(demo.engine(), plan);
    if (outcome.completed) {
        demo.Say("level complete in " + std::to_string(int(outcome.gameSeconds)) + " s: reward " + std::to_string(outcome.levelReward) +
                 " $, time bonus " + std::to_string(outcome.bonus) + " $, total " + std::to_string(outcome.total) + " $");
        return true;
    }
    demo.Say(outcome.failed ? "the level failed" : "the demo stops: it " + outcome.why);
    return false;
}
