// Ready-made timed routines.
#pragma once
namespace Tolvek::Extensions {
struct TimedRoutines {};
}
