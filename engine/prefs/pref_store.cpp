// The saved-state store: entries in memory, persisted to prefs.sqlite3 (WAL) one transaction per frame.
#include "engine/prefs/pref_store.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/log.h"
#include "engine/prefs/pref_salvage.h"
#include "engine/prefs/pref_schema.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";
// Another process holding the file (a second copy of the game) gets this long before a commit
// gives up for the frame, in milliseconds; the frame loop must not stall longer.
constexpr int kBusyTimeoutMs = 100;
// After the disk refused a commit, commitPending() waits this many calls (about a second at
// 60 frames per second) before it tries again, so a full disk does not cost a failed
// transaction every frame. flush() always tries.
constexpr int kRetryIntervalCommits = 60;
// Keys read back from a damaged file can be any bytes and any length; log lines stay one line.
constexpr size_t kMaxLoggedKeyLength = 120;

// Hashes std::string and std::string_view alike, so lookups by string_view do not allocate.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

struct Entry {
    PrefValue value;
    bool wrongTypeWarned = false;  // a reader of another type was told once; reset by every write
};

using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

const char* TypeName(const PrefValue& value) {
    switch (value.index()) {
        case 0: return "an int";
        case 1: return "a float";
        default: return "a string";
    }
}

// The key as it may appear in one log line: control bytes escaped, very long keys cut.
std::string Printable(std::string_view key) {
    std::string out;
    for (unsigned char c : key.substr(0, kMaxLoggedKeyLength)) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    if (key.size() > kMaxLoggedKeyLength) out += "...";
    return out;
}

std::string Quoted(const fs::path& path) {
    std::string quoted(1, '"');
    quoted += path.string();
    quoted += '"';
    return quoted;
}

bool SameValue(const PrefValue& a, int32_t b) {
    const auto* v = std::get_if<int32_t>(&a);
    return v && *v == b;
}
// Compared by bits so -0.0 replaces 0.0 and NaN always counts as a change.
bool SameValue(const PrefValue& a, float b) {
    const auto* v = std::get_if<float>(&a);
    return v && std::bit_cast<uint32_t>(*v) == std::bit_cast<uint32_t>(b);
}
bool SameValue(const PrefValue& a, std::string_view b) {
    const auto* v = std::get_if<std::string>(&a);
    return v && *v == b;
}

PrefStore* g_installed = nullptr;

}  // namespace

struct PrefStore::Impl {
    // Where an open attempt stopped; decides between "corrupt, move aside" and "cannot use".
    enum class Stage { Open, Schema, Load, Journal };
    struct Attempt {
        bool ok = true;
        Stage stage = Stage::Open;
        int rc = SQLITE_OK;
        std::string message;
        bool newerSchema = false;
        int fileVersion = 0;
    };

    EntryMap entries;
    KeySet dirty;  // keys written or deleted since the last successful commit; empty when in memory

    fs::path file;
    sqlite3* db = nullptr;  // null: the store lives in memory only
    Statement upsert;
    Statement remove;
    Statement begin;
    Statement commit;
    Statement rollback;

    bool refusalLogged = false;  // the disk refused a commit and said so; quiet until one succeeds
    int retryCountdown = 0;
    bool unsynced = false;  // commits since the last flush, still only in the OS cache

    ~Impl() { shutdown(); }

    // --- opening ---------------------------------------------------------------------------

    void open(const fs::path& folder) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
        if (ec) {
            reportUnusableFolder(folder, ec.message());
            return;
        }
        file = folder / kFileName;
        const bool existed = fs::exists(file, ec);

        Attempt attempt = tryOpen();
        if (attempt.ok) return;
        close();

        if (attempt.newerSchema) {
            Debug::LogError("Saved state file " + Quoted(file) + " was written by a newer build (schema " +
                            std::to_string(attempt.fileVersion) + ", this build reads up to " +
                            std::to_string(kPrefSchemaVersion) +
                            "); it is left untouched and saved state lives in memory only for this run");
            return;
        }
        if (!isCorrupt(attempt)) {
            if (!existed && (attempt.rc & 0xff) == SQLITE_CANTOPEN) {
                reportUnusableFolder(folder, attempt.message);
            } else {
                Debug::LogError("Saved state file " + Quoted(file) + " cannot be used (" + attempt.message +
                                "); saved state lives in memory only for this run");
            }
            return;
        }

