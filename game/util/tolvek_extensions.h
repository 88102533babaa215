// The maker's utility library in one name: TolvekExtensions::SetIntArray, ::SimpleDelay, ...
#pragma once

#include "game/util/file_persistence.h"
#include "game/util/pref_arrays.h"
#include "game/util/text_helpers.h"
#include "game/util/timed_routines.h"

namespace Tolvek::Extensions {

// Each group lives in its own file; this class only gathers them, so callers write
// TolvekExtensions::GetMilliDots(1000) whichever group an operation belongs to.
struct TolvekExtensions : PrefArrays, TimedRoutines, FilePersistence, TextHelpers {};

}  // namespace Tolvek::Extensions
