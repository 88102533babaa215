// Keep-alive component: its object survives scene changes from its first frame on.
#include "game/core/dont_destroy_on_load.h"

#include "engine/game_object.h"

void DontDestroyOnLoad::Start() { engine::DontDestroyOnLoad(gameObject()); }
