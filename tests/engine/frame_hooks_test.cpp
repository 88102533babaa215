// The frame's per-hook lists: only components whose type overrides Update, LateUpdate or
// FixedUpdate are walked, with the same order, timing and skipping as a walk over every component.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Records "<object>.<hook>" for each hook it is given.
struct Logged : Component {
    // Must be set before the first frame, because note() uses it without a check. The fixture's
    // add() does this right after creating the component.
    Calls* calls = nullptr;
    void note(const char* hook) { calls->push_back(gameObject().name + "." + hook); }
};

struct OnlyUpdate : Logged {
    void Update() override { note("Update"); }
};
struct OnlyLate : Logged {
    void LateUpdate() override { note("LateUpdate"); }
};
struct OnlyFixed : Logged {
    void FixedUpdate() override { note("FixedUpdate"); }
};
struct AllThree : Logged {
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void FixedUpdate() override { note("FixedUpdate"); }
};
// Inherits its Update from OnlyUpdate and adds nothing of its own.
struct InheritsUpdate : OnlyUpdate {};
// Overrides privately: virtual dispatch still reaches it, so it must be walked.
class PrivateUpdate : public Logged {
    void Update() override { note("Update"); }
};
// Start is overridden but is not a frame hook, so this type should get an empty mask.
struct NoHooks : Component {
    void Start() override {}
};

class FrameHooks : public testsupport::EngineTest {
protected:
    // Puts the component on a new object of that name, so the name in a log entry identifies the
    // component. T must derive from Logged for its calls pointer.
    template <class T>
    T& add(const std::string& name) {
        auto& c = GameObject::Create(name).AddComponent<T>();
        c.calls = &calls;
        return c;
    }
    Calls calls;
};

// The mask depends on the type alone, so no engine is needed. An override counts whether it is
// inherited or private, and a type that has several gets their bits combined.
TEST(FrameHooksOf, NamesTheHooksATypeOrItsBasesOverride) {
    struct Case {
        const char* type;
        uint8_t hooks;
        uint8_t expected;
    };
    const Case cases[] = {
        {"NoHooks", FrameHooksOf<NoHooks>(), 0},
        {"Component", FrameHooksOf<Component>(), 0},
        {"OnlyUpdate", FrameHooksOf<OnlyUpdate>(), Component::kUpdateHook},
        {"OnlyLate", FrameHooksOf<OnlyLate>(), Component::kLateUpdateHook},
        {"OnlyFixed", FrameHooksOf<OnlyFixed>(), Component::kFixedUpdateHook},
        {"AllThree", FrameHooksOf<AllThree>(), Component::kAllFrameHooks},
        {"InheritsUpdate", FrameHooksOf<InheritsUpdate>(), Component::kUpdateHook},
        {"PrivateUpdate", FrameHooksOf<PrivateUpdate>(), Component::kUpdateHook},
    };
    // Cast to int because a failing check would otherwise print uint8_t values as characters.
    for (const Case& c : cases) EXPECT_EQ(int(c.hooks), int(c.expected)) << c.type;
}

// The objects are made in the order F, A, I, L, P, U, and each hook's list keeps that order. F is
// first yet logs after every Update, because the frame finishes one hook for all components before
// it begins the next.
TEST_F(FrameHooks, EachHookReachesItsComponentsInStartOrderAndOnlyThose) {
    add<OnlyFixed>("F");
    add<AllThree>("A");
    add<InheritsUpdate>("I");
    add<OnlyLate>("L");
    add<PrivateUpdate>("P");
    add<OnlyUpdate>("U");
    eng.Step();
    EXPECT_EQ(calls, (Calls{"A.Update", "I.Update", "P.Update", "U.Update",  // Update
                            "F.FixedUpdate", "A.FixedUpdate",                // the one fixed step
                            "A.LateUpdate", "L.LateUpdate"}));
}

