// Saved-state store: reads, writes, types, and what reaches the file at commit, flush and close.
#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "pref_test_support.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;
using prefs_test::TempFolder;

// Drives the store through its public calls and checks what a caller sees at once and what a
// second reader finds in the file. Reads answer from the current state, while writes reach the
// file at commitPending, at flush or when the store is destroyed; tests of the file therefore
// close the store or open another on the same folder. Tests that need no file use an in-memory
// store. The last two cover the process-wide Prefs() access, which refers to an installed store
// without owning it. Log output is kept off stderr for the whole run.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { engine::Debug::SetEchoToStderr(false); }
};
// Initialising this variable registers the environment before main runs; GoogleTest takes
// ownership of the object and deletes it.
const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

// PRAGMA data_version of a second connection changes exactly when another connection commits,
// so it tells whether the store touched the file.
class CommitWatcher {
public:
    explicit CommitWatcher(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~CommitWatcher() { sqlite3_close(db_); }
    // Values are comparable only within one connection, so the numbers before and after must come
    // from the same watcher.
    int64_t version() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &statement, nullptr);
        sqlite3_step(statement);
        const int64_t value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(PrefStore, AWriteIsReadBackInTheSameRunWithoutFlush) {
    TempFolder folder;
    auto store = PrefStore::Open(folder.path());
    ASSERT_TRUE(store->persistent());

    store->writeInt("CoinsData", 841);
    store->writeString("SelectedMode", "CargoMode");
    store->writeFloat("Volume", 0.25f);

    EXPECT_EQ(store->readInt("CoinsData"), 841);
    EXPECT_EQ(store->readString("SelectedMode"), "CargoMode");
    EXPECT_EQ(store->readFloat("Volume"), 0.25f);
    EXPECT_TRUE(store->contains("CoinsData"));
    EXPECT_EQ(store->size(), 3u);
}

TEST(PrefStore, AbsentKeysReadAsTheCallersDefault) {
    auto store = PrefStore::InMemory();
    EXPECT_EQ(store->readInt("CurrentLevel"), 0);
    EXPECT_EQ(store->readInt("CurrentLevel", 7), 7);
    EXPECT_EQ(store->readFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(store->readString("LastRewarded", "0"), "0");
    EXPECT_FALSE(store->contains("CurrentLevel"));
    EXPECT_EQ(store->size(), 0u);
}

TEST(PrefStore, KeysAreCaseSensitive) {
    auto store = PrefStore::InMemory();
    store->writeInt("Day", 3);
    EXPECT_FALSE(store->contains("day"));
    EXPECT_EQ(store->readInt("DAY", -1), -1);
}

TEST(PrefStore, EveryKindOfValueSurvivesAFlushAndReopen) {
    // The explicit length is needed, because a plain literal would end at the NUL and leave just
    // "a".
    const std::string withNul("a\0b", 3);
    const std::string large(200'000, 'x');
    struct Case {
        std::string key;
        engine::PrefValue value;
    };
    const std::vector<Case> cases = {
        {"IntMin", std::numeric_limits<int32_t>::min()},
        {"IntMax", std::numeric_limits<int32_t>::max()},
        {"IntZero", 0},
        {"FloatHalf", 1.5f},
        {"FloatNegativeZero", -0.0f},
        {"FloatInfinity", std::numeric_limits<float>::infinity()},
        {"FloatNaN", std::numeric_limits<float>::quiet_NaN()},
        {"FloatTiny", std::numeric_limits<float>::denorm_min()},
        {"StringEmpty", std::string()},
        {"StringUtf8", std::string("Gr\xc3\xbc\xc3\x9f Gott \xe2\x9c\x93")},
        {"StringWithNul", withNul},
        {"StringLarge", large},
        {"StringSql", std::string("x'); DROP TABLE prefs; --")},
        {"Key with 'quotes' and \"more\"; DROP TABLE prefs; --", 5},
        {withNul, 6},
    };

    TempFolder folder;
    {
        auto store = PrefStore::Open(folder.path());
        for (const Case& c : cases) {
            // A variant holds one type at a time, so exactly one of these three writes runs for
            // each case.
            if (auto* i = std::get_if<int32_t>(&c.value)) store->writeInt(c.key, *i);
            if (auto* f = std::get_if<float>(&c.value)) store->writeFloat(c.key, *f);
            if (auto* s = std::get_if<std::string>(&c.value)) store->writeString(c.key, *s);
        }
        store->flush();
    }
    LogCapture log;
    auto reopened = PrefStore::Open(folder.path());
    EXPECT_EQ(log.lines().size(), 0u);
    // Equal sizes show that no two keys ran together and that no extra entry appeared.
    ASSERT_EQ(reopened->size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(reopened->contains(c.key));
        if (auto* i = std::get_if<int32_t>(&c.value)) {
            // The default differs from every int in the table, so a read that fell back to it
            // cannot pass.
            EXPECT_EQ(reopened->readInt(c.key, 99), *i);
        }
        if (auto* s = std::get_if<std::string>(&c.value)) {
            EXPECT_EQ(reopened->readString(c.key, "?"), *s);
        }
        if (auto* f = std::get_if<float>(&c.value)) {
            const float read = reopened->readFloat(c.key, 99.0f);
            // NaN is unequal even to itself, so it can only be tested for being NaN.
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(read));
            } else {
                EXPECT_EQ(read, *f);
                // -0.0f == 0.0f is true, so a lost minus sign would slip past the comparison
                // above.
                EXPECT_EQ(std::signbit(read), std::signbit(*f));
            }
        }
    }
}

TEST(PrefStore, ReadingAnotherTypeGivesTheDefaultWithOneWarningPerKey) {
    auto store = PrefStore::InMemory();
    store->writeString("Controls", "Arrows");
    store->writeInt("CoinsData", 10);
    store->writeFloat("Volume", 0.5f);

    LogCapture log;
    // Three rounds of four wrong reads make twelve, yet only three warnings may follow. CoinsData
    // is read as two wrong types in each round and still warns once, so the limit is per key and
    // not per pair of key and type.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(store->readInt("Controls", -1), -1);
        EXPECT_EQ(store->readString("CoinsData", "none"), "none");
        EXPECT_EQ(store->readInt("Volume", -2), -2);
        EXPECT_EQ(store->readFloat("CoinsData", 0.75f), 0.75f);
    }
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 3);
    EXPECT_EQ(log.count("\"Controls\" holds a string, not an int"), 1);
    EXPECT_EQ(log.count("\"CoinsData\""), 1);
    EXPECT_EQ(log.count("\"Volume\" holds a float"), 1);
    // The right type still reads, and quietly.
    EXPECT_EQ(store->readString("Controls"), "Arrows");
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(PrefStore, ReadGivesTheEntryAsStoredWithoutWarnings) {
    auto store = PrefStore::InMemory();
    store->writeInt("CoinsData", 12);
    store->writeString("Controls", "Tilt");
    LogCapture log;
    EXPECT_EQ(store->read("CoinsData"), engine::PrefValue(int32_t(12)));
    EXPECT_EQ(store->read("Controls"), engine::PrefValue(std::string("Tilt")));
    // A missing key gives an empty result, which a caller can tell apart from a stored 0 or empty
    // string.
    EXPECT_FALSE(store->read("Missing").has_value());
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST(PrefStore, AWriteOfAnotherTypeReplacesTheValueOnDiskToo) {
    TempFolder folder;
    {
        auto store = PrefStore::Open(folder.path());
        store->writeInt("LastRewarded", 5);
        // Puts the int row on disk first, so that the second flush has to replace both its type
        // and its value.
        store->flush();
        store->writeString("LastRewarded", "638400000000000000");
        store->flush();
    }
    auto reopened = PrefStore::Open(folder.path());
    EXPECT_EQ(reopened->readString("LastRewarded"), "638400000000000000");
}

TEST(PrefStore, CommitPendingPutsEveryWriteOnDiskAndNothingBefore) {
    TempFolder folder;
    auto store = PrefStore::Open(folder.path());
    for (int i = 0; i < 100; ++i) store->writeInt("ClaimDay" + std::to_string(i), i);

    // A second store on the same folder sees only the file, so it tells whether the first has
    // committed. The temporary closes again at the end of the line.
    EXPECT_EQ(PrefStore::Open(folder.path())->size(), 0u);
    store->commitPending();
    auto other = PrefStore::Open(folder.path());
    EXPECT_EQ(other->size(), 100u);
    EXPECT_EQ(other->readInt("ClaimDay42"), 42);
}

TEST(PrefStore, DeleteKeyReachesTheDiskAtTheNextCommit) {
    TempFolder folder;
    auto store = PrefStore::Open(folder.path());
    store->writeInt("Rateus", 1);
    store->writeInt("Day", 4);
    store->flush();

    store->deleteKey("Rateus");
    // The first store forgets the key at once; only the file waits for the commit.
    EXPECT_FALSE(store->contains("Rateus"));
    EXPECT_EQ(store->readInt("Rateus", -1), -1);
    store->commitPending();

    auto other = PrefStore::Open(folder.path());
    EXPECT_FALSE(other->contains("Rateus"));
    EXPECT_EQ(other->readInt("Day"), 4);
}

TEST(PrefStore, AKeyDeletedAndWrittenAgainBeforeTheCommitKeepsTheNewValue) {
    TempFolder folder;
    auto store = PrefStore::Open(folder.path());
    store->writeInt("Gender", 1);
    // The flush puts a row on disk, so the deletion that follows has something to remove. If the
    // commit applied both pending changes in the wrong order, the new value would be lost.
    store->flush();
    store->deleteKey("Gender");
    store->writeInt("Gender", 0);
    store->commitPending();
    auto other = PrefStore::Open(folder.path());
    ASSERT_TRUE(other->contains("Gender"));
    // The stored value is 0, so the default is -1 to tell it apart from a missing key.
    EXPECT_EQ(other->readInt("Gender", -1), 0);
}

TEST(PrefStore, CommitsNothingWhenNothingChanged) {
    TempFolder folder;
    auto store = PrefStore::Open(folder.path());
    store->writeInt("UnlockedCar0", 1);
    store->flush();

    CommitWatcher watcher(folder.file());
    // Read after the flush, so the first write is already included and any later change comes from
    // the calls below.
    const int64_t before = watcher.version();
    store->commitPending();
    store->writeInt("UnlockedCar0", 1);  // the garage rewrites this on every start
    store->commitPending();
    store->flush();
    EXPECT_EQ(watcher.version(), before);

    store->writeInt("UnlockedCar0", 2);
    store->commitPending();
    // The counterpart to the check above: a real change does move the number, so an unchanged one
    // means something.
    EXPECT_NE(watcher.version(), before);
}

TEST(PrefStore, WritesNotYetCommittedAreSavedWhenTheStoreCloses) {
    TempFolder folder;
    // The temporary store dies at the end of this statement, and its destructor is what saves the
    // write.
    PrefStore::Open(folder.path())->writeString("Name", "Ayla");
    EXPECT_EQ(PrefStore::Open(folder.path())->readString("Name"), "Ayla");
}

TEST(PrefStore, CreatesTheDataFolderWhenMissing) {
    TempFolder folder;
    // Two levels are missing, so creating just the last folder would not be enough.
    const auto nested = folder.path() / "share" / "mudroad";
    LogCapture log;
    auto store = PrefStore::Open(nested);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(std::filesystem::exists(nested / "prefs.sqlite3"));
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST(PrefStore, UsesWriteAheadLogging) {
    TempFolder folder;
    auto store = PrefStore::Open(folder.path());
    sqlite3* db = nullptr;
    sqlite3_open(folder.file().c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    // Write-ahead logging is recorded in the database file itself, so a separate connection can
    // see the mode the store chose.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST(PrefStore, AnInMemoryStoreWorksAndWritesNoFiles) {
    auto store = PrefStore::InMemory();
    EXPECT_FALSE(store->persistent());
    store->writeInt("CoinsData", 3);
    // Deleting a key that was never written is allowed and does nothing.
    store->deleteKey("Missing");
    store->commitPending();
    store->flush();
    EXPECT_EQ(store->readInt("CoinsData"), 3);
}

TEST(Prefs, IsAbsentUntilAStoreIsInstalledAndAgainAfterItIsRemoved) {
    // The installed store is shared by the whole process, so the test first clears whatever may be
    // there.
    engine::SetPrefs(nullptr);
    EXPECT_THROW(engine::Prefs(), std::logic_error);  // no silent store that keeps nothing

    auto installed = PrefStore::InMemory();
    engine::SetPrefs(installed.get());
    // Compares addresses: Prefs() must return the installed store itself and not a copy.
    EXPECT_EQ(&engine::Prefs(), installed.get());

    engine::SetPrefs(nullptr);
    EXPECT_THROW(engine::Prefs(), std::logic_error);
}

TEST(Prefs, ForgetsAnInstalledStoreThatIsDestroyed) {
    auto installed = PrefStore::InMemory();
    engine::SetPrefs(installed.get());
    // Destroyed without SetPrefs(nullptr) first, so the store's own end has to clear the installed
    // pointer.
    installed.reset();
    EXPECT_THROW(engine::Prefs().writeInt("Day", 1), std::logic_error);  // never freed memory
}

}  // namespace
