// The demo's level part: what the new player sees of their first level.
#include "app/demo.h"

bool PlayDemoLevel(DemoSession& demo) {
    // A look at the level as it opens; the autopilot takes the wheel here once it drives levels.
    demo.Wait(15);
    return true;
}
