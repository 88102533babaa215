// Ready-made timed routines.
#include "game/util/timed_routines.h"
