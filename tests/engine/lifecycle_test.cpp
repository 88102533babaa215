// Object lifecycle and absence: the order of hooks and handles that test absent at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Pins down the order in which hooks fire and the moment at which handles turn absent. Recorder
// appends the name of each hook it overrides to a vector owned by the test, so an ordering claim
// becomes a plain vector comparison. Activator writes to the same vector, which places its own
// entry among the hooks it triggers. A test builds an Engine first, then its objects, and moves
// time on with Step(), one frame per call. Checks made before a Step() therefore show what happens
// synchronously, and checks after it show what waits for the frame.
struct Recorder : Component {
    std::vector<std::string>* out = nullptr;
    explicit Recorder(std::vector<std::string>* o) : out(o) {}
    void Awake() override { out->push_back("Awake"); }
    void OnEnable() override { out->push_back("OnEnable"); }
    void Start() override { out->push_back("Start"); }
    void Update() override { out->push_back("Update"); }
    void LateUpdate() override { out->push_back("LateUpdate"); }
    void OnDisable() override { out->push_back("OnDisable"); }
    void OnDestroy() override { out->push_back("OnDestroy"); }
};

// Turns on its target from inside Update, once. Both target and out must be set before the first
// Step(), since Update uses them without a null check.
struct Activator : Component {
    Ref<GameObject> target;
    bool done = false;
    std::vector<std::string>* out = nullptr;
    void Update() override {
        if (done) return;
        // Without this flag the second frame would append another "activated" and spoil the later
        // comparison.
        done = true;
        target->SetActive(true);
        // Appended after SetActive, so whatever the activation runs synchronously stands before
        // this entry.
        out->push_back("activated");
    }
};

}  // namespace

TEST(Lifecycle, AwakeAndOnEnableRunInsideAddComponentAndStartBeforeTheFirstUpdate) {
    Engine eng;
    std::vector<std::string> calls;
    auto& go = GameObject::Create("A");
    go.AddComponent<Recorder>(&calls);
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable"}));
    eng.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST(Lifecycle, AComponentOnAnInactiveObjectWakesOnItsFirstActivation) {
    Engine eng;
    std::vector<std::string> calls;
    auto& go = GameObject::Create("A");
    // Must come before AddComponent: on an active object Awake would already run there.
    go.SetActive(false);
    go.AddComponent<Recorder>(&calls);
    eng.Step();
    EXPECT_TRUE(calls.empty());
    // No Step() follows, so Awake and OnEnable have to run inside SetActive itself.
    go.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST(Lifecycle, StartRunsAfterTheActivatingStepBeforeTheFirstFrameOfTheComponent) {
    Engine eng;
    std::vector<std::string> calls;
    auto& panel = GameObject::Create("Panel");
    panel.SetActive(false);
    panel.AddComponent<Recorder>(&calls);
    auto& caller = GameObject::Create("Caller");
    auto& activator = caller.AddComponent<Activator>();
    activator.target = &panel;
    activator.out = &calls;
    eng.Step();  // the caller activates the panel during its Update
    // "activated" comes last, which shows that both hooks ran inside SetActive. Update and
    // LateUpdate are missing although the frame was still running.
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable", "activated"})) << "no frame before its Start";
    calls.clear();
    eng.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"Start", "Update", "LateUpdate"}));
}

TEST(Lifecycle, ADestroyedObjectTestsAbsentAtOnceAndIsFreedAtTheEndOfTheFrame) {
    Engine eng;
    std::vector<std::string> calls;
    auto& go = GameObject::Create("Doomed");
    // The child has no components and is never destroyed by name; it goes only because its parent
    // does.
    auto& child = GameObject::Create("Child", &go.transform());
    auto& rec = go.AddComponent<Recorder>(&calls);
    Ref<GameObject> object = &go;
    Ref<GameObject> childRef = &child;
    Ref<Recorder> component = &rec;
    eng.Step();
    // Drops the entries of the first frame, so what follows holds destruction hooks alone.
    calls.clear();
    Destroy(go);
    EXPECT_FALSE(object);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(component);
    EXPECT_TRUE(object == nullptr);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
    // Using an absent handle throws instead of touching the dying object.
    EXPECT_THROW(object->SetActive(false), MissingReference);
    EXPECT_TRUE(calls.empty()) << "hooks run at the end of the frame";
    eng.Step();
    // No Update stands before OnDisable: the destroyed object gets no further frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnDisable", "OnDestroy"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesTheSubtree) {
    Engine eng;
    std::vector<std::string> calls;
    auto& parent = GameObject::Create("Parent");
    auto& child = GameObject::Create("Child", &parent.transform());
    child.AddComponent<Recorder>(&calls);
    // AddComponent has already logged Awake and OnEnable.
    calls.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched; only the state combined with its parents changes.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"OnDisable"}));
}

TEST(Lifecycle, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    Engine eng;
    LogCapture log;
    std::vector<std::string> calls;
    GameObject::Create("Bad").AddComponent<Thrower>();
    GameObject::Create("Good").AddComponent<Recorder>(&calls);
    eng.Step();
    EXPECT_TRUE(log.contains("boom"));
    // Searches for the one entry instead of comparing the list, because only reaching Update
    // matters here.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Update"), calls.end());
}

TEST(Lifecycle, ButtonsTakeClicksOnlyThroughAnActiveEventSystem) {
    Engine eng;
    int clicks = 0;
    auto& events = GameObject::Create("EventSystem");
    events.AddComponent<EventSystem>();
    auto& button = GameObject::Create("Play").AddComponent<Button>();
    button.onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(button.Click());
    events.SetActive(false);
    EXPECT_FALSE(button.Click());
    events.SetActive(true);
    // The event system is active again, so this refusal comes from the button's own flag.
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(clicks, 1);
}

TEST(Lifecycle, ImageFillIsClampedToTheUnitRange) {
    Engine eng;
    auto& image = GameObject::Create("Bar").AddComponent<Image>();
    image.SetFillAmount(1.7f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    image.SetFillAmount(-0.2f);
    EXPECT_EQ(image.fillAmount(), 0.0f);
}