        // What can still be read is copied, row by row, before the file is moved aside; rows the
        // failed load read are not trusted and are read again here.
        entries.clear();
        PrefSalvage salvage = SalvagePrefs(file);
        std::string movedTo;
        if (!moveAside(movedTo)) {
            adopt(salvage);
            Debug::LogError("Saved state file " + Quoted(file) + " cannot be read (" + attempt.message +
                            ") nor moved aside; " + salvageNote(salvage) + "saved state lives in memory only for this run");
            return;
        }
        Attempt fresh = tryOpen();
        if (!fresh.ok) close();
        adopt(salvage);
        if (salvage.rows.empty()) {
            Debug::LogError("Saved state file " + Quoted(file) + " cannot be read (" + attempt.message +
                            "); moved it aside to " + Quoted(movedTo) + " and starting from an empty store");
        } else {
            Debug::LogError("Saved state file " + Quoted(file) + " cannot be read (" + attempt.message +
                            "); moved it aside to " + Quoted(movedTo) + " and " + salvageNote(salvage) +
                            "starting a fresh store with them");
        }
        if (!fresh.ok) {
            Debug::LogError("Saved state file " + Quoted(file) + " cannot be created (" + fresh.message +
                            "); saved state lives in memory only for this run");
        } else if (!salvage.rows.empty()) {
            commitDirty();  // the saved entries reach the fresh file at once
        }
    }

    // Takes the salvaged rows as the store's entries, dirty so they reach the fresh file.
    void adopt(PrefSalvage& salvage) {
        for (PrefRow& row : salvage.rows) {
            markDirty(row.key);
            entries.emplace(std::move(row.key), Entry{std::move(row.value)});
        }
    }

    // "kept 2873 entries that could still be read (4 damaged stretches lost, 1 unreadable row); "
    static std::string salvageNote(const PrefSalvage& salvage) {
        if (salvage.rows.empty()) return {};
        std::string note = "kept " + std::to_string(salvage.rows.size()) + " entr" +
                           (salvage.rows.size() == 1 ? "y" : "ies") + " that could still be read (" +
                           std::to_string(salvage.damagedRegions) + " damaged stretch" +
                           (salvage.damagedRegions == 1 ? "" : "es") + " of the table lost";
        if (salvage.unreadableRows > 0)
            note += ", " + std::to_string(salvage.unreadableRows) + " unreadable row" +
                    (salvage.unreadableRows == 1 ? "" : "s");
        return note + "); ";
    }

    Attempt failed(Stage stage, int rc, std::string message = {}) {
        Attempt attempt;
        attempt.ok = false;
        attempt.stage = stage;
        attempt.rc = rc;
        attempt.message = !message.empty() ? std::move(message) : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return attempt;
    }

    Attempt tryOpen() {
        entries.clear();
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) return failed(Stage::Open, rc);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);

        // Schema, statements and rows first, in the file's own journal mode, so a file this build
        // cannot read is moved aside byte for byte as it was found.
        const SchemaOutcome schema = PreparePrefSchema(db);
        if (schema.status == SchemaStatus::Newer) {
            Attempt attempt = failed(Stage::Schema, SQLITE_OK);
            attempt.newerSchema = true;
            attempt.fileVersion = schema.fileVersion;
            return attempt;
        }
        if (schema.status == SchemaStatus::Failed) return failed(Stage::Schema, schema.rc, schema.message);

        if ((rc = prepare(kPrefUpsertSql, upsert)) != SQLITE_OK || (rc = prepare(kPrefDeleteSql, remove)) != SQLITE_OK ||
            (rc = prepare("BEGIN IMMEDIATE", begin)) != SQLITE_OK || (rc = prepare("COMMIT", commit)) != SQLITE_OK ||
            (rc = prepare("ROLLBACK", rollback)) != SQLITE_OK) {
            return failed(Stage::Schema, rc);
        }
        rc = load();
        if (rc != SQLITE_OK) return failed(Stage::Load, rc);

        rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(Stage::Journal, rc);
        // WAL with NORMAL: a commit is in the OS cache when it returns, so it survives the process
        // being killed; flush() adds the sync that makes it survive a power cut.
        rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(Stage::Journal, rc);
        return {};
    }

    int prepare(const char* sql, Statement& out) {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        out.reset(statement);
        return rc;
    }

    // Reads every row into memory. Rows this build cannot understand are skipped (and kept in the
    // file) with one warning each; they never stop the load.
    int load() {
        Statement select;
        int rc = prepare(kPrefSelectAllSql, select);
        if (rc != SQLITE_OK) return rc;
        sqlite3_stmt* row = select.get();
        while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
            PrefRow decoded = DecodePrefRow(row);
            switch (decoded.status) {
                case PrefRowStatus::NoKey:
                    Debug::LogWarning("Skipped a saved value without a key");
                    continue;
                case PrefRowStatus::UnknownType:
                    Debug::LogWarning("Skipped saved value \"" + Printable(decoded.key) + "\": unknown type code " +
                                      (decoded.typeCode < 0 ? std::string("(not a number)")
                                                            : std::to_string(decoded.typeCode)));
                    continue;
                case PrefRowStatus::TypeMismatch:
                    Debug::LogWarning("Skipped saved value \"" + Printable(decoded.key) +
                                      "\": its value does not match type code " + std::to_string(decoded.typeCode));
                    continue;
                case PrefRowStatus::Ok: break;
            }
            entries.emplace(std::move(decoded.key), Entry{std::move(decoded.value)});
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // A file that SQLite opened but could not read as our saved state: not a database, a damaged
    // page, or a schema this build cannot read. Locks, permissions and I/O errors are not.
    static bool isCorrupt(const Attempt& attempt) {
        const int primary = attempt.rc & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return true;
        return primary == SQLITE_ERROR && (attempt.stage == Stage::Schema || attempt.stage == Stage::Load);
    }

    // Renames the file (and its -wal and -shm companions, so the pair stays readable) to
    // prefs.sqlite3.corrupt-<unix time>. A stale -wal must never be left beside the fresh file.
    bool moveAside(std::string& movedTo) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const std::string stamp = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
        std::error_code ec;
        fs::path target = file;
        target += ".corrupt-" + stamp;
        for (int n = 2; fs::exists(target, ec); ++n) {
            target = file;
            target += ".corrupt-" + stamp + "-" + std::to_string(n);
        }
        fs::rename(file, target, ec);
        if (ec) return false;
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path companion = file;
            companion += suffix;
            if (!fs::exists(companion, ec)) continue;
            fs::path companionTarget = target;
            companionTarget += suffix;
            fs::rename(companion, companionTarget, ec);
            if (ec) fs::remove(companion, ec);
            if (fs::exists(companion, ec)) return false;
        }
        movedTo = target.string();
        return true;
    }

    void reportUnusableFolder(const fs::path& folder, const std::string& reason) {
        Debug::LogError("Saved state folder " + Quoted(folder) + " cannot be used (" + reason +
                        "); saved state lives in memory only for this run");
    }

    void close() {
        upsert.reset();
        remove.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    void shutdown() {
        if (db && !dirty.empty()) commitDirty();
        close();  // the last connection checkpoints the WAL into the file as it closes
    }

    // --- writing ---------------------------------------------------------------------------

    // The entry for `key`, created if absent, marked dirty. Returns null when the write would not
    // change the stored value (such writes cost no disk work).
    template <class T>
    Entry* slotFor(std::string_view key, const T& value) {
        auto it = entries.find(key);
        if (it != entries.end() && SameValue(it->second.value, value)) return nullptr;
        if (it == entries.end()) it = entries.emplace(std::string(key), Entry{}).first;
        markDirty(key);
        it->second.wrongTypeWarned = false;
        return &it->second;
    }

    void markDirty(std::string_view key) {
        if (db && !dirty.contains(key)) dirty.emplace(key);
    }

    // One transaction for every dirty key; on refusal the keys stay dirty for a later try.
    bool commitDirty() {
        int rc = sqlite3_step(begin.get());
        sqlite3_reset(begin.get());
        if (rc == SQLITE_DONE) {
            for (const std::string& key : dirty) {
                auto it = entries.find(key);
                rc = it == entries.end() ? writeDelete(key) : writeRow(key, it->second.value);
                if (rc != SQLITE_DONE) break;
            }
        }
        if (rc == SQLITE_DONE) {
            rc = sqlite3_step(commit.get());
            sqlite3_reset(commit.get());
        }
        if (rc != SQLITE_DONE) {
            reportRefusal(sqlite3_errmsg(db));
            if (!sqlite3_get_autocommit(db)) {
                sqlite3_step(rollback.get());
                sqlite3_reset(rollback.get());
            }
            return false;
        }
        dirty.clear();
        unsynced = true;
        reportRecovery();
        return true;
    }

    int writeRow(const std::string& key, const PrefValue& value) {
        sqlite3_stmt* statement = upsert.get();
        sqlite3_bind_text(statement, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (const auto* number = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(statement, 2, int(PrefTypeCode::Int));
            sqlite3_bind_int(statement, 3, *number);
        } else if (const auto* real = std::get_if<float>(&value)) {
            sqlite3_bind_int(statement, 2, int(PrefTypeCode::Float));
            if (std::isnan(*real)) {
                sqlite3_bind_null(statement, 3);
            } else {
                sqlite3_bind_double(statement, 3, double(*real));
            }
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_int(statement, 2, int(PrefTypeCode::String));
            sqlite3_bind_text(statement, 3, text.data(), int(text.size()), SQLITE_STATIC);
        }
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc;
    }

    int writeDelete(const std::string& key) {
        sqlite3_stmt* statement = remove.get();
        sqlite3_bind_text(statement, 1, key.data(), int(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc;
    }

    // Syncs the WAL (the checkpoint syncs it before copying) and the database file, so every
    // commit so far survives a power cut.
    bool sync() {
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            reportRefusal(sqlite3_errmsg(db));
            return false;
        }
        unsynced = false;
        return true;
    }

    void reportRefusal(const std::string& reason) {
        retryCountdown = kRetryIntervalCommits;
        if (refusalLogged) return;
        refusalLogged = true;
        Debug::LogError("Saved state cannot be written to " + Quoted(file) + " (" + reason +
                        "); play goes on from memory and the writes are retried");
    }

    void reportRecovery() {
        retryCountdown = 0;
        if (!refusalLogged) return;
        refusalLogged = false;
        Debug::Log("Saved state is written to " + Quoted(file) + " again");
    }

    // --- reading ---------------------------------------------------------------------------

    template <class T>
    const T* find(std::string_view key, const char* wanted) {
        auto it = entries.find(key);
        if (it == entries.end()) return nullptr;
        if (const T* value = std::get_if<T>(&it->second.value)) return value;
        if (!it->second.wrongTypeWarned) {
            it->second.wrongTypeWarned = true;
            Debug::LogWarning("Saved value \"" + Printable(key) + "\" holds " + TypeName(it->second.value) +
                              ", not " + wanted + "; reading the default");
        }
        return nullptr;
    }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PrefStore::~PrefStore() {
    if (g_installed == this) g_installed = nullptr;
}

std::unique_ptr<PrefStore> PrefStore::Open(const std::filesystem::path& folder) {
    auto impl = std::make_unique<Impl>();
    impl->open(folder);
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore(std::make_unique<Impl>()));
}

int32_t PrefStore::readInt(std::string_view key, int32_t fallback) const {
    const int32_t* value = impl_->find<int32_t>(key, "an int");
    return value ? *value : fallback;
}

float PrefStore::readFloat(std::string_view key, float fallback) const {
    const float* value = impl_->find<float>(key, "a float");
    return value ? *value : fallback;
}

std::string PrefStore::readString(std::string_view key, std::string_view fallback) const {
    const std::string* value = impl_->find<std::string>(key, "a string");
    return value ? *value : std::string(fallback);
}

bool PrefStore::contains(std::string_view key) const { return impl_->entries.contains(key); }

std::optional<PrefValue> PrefStore::read(std::string_view key) const {
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end()) return std::nullopt;
    return it->second.value;
}

void PrefStore::writeInt(std::string_view key, int32_t value) {
    if (Entry* entry = impl_->slotFor(key, value)) entry->value = value;
}

void PrefStore::writeFloat(std::string_view key, float value) {
    if (Entry* entry = impl_->slotFor(key, value)) entry->value = value;
}

void PrefStore::writeString(std::string_view key, std::string_view value) {
    Entry* entry = impl_->slotFor(key, value);
    if (!entry) return;
    if (auto* text = std::get_if<std::string>(&entry->value)) {
        text->assign(value);  // reuses the string's buffer
    } else {
        entry->value.emplace<std::string>(value);
    }
}

void PrefStore::deleteKey(std::string_view key) {
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end()) return;
    impl_->entries.erase(it);
    impl_->markDirty(key);
}

void PrefStore::flush() {
    Impl& s = *impl_;
    if (!s.db) return;
    if (!s.dirty.empty() && !s.commitDirty()) return;
    if (s.unsynced) s.sync();
}

void PrefStore::commitPending() {
    Impl& s = *impl_;
    if (s.dirty.empty()) return;
    if (s.retryCountdown > 0) {
        --s.retryCountdown;
        return;
    }
    s.commitDirty();
}

size_t PrefStore::size() const { return impl_->entries.size(); }

bool PrefStore::persistent() const { return impl_->db != nullptr; }

PrefStore& Prefs() {
    // No silent stand-in store: writes made into one would vanish without a word, and its entries
    // would leak from one run (or test) into the next.
    if (!g_installed) throw std::logic_error("No saved-state store is installed: create an engine::Engine first");
    return *g_installed;
}

void SetPrefs(PrefStore* store) { g_installed = store; }

}  // namespace engine
