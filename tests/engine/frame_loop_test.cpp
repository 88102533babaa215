// The frame loop: whatever a component or a hook throws is logged where it happened, the frame
// goes on, and the fixed step runs its hooks in their named place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Not derived from std::exception, as a plug-in's or a careless component's own type may be.
struct HaulError {
    // Distinguishes the thrown values for a reader; the log is expected to say just that the
    // exception was non-standard.
    int code;
};

// Throws its payload from the hook it is told to, every time that hook runs.
struct Thrower : Component {
    // Left empty it matches no hook, and the payload is not called. Once it names a hook, the
    // payload must be set too, as calling an empty std::function throws an error of its own.
    std::string hook;
    std::function<void()> payload;
    void Start() override { fire("Start"); }
    void Update() override { fire("Update"); }
    void LateUpdate() override { fire("LateUpdate"); }
    void FixedUpdate() override { fire("FixedUpdate"); }
    void fire(const char* name) {
        if (hook == name) payload();
    }
};

struct UpdateCounter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

class FrameLoop : public testsupport::EngineTest {
protected:
    LogCapture log;
};

struct ThrowCase {
    const char* hook;
    std::function<void()> payload;
    const char* expected;  // the end of the error line
};

// Covers an int, a plain struct, a string literal and a standard exception. Just the last has a
// message to log; the others get the general wording.
TEST_F(FrameLoop, AComponentThrowingAnythingIsLoggedWithItsHookAndTheNextFrameRuns) {
    const ThrowCase cases[] = {
        {"Update", [] { throw 7; }, "threw a non-standard exception"},
        {"Start", [] { throw HaulError{3}; }, "threw a non-standard exception"},
        {"LateUpdate", [] { throw "a bare string"; }, "threw a non-standard exception"},
        {"FixedUpdate", [] { throw HaulError{4}; }, "threw a non-standard exception"},
        {"Update", [] { throw std::runtime_error("axle snapped"); }, "failed: axle snapped"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.hook);
        // Lines from the case before would match when a hook name comes up twice, so the log is
        // emptied first.
        log.clear();
        auto& bad = GameObject::Create("Bad");
        auto& thrower = bad.AddComponent<Thrower>();
        thrower.hook = c.hook;
        thrower.payload = c.payload;
        auto& good = GameObject::Create("Good").AddComponent<UpdateCounter>();
        // The frame count runs on from case to case, so the check is on the difference.
        const int64_t before = Time::frameCount;

        eng.RunFrames(3);

        EXPECT_EQ(Time::frameCount, before + 3);  // RunFrames did not stop at the throw
        // This component was created after the throwing one, so three updates show that each frame
        // went on past the throw.
        EXPECT_EQ(good.updates, 3);
        const std::string where = std::string(c.hook) + " of GameObject 'Bad' component ";
        // At least one line and no exact number, because Start and the per-frame hooks need not
        // throw equally often.
        ASSERT_GE(log.count(where), 1);
        for (const LogLine& line : log.lines())
            if (line.text.find(where) != std::string::npos) {
                EXPECT_EQ(line.level, LogLevel::Error);
                EXPECT_NE(line.text.find("Thrower"), std::string::npos) << line.text;
                EXPECT_NE(line.text.find(c.expected), std::string::npos) << line.text;
            }
        Destroy(bad);
        Destroy(good.gameObject());
        // Lets the destroyed objects go before the next case creates new ones with the same names.
        eng.Step();
    }
}

TEST_F(FrameLoop, FixedStepHooksRunOncePerStepBetweenFixedUpdateAndFixedStepRoutines) {
    std::vector<std::string> order;
    struct Fixed : Component {
        std::vector<std::string>* order = nullptr;
        void FixedUpdate() override { order->push_back("FixedUpdate"); }
    };
    auto& host = GameObject::Create("Host");
    host.AddComponent<Fixed>().order = &order;
    double stepSeen = 0;
    // The hooks run in the order they were added, and each is handed the length of the step in
    // seconds.
    eng.AddFixedStepHook("physics", [&](double step) {
        stepSeen = step;
        order.push_back("physics");
    });
    eng.AddFixedStepHook("contacts", [&](double) { order.push_back("contacts"); });
    struct Waiter : Component {
        std::vector<std::string>* order = nullptr;
        Routine Run() {
            co_await Wait::FixedUpdate();
            order->push_back("routine");
        }
    };
    auto& waiter = host.AddComponent<Waiter>();
    waiter.order = &order;
    // The pointer is set before the routine starts, since the body writes through it. The routine
    // waits for one fixed step and then ends, so it adds a single entry.
    waiter.StartRoutine(waiter.Run());

    eng.Step();  // one 1/60 s frame is one fixed step

    EXPECT_EQ(order, (std::vector<std::string>{"FixedUpdate", "physics", "contacts", "routine"}));
    EXPECT_FLOAT_EQ(float(stepSeen), 1.0f / 60.0f);
    order.clear();
    eng.RunFrames(59);
    // One fixed step for each of 59 more frames: rounding in the step timing may neither skip a
    // step nor double one.
    EXPECT_EQ(std::count(order.begin(), order.end(), "physics"), 59);
}

TEST_F(FrameLoop, AFixedStepHookThatThrowsIsNamedAndTheOthersAndLaterStepsStillRun) {
    int later = 0;
    // The returned id is what removes the hook later; the name serves for the log message.
    const uint64_t bad = eng.AddFixedStepHook("wheel rays", [](double) { throw HaulError{1}; });
    eng.AddFixedStepHook("contacts", [&](double) { ++later; });
    eng.RunFrames(2);
    EXPECT_EQ(later, 2);
    // A hook that throws stays registered, so it is logged once in each of the two steps.
    EXPECT_EQ(log.count("Fixed-step hook 'wheel rays' threw a non-standard exception"), 2);

    eng.RemoveFixedStepHook(bad);
    log.clear();
    eng.RunFrames(2);
    EXPECT_EQ(later, 4);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

TEST_F(FrameLoop, AHookAddedOrRemovedDuringAStepTakesEffectFromTheNextStep) {
    int added = 0;
    int victim = 0;
    uint64_t victimId = 0;
    eng.AddFixedStepHook("adder", [&](double) {
        if (added == 0) eng.AddFixedStepHook("added", [&](double) { ++added; });
        // The id is read through a reference when the hook runs, so it holds the value assigned
        // after this registration. The second step removes the same id again, which has no effect.
        eng.RemoveFixedStepHook(victimId);
    });
    victimId = eng.AddFixedStepHook("victim", [&](double) { ++victim; });
    eng.Step();
    EXPECT_EQ(added, 0);  // joins at the next step
    EXPECT_EQ(victim, 0); // removed before its turn in this step
    eng.Step();
    // The adder runs before the hook it added, so in the second step it still sees zero and
    // registers another. That one would first run in a third step, which matters if steps are
    // added to this test.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(victim, 0);
}

TEST_F(FrameLoop, EndOfFrameWorkThatThrowsDoesNotDropTheWorkAfterIt) {
    int ran = 0;
    // Queued first on purpose: the work behind it must still run in the same frame.
    eng.AtEndOfFrame([] { throw HaulError{2}; });
    eng.AtEndOfFrame([&] { ++ran; });
    eng.Step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log.count("End-of-frame work threw a non-standard exception"), 1);
}

}  // namespace