// Adds a component to a new object from inside one hook, once.
struct Spawner : Logged {
    const char* during = "";
    bool done = false;
    // The flag is set before the object is made, so just one is spawned although the hooks run
    // again in later frames. The hook names are compared as text, not as pointers.
    void spawnIf(const char* hook) {
        if (done || std::string(during) != hook) return;
        done = true;
        auto& child = GameObject::Create("New").AddComponent<AllThree>();
        child.calls = calls;
    }
    void Update() override { spawnIf("Update"); }
    void LateUpdate() override { spawnIf("LateUpdate"); }
    void FixedUpdate() override { spawnIf("FixedUpdate"); }
};

// The spawner logs nothing itself, so every entry comes from the new component. Spawning during
// Update is the telling case: FixedUpdate and LateUpdate are still to come in that frame, and the
// new component must miss them too.
TEST_F(FrameHooks, AComponentAddedDuringAHookTakesItsFirstHooksInTheNextFrame) {
    for (const char* hook : {"Update", "FixedUpdate", "LateUpdate"}) {
        SCOPED_TRACE(hook);
        calls.clear();
        auto& spawner = add<Spawner>("Spawner");
        spawner.during = hook;
        eng.Step();
        EXPECT_EQ(calls, Calls{}) << "nothing of the new component runs in the frame it was added in";
        eng.Step();
        EXPECT_EQ(calls, (Calls{"New.Update", "New.FixedUpdate", "New.LateUpdate"}));
        Destroy(spawner.gameObject());
        Destroy(GameObject::Find("New"));
        // This frame frees both objects before the next pass, so that Find("New") cannot return
        // the previous one.
        eng.Step();
    }
}

// Acts on another component from its own Update.
struct Meddler : Component {
    std::function<void()> act;
    // The action is cleared after it has run, so it happens in one frame and the later frames are
    // undisturbed.
    void Update() override {
        if (act) act();
        act = nullptr;
    }
};

TEST_F(FrameHooks, AComponentDisabledHiddenOrDestroyedDuringTheWalkIsSkippedAndBackWhenShownAgain) {
    auto& first = GameObject::Create("First").AddComponent<Meddler>();
    auto& disabled = add<AllThree>("Disabled");
    auto& hidden = add<AllThree>("Hidden");
    auto& destroyed = add<AllThree>("Destroyed");
    add<OnlyUpdate>("Steady");
    // A first frame gets all the components started and walked, so the next one changes lists that
    // are already in use.
    eng.Step();
    calls.clear();

    // First was created before the others, so its Update runs ahead of theirs and they must be
    // skipped in the very walk that is under way.
    first.act = [&] {
        disabled.SetEnabled(false);
        hidden.gameObject().SetActive(false);
        Destroy(destroyed.gameObject());
    };
    eng.Step();
    EXPECT_EQ(calls, Calls{"Steady.Update"});

    calls.clear();
    disabled.SetEnabled(true);
    hidden.gameObject().SetActive(true);
    eng.Step();
    // The two that return take their old places ahead of Steady; they are not moved to the end.
    EXPECT_EQ(calls, (Calls{"Disabled.Update", "Hidden.Update", "Steady.Update", "Disabled.FixedUpdate",
                            "Hidden.FixedUpdate", "Disabled.LateUpdate", "Hidden.LateUpdate"}));
}

TEST_F(FrameHooks, StartStillComesBeforeTheFirstFixedUpdateOfAComponentThatOnlyTakesFixedSteps) {
    // Start is not part of the hook mask, so a type that is walked for fixed steps alone must
    // still get it, once and before its first step.
    struct FixedWithStart : OnlyFixed {
        void Start() override { note("Start"); }
    };
    add<FixedWithStart>("F");
    eng.RunFrames(2);
    EXPECT_EQ(calls, (Calls{"F.Start", "F.FixedUpdate", "F.FixedUpdate"}));
}

}  // namespace
