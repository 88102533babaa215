// Salvage of a damaged saved-state file: every entry that can still be read, read around the damage.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/pref_schema.h"

namespace engine {

struct PrefSalvage {
    std::vector<PrefRow> rows;  // readable entries (status Ok), in key order, each key once
    int damagedRegions = 0;     // stretches of the table that could not be read (their entries are lost)
    int unreadableRows = 0;     // rows that were read but hold no usable entry
};

// Reads every entry of `file`'s prefs table that SQLite can still return, opening the file read
// only (it is never changed). A scan in key order stops where SQLite reports a damaged page
// (SQLITE_CORRUPT ends a statement); the salvage then seeks again to the first key of every page
// that still looks like a page of the table and scans on from each, so every readable page is
// read once. A file whose table cannot be read at all gives no rows.
PrefSalvage SalvagePrefs(const std::filesystem::path& file);

}  // namespace engine
