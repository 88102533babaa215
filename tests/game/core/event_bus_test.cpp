// The event bus: callback lists, bindings, raise rules, the bus registry and its log lines.
#include "game/core/event_bus.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/core/ad_events.h"
#include "game/core/event_bus_util.h"
#include "game/core/predefined_assembly_util.h"

namespace {

using namespace Tolvek::Events;
using Tolvek::Advertisement::OnStopRuntimeCommercial;

// Tests the event bus from its smallest part up: callback lists first, then bindings that pair two
// such lists, then raising on a bus, and last the registry that finds event types and clears their
// buses. Handlers write labels into the shared gCalls, and the order found there shows who was
// called and when. Buses are global per event type, so whatever a test registers would reach the
// next one; the fixture therefore remembers its bindings and deregisters them. Ping is a private
// event that the registry's own list does not hold.
struct Ping : IEvent {
    static constexpr const char* TypeName = "Ping";
    int value = 0;
};

// Has a type name like an event but does not derive from IEvent, so the module scan has a type to
// leave out.
struct NotAnEvent {
    static constexpr const char* TypeName = "NotAnEvent";
};

// Calls in the order they happened, shared by the handlers of one test.
std::vector<std::string> gCalls;
// Plain functions, because two callbacks made from the same function compare equal, which lambdas
// do not offer.
void RecordStatic() { gCalls.push_back("static"); }
void RecordOtherStatic() { gCalls.push_back("other"); }

using PingBinding = std::shared_ptr<IEventBinding<Ping>>;

class EventBusTest : public ::testing::Test {
protected:
    EventBusTest() {
        engine::Debug::SetEchoToStderr(false);
        gCalls.clear();
    }
    // The bus is global; every binding a test made leaves it again.
    ~EventBusTest() override {
        // Deregistering a binding that is not on the bus does nothing, so this may also be given
        // those a test never registered or has already removed.
        for (const PingBinding& b : made_) EventBus<Ping>::Deregister(b);
    }

    // Makes a no-argument binding that records its label, and keeps it for the clean-up;
    // registering it is left to the test, since the order of registration is often the point.
    PingBinding Make(const std::string& label) {
        auto binding = std::make_shared<EventBinding<Ping>>(Callback<void()>([label] { gCalls.push_back(label); }));
        made_.push_back(binding);
        return binding;
    }
    // The same for a test that needs its own handler, such as one that changes the bus during a
    // raise.
    template <class F>
    PingBinding MakeWith(F callback) {
        auto binding = std::make_shared<EventBinding<Ping>>(Callback<void()>(std::move(callback)));
        made_.push_back(binding);
        return binding;
    }

    std::vector<PingBinding> made_;
};

// --- Callback lists ---

TEST(EventCallbackList, RemovesTheLastEqualEntryAndKeepsTheOrderOfTheRest) {
    Callback<void()> a([] { gCalls.push_back("a"); });
    Callback<void()> b([] { gCalls.push_back("b"); });
    CallbackList<void()> list;
    list.Add(a);
    list.Add(b);
    list.Add(a);
    list.Add(b);

    // With a, b, a, b the entry at index 2 goes and a, b, b remains; removing the first equal
    // entry would have left b, a, b.
    EXPECT_TRUE(list.Remove(a));
    gCalls.clear();
    list.Invoke();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(EventCallbackList, FunctionsCompareByFunctionAndLambdasByTheCallbackTheyWereAddedAs) {
    EXPECT_EQ(Callback<void()>(&RecordStatic), Callback<void()>(&RecordStatic));
    EXPECT_NE(Callback<void()>(&RecordStatic), Callback<void()>(&RecordOtherStatic));

    auto body = [] {};
    Callback<void()> first(body);
    // A copy keeps the identity of its source, so this handle can later remove what was added
    // through the first.
    Callback<void()> copyOfFirst = first;
    EXPECT_EQ(first, copyOfFirst);
    EXPECT_NE(first, Callback<void()>(body));  // same code, a different listener

    CallbackList<void()> list;
    list.Add(&RecordStatic);
    list.Add(first);
    // A new wrapper around the same lambda is a different listener, so nothing matches and the
    // list stays at two entries.
    EXPECT_FALSE(list.Remove(Callback<void()>(body)));
    EXPECT_TRUE(list.Remove(&RecordStatic));  // no handle needed for a plain function
    EXPECT_EQ(list.size(), 1u);
}

TEST(EventCallbackList, AnEmptyCallbackIsNeverAddedAndAnEmptiedListIsSkipped) {
    CallbackList<void()> list;
    // The empty callback is dropped on adding; if it were stored, Invoke would have to guard each
    // call.
    list.Add(Callback<void()>());
    EXPECT_TRUE(list.empty());

    list.Add(&RecordStatic);
    list.Remove(&RecordStatic);
    gCalls.clear();
    list.Invoke();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(gCalls.empty());
}

TEST(EventCallbackList, AnEntryAddedWhileTheListRunsIsCalledFromTheNextInvocation) {
    CallbackList<void()> list;
    // The entry adds to the list it is being called from, so Invoke must not walk into entries
    // that arrive during the walk.
    list.Add([&list] { list.Add(&RecordStatic); });
    gCalls.clear();
    list.Invoke();
    EXPECT_TRUE(gCalls.empty());
    // The second run calls the adder and the entry from the first run, which gives one "static";
    // the adder's new entry again waits for the next run.
    list.Invoke();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"static"}));
}

