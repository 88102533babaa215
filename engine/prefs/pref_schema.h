// The saved-state database's schema: its version, the type codes of its rows and the migration steps.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Bump this and add a step in pref_schema.cpp when the table changes; PRAGMA user_version holds
// the version a file was last migrated to.
inline constexpr int kPrefSchemaVersion = 1;

// Stored in the `type` column so a reader can tell an int from a float or a string, and can skip
// rows written by something else.
enum class PrefTypeCode : int {
    Int = 1,     // value: INTEGER in int32 range
    Float = 2,   // value: REAL (NULL stands for NaN, which SQLite cannot store as a REAL)
    String = 3,  // value: TEXT (UTF-8, may hold NUL bytes)
};

enum class SchemaStatus {
    Ready,    // the table exists at kPrefSchemaVersion
    Newer,    // the file comes from a newer build; left untouched
    Failed,   // SQLite refused a step; see `rc` and `message`
};

struct SchemaOutcome {
    SchemaStatus status = SchemaStatus::Ready;
    int rc = 0;          // SQLite result code of the failed step
    std::string message;
    int fileVersion = 0; // user_version found in the file before migrating
};

// Reads the file's schema version and, when it is older, runs every migration step above it and
// sets the new user_version, all in one transaction that commits only when the table has the
// shape the store's statements need.
SchemaOutcome PreparePrefSchema(sqlite3* db);

// The statements the store prepares once and reuses. Keys and values are always bound.
inline constexpr const char* kPrefSelectAllSql = "SELECT key, type, value FROM prefs";
inline constexpr const char* kPrefUpsertSql = "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";
inline constexpr const char* kPrefDeleteSql = "DELETE FROM prefs WHERE key = ?1";

// What a row of kPrefSelectAllSql's shape (key, type, value) holds, read the one way the store
// and the salvage of a damaged file both use.
enum class PrefRowStatus {
    Ok,
    NoKey,          // the key is NULL
    UnknownType,    // the type code is none of PrefTypeCode
    TypeMismatch,   // the value does not match its type code
};
using PrefRowValue = std::variant<int32_t, float, std::string>;
struct PrefRow {
    PrefRowStatus status = PrefRowStatus::Ok;
    std::string key;
    PrefRowValue value;
    int64_t typeCode = -1;  // -1 when the type column is not an integer
};
PrefRow DecodePrefRow(sqlite3_stmt* row);

}  // namespace engine
