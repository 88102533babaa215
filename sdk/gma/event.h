// The SDK's multicast events: handlers are added with += and removed by the id that += returned.
#pragma once

#include "engine/event.h"

namespace sdk::gma {

template <class... Args>
using Event = engine::Event<Args...>;

}  // namespace sdk::gma