// --- Bindings ---

TEST(EventBindingConstruction, ANoArgumentBindingStartsWithTheSharedDoNothingEventCallback) {
    // The braces matter: with round brackets the line would be read as the declaration of a
    // function with a parameter named RecordStatic.
    EventBinding<Ping> binding{Callback<void()>(&RecordStatic)};
    ASSERT_EQ(binding.onEvent.size(), 1u);
    // The list of the other kind holds a shared placeholder and is not empty, which callers that
    // count entries have to allow for.
    EXPECT_EQ(binding.onEvent.entries()[0], EventBinding<Ping>::DoNothingOnEvent());
    ASSERT_EQ(binding.onEventNoArgs.size(), 1u);
    EXPECT_EQ(binding.onEventNoArgs.entries()[0], Callback<void()>(&RecordStatic));
}

TEST(EventBindingConstruction, AnEventBindingStartsWithTheSharedDoNothingNoArgumentCallback) {
    EventBinding<Ping> binding([](const Ping&) {});
    ASSERT_EQ(binding.onEventNoArgs.size(), 1u);
    EXPECT_EQ(binding.onEventNoArgs.entries()[0], EventBinding<Ping>::DoNothingNoArgs());
    // One shared do-nothing per kind and per event type.
    EventBinding<Ping> other([](const Ping&) {});
    // Both bindings return the same placeholder, so it can be recognised and removed without a
    // handle to the binding that first got it.
    EXPECT_EQ(other.onEventNoArgs.entries()[0], binding.onEventNoArgs.entries()[0]);
}

TEST(EventBindingConstruction, AddAndRemoveReachTheListOfTheCallbacksKind) {
    EventBinding<Ping> binding{Callback<void()>(&RecordStatic)};
    Callback<void(const Ping&)> onPing([](const Ping& p) { gCalls.push_back("ping " + std::to_string(p.value)); });
    binding.Add(onPing);
    binding.Add(&RecordOtherStatic);
    // Two entries each: the event list has the placeholder and onPing, the other list the
    // constructor's function and the one added here.
    EXPECT_EQ(binding.onEvent.size(), 2u);
    EXPECT_EQ(binding.onEventNoArgs.size(), 2u);

    binding.Remove(onPing);
    binding.Remove(&RecordStatic);
    // The placeholder is an ordinary entry and can be removed like one; that leaves the event list
    // truly empty.
    binding.Remove(EventBinding<Ping>::DoNothingOnEvent());
    EXPECT_TRUE(binding.onEvent.empty());
    ASSERT_EQ(binding.onEventNoArgs.size(), 1u);
    EXPECT_EQ(binding.onEventNoArgs.entries()[0], Callback<void()>(&RecordOtherStatic));
}

// --- Raise ---

TEST_F(EventBusTest, ABindingGetsTheEventValueThenItsNoArgumentCallbacks) {
    auto binding = std::make_shared<EventBinding<Ping>>([](const Ping& p) { gCalls.push_back("ping " + std::to_string(p.value)); });
    binding->Add(&RecordStatic);
    // Built by hand and not through Make, so it must be added here for the clean-up to find it.
    made_.push_back(binding);
    EventBus<Ping>::Register(binding);

    Ping ping;
    ping.value = 7;
    EventBus<Ping>::Raise(ping);
    // The order is fixed within one binding: first the list that takes the event, then the one
    // without arguments, whichever was added later.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ping 7", "static"}));
}

TEST_F(EventBusTest, ANoArgumentBindingIsCalledOncePerRaise) {
    EventBus<Ping>::Register(Make("listener"));
    EventBus<Ping>::Raise(Ping{});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"listener"}));
}

