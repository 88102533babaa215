// The operation registry that play scripts call through.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/operations.h"

using namespace engine;

namespace {
// Registers a handler under a name and calls it by that name with string arguments. A registration
// also carries an owner handle and an argument count, and Call returns an empty string on success
// or a message on failure. The registry is static, so each test clears it first. The level starts
// at -1, which makes a handler that ran visible.
struct Controller : Component {
    int level = -1;
};
}  // namespace

TEST(Operations, ACallReachesTheLiveOwnerWithItsArguments) {
    Engine eng;
    Operations::Clear();
    auto& c = GameObject::Create("C").AddComponent<Controller>();
    Ref<Controller> ref = &c;
    Operations::Register("LevelsManager.PlayLevel", ref, 1, [ref](const OperationArgs& a) { ref->level = Operations::Int(a, 0); });
    EXPECT_EQ(Operations::Call("LevelsManager.PlayLevel", {"3"}), "");
    EXPECT_EQ(c.level, 3);
}

TEST(Operations, ErrorsNameWhatWasWrong) {
    Engine eng;
    Operations::Clear();
    auto& go = GameObject::Create("C");
    Ref<Controller> ref = &go.AddComponent<Controller>();
    Operations::Register("X.Play", ref, 1, [ref](const OperationArgs& a) { ref->level = Operations::Int(a, 0); });
    EXPECT_NE(Operations::Call("X.Nope", {}).find("unknown operation"), std::string::npos);
    EXPECT_NE(Operations::Call("X.Play", {}).find("expects 1 argument"), std::string::npos);
    EXPECT_NE(Operations::Call("X.Play", {"three"}).find("must be an integer"), std::string::npos);
    // The object is only marked as destroyed, with no Step() after it, yet the next call must
    // already refuse.
    Destroy(go);
    EXPECT_NE(Operations::Call("X.Play", {"1"}).find("gone"), std::string::npos);
    // An operation whose owner is gone drops out of the listing too, without being unregistered.
    EXPECT_TRUE(Operations::Names().empty());
}
