// Shared set-up of the fuzz targets: a quiet log and an in-memory preference store.
#pragma once

#include <cstdlib>
#include <memory>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"

namespace fuzz {

// Installed once per process; every input starts from an empty store.
inline engine::PrefStore& FreshStore() {
    static std::unique_ptr<engine::PrefStore> store;
    static const bool quiet = (engine::Debug::SetEchoToStderr(false), true);
    (void)quiet;
    store = engine::PrefStore::InMemory();
    engine::SetPrefs(store.get());
    return *store;
}

// Stops the run with a crash libFuzzer reports, when a decoder broke its promise.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace fuzz
