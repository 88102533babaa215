// The set of event buses, built once at launch from the registry of the game's event types.
#include "game/core/event_bus_util.h"

#include <string>

#include "engine/log.h"
#include "engine/process_state.h"

namespace Tolvek::Events {

void EventBusUtil::Initialize() {
    eventTypes_ = PredefinedAssemblyUtil::GetTypes(Type::Of<IEvent>());
    eventBusTypes_ = InitializeAllBuses();
}

std::vector<EventBusType> EventBusUtil::InitializeAllBuses() {
    std::vector<EventBusType> busTypes;
    for (const Type& eventType : eventTypes_) {
        if (!eventType.makeBus) continue;  // GetTypes lists event types only; kept for safety
        busTypes.push_back(eventType.makeBus());
        engine::Debug::Log("Initialized EventBus<" + eventType.name + ">");
    }
    return busTypes;
}

void EventBusUtil::ClearAllBuses() {
    engine::Debug::Log("Clearing all buses...");
    for (const EventBusType& busType : eventBusTypes_) {
        engine::Debug::Log("Clearing " + busType.eventName + " bindings");
        if (busType.clear) busType.clear();
    }
}

}  // namespace Tolvek::Events

namespace {
// Bindings of one run's components never reach the next engine (its world is gone without their OnDisable).
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.event_buses", [] {
    for (const Tolvek::Events::EventBusType& busType : Tolvek::Events::EventBusUtil::EventBusTypes())
        if (busType.clear) busType.clear();
});
}  // namespace
