// The set of event buses, built once at launch from the registry of the game's event types.
#pragma once

#include <vector>

#include "game/core/event_bus.h"
#include "game/core/predefined_assembly_util.h"

namespace Tolvek::Events {

class EventBusUtil {
public:
    EventBusUtil() = delete;

    // Every event type found at launch, and the bus made for each, in the same order.
    static const std::vector<Type>& EventTypes() { return eventTypes_; }
    static const std::vector<EventBusType>& EventBusTypes() { return eventBusTypes_; }

    // Finds the event types and makes their buses, logging one line per bus. The application calls
    // it once, after its code is loaded and before the first scene loads.
    static void Initialize();
    // Empties every bus. Nothing in the game calls it; a host that restarts play without
    // restarting the application may.
    static void ClearAllBuses();

private:
    static std::vector<EventBusType> InitializeAllBuses();

    static inline std::vector<Type> eventTypes_;
    static inline std::vector<EventBusType> eventBusTypes_;
};

}  // namespace Tolvek::Events
