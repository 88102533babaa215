// The four events of the ad layer; they carry no fields.
#pragma once

#include "game/core/event_bus.h"

namespace Tolvek::Advertisement {

// A left-sided ad screen opened.
struct OnEnterLeftSidedAd : Tolvek::Events::IEvent {
    static constexpr const char* TypeName = "OnEnterLeftSidedAd";
};

// A left-sided ad screen closed.
struct OnExitLeftSidedAd : Tolvek::Events::IEvent {
    static constexpr const char* TypeName = "OnExitLeftSidedAd";
};

// Stop the in-level commercial countdown; the placement layer listens.
struct OnStopRuntimeCommercial : Tolvek::Events::IEvent {
    static constexpr const char* TypeName = "OnStopRuntimeCommercial";
};

// Start the in-level commercial countdown.
struct OnStartRuntimeCommercial : Tolvek::Events::IEvent {
    static constexpr const char* TypeName = "OnStartRuntimeCommercial";
};

}  // namespace Tolvek::Advertisement