TEST_F(EventBusTest, ABindingRegisteredTwiceIsCalledOnce) {
    PingBinding binding = Make("listener");
    EventBus<Ping>::Register(binding);
    // The second registration of the same binding changes nothing; the bus keeps a binding once,
    // so one Deregister is enough.
    EventBus<Ping>::Register(binding);
    EventBus<Ping>::Raise(Ping{});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"listener"}));

    // One Deregister takes it out completely.
    EventBus<Ping>::Deregister(binding);
    EventBus<Ping>::Raise(Ping{});
    // The size stays at the one call from before, as the second raise found no binding.
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(EventBusTest, BindingsAreCalledInTheOrderTheyWereRegistered) {
    EventBus<Ping>::Register(Make("first"));
    EventBus<Ping>::Register(Make("second"));
    EventBus<Ping>::Register(Make("third"));
    EventBus<Ping>::Raise(Ping{});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(EventBusTest, ABindingDeregisteredEarlierInTheSameRaiseIsSkipped) {
    // Captured by reference while still empty, since the handler that removes it must be
    // registered ahead of it to run earlier in the raise.
    PingBinding second;
    EventBus<Ping>::Register(MakeWith([&second] {
        gCalls.push_back("first");
        EventBus<Ping>::Deregister(second);
    }));
    second = Make("second");
    EventBus<Ping>::Register(second);
    EventBus<Ping>::Register(Make("third"));

    EventBus<Ping>::Raise(Ping{});
    // The raise asks again before each call whether a binding is still registered; going by a list
    // taken at the start alone would have called "second".
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "third"}));
}

TEST_F(EventBusTest, ABindingRegisteredDuringARaiseIsFirstCalledOnTheNextRaise) {
    // Made but not registered; the handler below does that in the middle of the raise.
    PingBinding late = Make("late");
    EventBus<Ping>::Register(MakeWith([&late] {
        gCalls.push_back("registrar");
        EventBus<Ping>::Register(late);
    }));

    EventBus<Ping>::Raise(Ping{});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"registrar"}));
    EventBus<Ping>::Raise(Ping{});
    // In the second raise the handler registers "late" again, which has no effect, so it is called
    // once.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"registrar", "registrar", "late"}));
}

TEST_F(EventBusTest, AListenerMayDeregisterAndDropItsOwnBindingWhileItIsCalled) {
    // The listener's only handle goes away inside its own callback; the raise must not touch
    // freed memory and must go on to the next binding.
    auto self = std::make_shared<PingBinding>();
    *self = std::make_shared<EventBinding<Ping>>(Callback<void()>([self] {
        gCalls.push_back("leaving");
        // Takes the bus's hold on the binding away while its callback is still running, so the
        // raise needs a hold of its own until the call returns.
        EventBus<Ping>::Deregister(*self);
        // The holder, the binding and its callback own each other in a ring; emptying the holder
        // breaks it and lets all three be freed.
        self->reset();
    }));
    EventBus<Ping>::Register(*self);
    EventBus<Ping>::Register(Make("staying"));

    EventBus<Ping>::Raise(Ping{});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"leaving", "staying"}));
}

