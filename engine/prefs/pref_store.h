// The saved-state store: every entry lives in memory and is persisted to SQLite in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <optional>
#include <variant>

namespace engine {

// One stored value. The store remembers which type was written, so a reader of another type can
// tell and fall back to its default instead of misreading the bytes.
using PrefValue = std::variant<int32_t, float, std::string>;

class PrefStore {
public:
    // Opens `folder`/prefs.sqlite3, creating folder and file as needed. A database that cannot be
    // opened or read is moved aside as prefs.sqlite3.corrupt-<time> with one error line, and the
    // store starts empty. A folder that cannot be used gives one error line and a store that lives
    // in memory only. Never returns null.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& folder);
    // A store that never touches the disk (tests, benchmarks, a data folder that cannot be used).
    static std::unique_ptr<PrefStore> InMemory();

    virtual ~PrefStore();

    // Reads never touch the database. A value of another type reads as the default, with one
    // warning line per key.
    int32_t readInt(std::string_view key, int32_t fallback = 0) const;
    float readFloat(std::string_view key, float fallback = 0.0f) const;
    std::string readString(std::string_view key, std::string_view fallback = "") const;
    bool contains(std::string_view key) const;
    // The entry as stored, whatever its type (play scripts and tools); nothing when absent.
    std::optional<PrefValue> read(std::string_view key) const;

    // Writes are visible to every later read at once; they reach the disk at the next
    // commitPending() (end of frame) or flush().
    void writeInt(std::string_view key, int32_t value);
    void writeFloat(std::string_view key, float value);
    void writeString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);

    // Commits every dirty entry in one transaction and syncs it to disk before returning.
    void flush();
    // Commits every dirty entry in one transaction (the engine calls it at the end of each frame).
    // Costs nothing when nothing is dirty.
    void commitPending();

    size_t size() const;
    bool persistent() const;  // false when the store lives in memory only

private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The store of the running game, installed by the engine before the first scene. Without one
// (no engine runs) it throws std::logic_error rather than hand out a store that keeps nothing.
PrefStore& Prefs();
// Installs `store` as the running game's store (the engine does this; tests may too).
void SetPrefs(PrefStore* store);

}  // namespace engine
