// The saved-state schema's migration steps, one per version.
#include "engine/prefs/pref_schema.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

struct MigrationStep {
    int toVersion;
    const char* sql;
};

// Step N turns a file of version N-1 into version N. Version 0 is a new, empty file.
constexpr MigrationStep kSteps[] = {
    {1,
     "CREATE TABLE IF NOT EXISTS prefs ("
     " key TEXT PRIMARY KEY NOT NULL,"
     " type INTEGER NOT NULL,"
     " value"
     ") WITHOUT ROWID"},
};
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == kPrefSchemaVersion, "one migration step per schema version");

SchemaOutcome Failure(sqlite3* db, int rc, int fileVersion) {
    return {SchemaStatus::Failed, rc, sqlite3_errmsg(db), fileVersion};
}

// The shape the store relies on: preparing its statements fails on a table that lacks a column.
int CheckShape(sqlite3* db) {
    for (const char* sql : {kPrefSelectAllSql, kPrefUpsertSql, kPrefDeleteSql}) {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace

SchemaOutcome PreparePrefSchema(sqlite3* db) {
    // The first read of the file: a file that is not a database fails here.
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc, 0);
    rc = sqlite3_step(read);
    const int fileVersion = rc == SQLITE_ROW ? sqlite3_column_int(read, 0) : 0;
    sqlite3_finalize(read);
    if (rc != SQLITE_ROW) return Failure(db, rc, 0);

    if (fileVersion > kPrefSchemaVersion) return {SchemaStatus::Newer, SQLITE_OK, {}, fileVersion};
    if (fileVersion == kPrefSchemaVersion) return {SchemaStatus::Ready, SQLITE_OK, {}, fileVersion};

    // Every step and the new version in one transaction, checked before it commits, so a foreign
    // file that happens to have a "prefs" table is left exactly as it was.
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const MigrationStep& step : kSteps) {
        if (rc != SQLITE_OK) break;
        if (step.toVersion <= fileVersion) continue;
        rc = sqlite3_exec(db, step.sql, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        // PRAGMA takes no bound parameters; the version is our own constant, never outside input.
        const std::string setVersion = "PRAGMA user_version = " + std::to_string(kPrefSchemaVersion);
        rc = sqlite3_exec(db, setVersion.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = CheckShape(db);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        SchemaOutcome outcome = Failure(db, rc, fileVersion);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return outcome;
    }
    return {SchemaStatus::Ready, SQLITE_OK, {}, fileVersion};
}

PrefRow DecodePrefRow(sqlite3_stmt* row) {
    PrefRow out;
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    if (!keyText) {
        out.status = PrefRowStatus::NoKey;
        return out;
    }
    out.key.assign(keyText, size_t(sqlite3_column_bytes(row, 0)));
    const int valueType = sqlite3_column_type(row, 2);
    out.typeCode = sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;

    bool readable = true;
    if (out.typeCode == int(PrefTypeCode::Int)) {
        const sqlite3_int64 number = sqlite3_column_int64(row, 2);
        readable = valueType == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX;
        out.value = int32_t(number);
    } else if (out.typeCode == int(PrefTypeCode::Float)) {
        readable = valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER || valueType == SQLITE_NULL;
        out.value = valueType == SQLITE_NULL ? NAN : float(sqlite3_column_double(row, 2));
    } else if (out.typeCode == int(PrefTypeCode::String)) {
        readable = valueType == SQLITE_TEXT;
        if (readable) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            out.value = std::string(text ? text : "", size_t(sqlite3_column_bytes(row, 2)));
        }
    } else {
        out.status = PrefRowStatus::UnknownType;
        return out;
    }
    if (!readable) out.status = PrefRowStatus::TypeMismatch;
    return out;
}

}  // namespace engine