TEST_F(EventBusTest, DeregisteringAnUnknownOrEmptyBindingAndRaisingAnEmptyBusDoNothing) {
    EventBus<Ping>::Raise(Ping{});
    // The same call that the fixture's clean-up makes for bindings that never got onto the bus.
    EventBus<Ping>::Deregister(Make("never registered"));
    EventBus<Ping>::Deregister(nullptr);
    // An empty binding must not be stored; the raise on the next line would otherwise try to call
    // through it.
    EventBus<Ping>::Register(nullptr);
    EventBus<Ping>::Raise(Ping{});
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(EventBusTest, AThrowingCallbackEndsTheRaiseAndReachesTheCaller) {
    EventBus<Ping>::Register(Make("before"));
    EventBus<Ping>::Register(MakeWith([] { throw std::runtime_error("listener failed"); }));
    EventBus<Ping>::Register(Make("after"));

    EXPECT_THROW(EventBus<Ping>::Raise(Ping{}), std::runtime_error);
    // "before" had run when the exception left the raise, and "after" was never reached: the bus
    // neither catches nor goes on.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"before"}));
}

// --- Registry and the set of buses ---

std::vector<std::string> Names(const std::vector<Type>& types) {
    // Compares types by name, so that a failed check prints readable words and the expected lists
    // can be written as text.
    std::vector<std::string> names;
    for (const Type& t : types) names.push_back(t.name);
    return names;
}

// Takes the text alone and leaves out the level; first lets a caller skip lines that were logged
// earlier.
std::vector<std::string> LinesFrom(const engine::LogCapture& log, size_t first = 0) {
    std::vector<std::string> lines;
    for (size_t i = first; i < log.lines().size(); ++i) lines.push_back(log.lines()[i].text);
    return lines;
}

TEST(EventBusUtilSetUp, InitializeFindsTheFourAdEventsInOrderAndLogsOneLinePerBus) {
    engine::Debug::SetEchoToStderr(false);
    // The capture must exist before Initialize, as the lines are logged during that call.
    engine::LogCapture log;
    EventBusUtil::Initialize();

    EXPECT_EQ(Names(EventBusUtil::EventTypes()),
              (std::vector<std::string>{"OnEnterLeftSidedAd", "OnExitLeftSidedAd", "OnStopRuntimeCommercial", "OnStartRuntimeCommercial"}));
    // One bus per event type, in step with the four names checked above.
    ASSERT_EQ(EventBusUtil::EventBusTypes().size(), 4u);
    EXPECT_EQ(LinesFrom(log), (std::vector<std::string>{
                                  "Initialized EventBus<OnEnterLeftSidedAd>",
                                  "Initialized EventBus<OnExitLeftSidedAd>",
                                  "Initialized EventBus<OnStopRuntimeCommercial>",
                                  "Initialized EventBus<OnStartRuntimeCommercial>",
                              }));
}

TEST(EventBusUtilSetUp, ClearAllBusesLogsEachBusAndEmptiesIt) {
    engine::Debug::SetEchoToStderr(false);
    EventBusUtil::Initialize();
    int stops = 0;
    auto binding = std::make_shared<EventBinding<OnStopRuntimeCommercial>>(Callback<void()>([&stops] { ++stops; }));
    // Registered after Initialize and never deregistered by hand: the clearing itself is what has
    // to remove it.
    EventBus<OnStopRuntimeCommercial>::Register(binding);

    // Opened after Initialize, so its four lines do not come before those expected from the
    // clearing.
    engine::LogCapture log;
    EventBusUtil::ClearAllBuses();
    EXPECT_EQ(LinesFrom(log), (std::vector<std::string>{
                                  "Clearing all buses...",
                                  "Clearing OnEnterLeftSidedAd bindings",
                                  "Clearing OnExitLeftSidedAd bindings",
                                  "Clearing OnStopRuntimeCommercial bindings",
                                  "Clearing OnStartRuntimeCommercial bindings",
                              }));
    // The log lines alone would not prove that the bindings are gone; the raise does, with the
    // counter still at zero.
    EventBus<OnStopRuntimeCommercial>::Raise(OnStopRuntimeCommercial{});
    EXPECT_EQ(stops, 0);
}

// A made-up set of modules and the event names the scan should return for it, in order.
struct ModuleScanCase {
    const char* what;
    std::vector<CodeModule> modules;
    std::vector<std::string> expected;
};
// Gives the failure message the sentence of the case instead of a dump of its vectors.
void PrintTo(const ModuleScanCase& c, std::ostream* os) { *os << c.what; }

class ModuleScan : public ::testing::TestWithParam<ModuleScanCase> {};

TEST_P(ModuleScan, ListsTheEventTypesOfTheTwoGameModulesOnly) {
    const ModuleScanCase& c = GetParam();
    // The modules are passed in, so the result rests on the case alone and not on what the test
    // program itself contains.
    EXPECT_EQ(Names(PredefinedAssemblyUtil::GetTypes(Type::Of<IEvent>(), c.modules)), c.expected) << c.what;
}

// The marker type itself; the scan must leave it out although it is the very type being searched
// for.
const Type kIEvent = Type::Of<IEvent>();
const Type kPing = Type::Of<Ping>();
const Type kStop = Type::Of<OnStopRuntimeCommercial>();
const Type kPlain = Type::Of<NotAnEvent>();

// A module whose types are nullopt could not be read, which differs from one with an empty list,
// yet neither stops the scan. A name with a trailing blank counts as unknown, so names have to
// match whole. In the order case the plug-in module is listed first and its event still comes
// second, which shows that the result follows the scan's own order.
INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleScan,
    ::testing::Values(
        ModuleScanCase{"the marker and plain types are left out",
                       {{PredefinedAssemblyUtil::GameModuleName, std::vector<Type>{kIEvent, kPlain, kPing}}},
                       {"Ping"}},
        ModuleScanCase{"the main module comes before the plug-in module whatever the load order",
                       {{PredefinedAssemblyUtil::GameModuleFirstPassName, std::vector<Type>{kStop}},
                        {PredefinedAssemblyUtil::GameModuleName, std::vector<Type>{kPing}}},
                       {"Ping", "OnStopRuntimeCommercial"}},
        ModuleScanCase{"authoring-tool and unknown modules are not scanned",
                       {{PredefinedAssemblyUtil::GameModuleEditorName, std::vector<Type>{kPing}},
                        {PredefinedAssemblyUtil::GameModuleEditorFirstPassName, std::vector<Type>{kPing}},
                        {"Assembly-CSharp ", std::vector<Type>{kPing}},
                        {"mudroad_engine", std::vector<Type>{kStop}}},
                       {}},
        ModuleScanCase{"an unreadable module contributes nothing",
                       {{PredefinedAssemblyUtil::GameModuleName, std::nullopt},
                        {PredefinedAssemblyUtil::GameModuleFirstPassName, std::vector<Type>{kStop}}},
                       {"OnStopRuntimeCommercial"}},
        ModuleScanCase{"no modules", {}, {}}));

}  // namespace
