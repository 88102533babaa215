// The plug-in holder and the keep-alive component: persistence and the plug-in canvas order.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/core/dont_destroy_on_load.h"
#include "game/core/plugin_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

// Checks how the plug-in holder orders its children on validation, and which objects outlive a
// scene change. The tests build small object trees, switch scenes through the fixture's helper,
// and then look at child names, handles or the whole world. Handles matter here because they turn
// false once their object is destroyed, while a plain reference would dangle.
std::vector<std::string> ChildNames(engine::GameObject& object) {
    std::vector<std::string> names;
    for (engine::GameObject* child : object.transform().children()) names.push_back(child->name);
    return names;
}

// The base's engine starts with an empty build list and leaves none behind.
class PersistentHoldersTest : public testsupport::EngineTest {
protected:
    // Both scenes have an empty set-up, so whatever is found after a switch was made by the test
    // and carried over.
    PersistentHoldersTest() {
        engine::Debug::SetEchoToStderr(false);
        engine::SceneManager::Register("First", 0, [](engine::Scene&) {});
        engine::SceneManager::Register("Second", 1, [](engine::Scene&) {});
    }

    // LoadScene only requests the switch; the step carries it out at the end of its frame. A
    // failed ASSERT here leaves just this helper, and the calling test goes on.
    void LoadAndSwitch(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        eng.Step();
    }
};

// The children are created in the listed order, which is also their sibling order before
// validation.
struct CanvasOrderCase {
    const char* what;
    std::vector<std::string> children;
    std::vector<std::string> expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const CanvasOrderCase& c, std::ostream* os) { *os << "canvas " << c.what; }

class PluginManagerValidation : public PersistentHoldersTest, public ::testing::WithParamInterface<CanvasOrderCase> {};

TEST_P(PluginManagerValidation, PutsThePluginCanvasLastAmongItsSiblings) {
    const CanvasOrderCase& c = GetParam();
    engine::GameObject& holder = engine::GameObject::Create("PluginManager");
    for (const std::string& name : c.children) engine::GameObject::Create(name, &holder.transform());
    // A canvas of the same name deeper down is not the holder's own and stays where it is.
    if (!holder.transform().children().empty())
        engine::GameObject::Create("Canvas_Plugin", &holder.transform().GetChild(0));

    // OnValidate is called by hand after the children exist, since it can only reorder what is
    // already there.
    holder.AddComponent<PluginManager>().OnValidate();
    // Comparing the full list also proves that the other children keep their relative order, and
    // in the "missing" case that the nested canvas is not pulled up.
    EXPECT_EQ(ChildNames(holder), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    CanvasOrder, PluginManagerValidation,
    ::testing::Values(
        CanvasOrderCase{"first of three", {"Canvas_Plugin", "AdsWrapper", "Firebase"}, {"AdsWrapper", "Firebase", "Canvas_Plugin"}},
        CanvasOrderCase{"in the middle", {"AdsWrapper", "Canvas_Plugin", "Firebase"}, {"AdsWrapper", "Firebase", "Canvas_Plugin"}},
        CanvasOrderCase{"already last", {"AdsWrapper", "Canvas_Plugin"}, {"AdsWrapper", "Canvas_Plugin"}},
        CanvasOrderCase{"missing", {"AdsWrapper", "Firebase"}, {"AdsWrapper", "Firebase"}},
        CanvasOrderCase{"no children", {}, {}}));

TEST_F(PersistentHoldersTest, ThePluginHolderAndItsChildrenSurviveASceneChange) {
    LoadAndSwitch("First");
    engine::GameObject& holder = engine::GameObject::Create("PluginManager");
    engine::GameObject& service = engine::GameObject::Create("AdsWrapper", &holder.transform());
    // The handle watches the child, which has no component of its own, so it shows that marking
    // the holder carries its children along.
    engine::Ref<engine::GameObject> serviceHandle(service);
    holder.AddComponent<PluginManager>();

    LoadAndSwitch("Second");
    ASSERT_TRUE(serviceHandle);
    EXPECT_TRUE(holder.scene()->isPersistentSet());
}

TEST_F(PersistentHoldersTest, EveryPluginHolderIsKeptBecauseItRemovesNoDuplicates) {
    LoadAndSwitch("First");
    engine::GameObject::Create("PluginManager").AddComponent<PluginManager>();
    LoadAndSwitch("Second");
    engine::GameObject::Create("PluginManager").AddComponent<PluginManager>();
    LoadAndSwitch("First");

    int holders = 0;
    // Walks the whole world, since kept objects sit in the persistent scene and not in the active
    // one. One holder from each of the two scenes gives 2.
    eng.world().ForEachObject([&](engine::GameObject& object) { holders += object.GetComponent<PluginManager>() ? 1 : 0; });
    EXPECT_EQ(holders, 2);
}

TEST_F(PersistentHoldersTest, KeepAliveMarksItsRootPersistentOnItsFirstFrame) {
    LoadAndSwitch("First");
    engine::GameObject& root = engine::GameObject::Create("Music");
    engine::GameObject& child = engine::GameObject::Create("Source", &root.transform());
    // Only the child carries the component, yet it is the root that must end up persistent.
    child.AddComponent<DontDestroyOnLoad>();
    EXPECT_FALSE(root.scene()->isPersistentSet());  // the start step runs before the first Update

    engine::Ref<engine::GameObject> rootHandle(root);
    // The single step inside does both jobs in the needed order: the start step marks the root,
    // then the end of the frame replaces the scene.
    LoadAndSwitch("Second");
    ASSERT_TRUE(rootHandle);
    EXPECT_TRUE(root.scene()->isPersistentSet());
}

}  // namespace
