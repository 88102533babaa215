// Saved-state store under trouble: damaged or foreign files, unusable folders, a full disk, a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "pref_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;
using prefs_test::ExecSql;
using prefs_test::ReadFile;
using prefs_test::RunInChild;
using prefs_test::TempFolder;
using prefs_test::WriteFile;

// A store file with a little progress in it, closed cleanly (no -wal left).
void MakeSavedGame(const TempFolder& folder) {
    // Nothing is flushed here. The store saves its pending writes when it is destroyed at the
    // closing brace, so the file is complete only once this function has returned.
    auto store = PrefStore::Open(folder.path());
    store->writeInt("CoinsData", 500);
    for (int i = 0; i < 50; ++i) store->writeString("Note" + std::to_string(i), std::string(100, 'n'));
}

// Names of the moved-aside database files (not their -wal/-shm companions) in `folder`.
std::vector<fs::path> MovedAside(const TempFolder& folder) {
    // Directory order is unspecified, so callers may rely on the number of files found but not on
    // their order.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// One way to spoil a store file. The function gets an empty folder and must leave a file at the
// store's path; the name becomes part of the test name, so it must be unique and hold only
// letters, digits or underscores.
struct Damage {
    const char* name;
    std::function<void(const TempFolder&)> apply;
};

// The first three cases break the bytes of the file. The last two are well-formed SQLite files
// with the wrong content: one declares user_version 1 but has no prefs table, the other has a
// prefs table with two unrelated columns and leaves user_version at its default of 0.
const Damage kDamages[] = {
    {"NotADatabase",
     [](const TempFolder& f) {
         WriteFile(f.file(), std::string(3000, '#') + "\nthese are the notes of another program\n");
         // The += appends to the file name itself, giving the name SQLite uses for the journal; a
         // / would make a path below the file.
         WriteFile(fs::path(f.file()) += "-wal", "a stale journal");
     }},
    {"DamagedHeader",
     [](const TempFolder& f) {
         MakeSavedGame(f);
         // These 15 characters fall on the 16-byte signature at the start of an SQLite file, so it
         // is no longer recognised as a database.
         prefs_test::PatchFile(f.file(), 0, "Not a database!");
     }},
    {"DamagedSchemaPage",
     [](const TempFolder& f) {
         MakeSavedGame(f);
         // An SQLite file header is 100 bytes long. Starting right after it keeps the signature
         // valid and ruins the root page of the schema, so the damage shows only when the schema
         // is read.
         prefs_test::PatchFile(f.file(), 100, std::string(300, '\xff'));
     }},
    {"CurrentVersionWithoutTheTable",
     [](const TempFolder& f) { ExecSql(f.file(), "CREATE TABLE scores (x); PRAGMA user_version = 1;"); }},
    {"ForeignTableOfTheSameName",
     [](const TempFolder& f) { ExecSql(f.file(), "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);"); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage.
// Without it, failures would print the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class PrefStoreDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(PrefStoreDamagedFile, IsMovedAsideWithOneErrorAndTheStoreStartsEmpty) {
    TempFolder folder;
    GetParam().apply(folder);
    // Taken after the damage is done and before the store opens, because opening moves the file
    // away.
    const std::string original = ReadFile(folder.file());
    const fs::path wal = fs::path(folder.file()) += "-wal";

    {
        LogCapture log;
        auto store = PrefStore::Open(folder.path());
        EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
        // One line in all, so the recovery adds no warnings or notes beside its single error.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(folder.file().string()));
        EXPECT_TRUE(log.contains("prefs.sqlite3.corrupt-"));
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->size(), 0u);
        store->writeInt("CoinsData", 7);
        store->flush();
    }

    // Looked up after the block has closed the store, so the folder is in its final state.
    const std::vector<fs::path> moved = MovedAside(folder);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), original);
    // A stale journal must never be replayed onto the fresh file.
    EXPECT_NE(ReadFile(wal), "a stale journal");

    // The fresh file is a working store.
    LogCapture log;
    auto reopened = PrefStore::Open(folder.path());
    // The second open is silent: the damage is reported when it is found, not on each later start.
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(reopened->readInt("CoinsData"), 7);
    EXPECT_EQ(reopened->size(), 1u);
}

// The suffix comes from the case's name, so a failing test is listed by its damage and not by an
// index.
INSTANTIATE_TEST_SUITE_P(Damages, PrefStoreDamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(PrefStoreNewerFile, IsLeftUntouchedAndTheStoreRunsFromMemory) {
    TempFolder folder;
    // The table holds a plausible CoinsData row; user_version 99 is what marks the file as coming
    // from a newer build.
    ExecSql(folder.file(),
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, changed) WITHOUT ROWID;"
            "INSERT INTO prefs VALUES ('CoinsData', 1, 900, 0); PRAGMA user_version = 99;");
    const std::string original = ReadFile(folder.file());
    {
        LogCapture log;
        auto store = PrefStore::Open(folder.path());
        EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
        EXPECT_TRUE(log.contains("newer build"));
        EXPECT_FALSE(store->persistent());
        store->writeInt("CoinsData", 1);
        store->flush();
        EXPECT_EQ(store->readInt("CoinsData"), 1);
    }
    // Compared after the store is destroyed, so neither the write, the flush nor the close may
    // change a byte.
    EXPECT_EQ(ReadFile(folder.file()), original);
    EXPECT_TRUE(MovedAside(folder).empty());
}

// Page numbers (from 1) and cell counts of the table's leaf pages: index b-tree leaves, as SQLite
// keeps a WITHOUT ROWID table.
std::vector<std::pair<int, int>> LeafPages(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    // The page size is a big-endian 16-bit number at byte 16 of the file header: the bytes 0x10
    // 0x00 give 4096.
    const size_t pageSize = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
    std::vector<std::pair<int, int>> leaves;
    // Starts at the second page, since the first begins with the file header and holds the schema.
    for (size_t offset = pageSize; offset + pageSize <= bytes.size(); offset += pageSize) {
        // 0x0a marks an index leaf. Interior pages have another type byte, and overflow pages
        // start with the high byte of a page number, which is 0 in a file this small.
        if (uint8_t(bytes[offset]) != 0x0a) continue;
        // Bytes 3 and 4 of a leaf's header hold its cell count, high byte first; here one cell is
        // one row.
        const int cells = (uint8_t(bytes[offset + 3]) << 8) | uint8_t(bytes[offset + 4]);
        leaves.push_back({int(offset / pageSize) + 1, cells});
    }
    return leaves;
}

// The keys of `file` that SQLite can still return, asked key by key of the file itself.
std::vector<std::string> ReadableKeys(const fs::path& file, const std::vector<std::string>& keys) {
    std::vector<std::string> readable;
    sqlite3* db = nullptr;
    // With immutable=1 SQLite takes no locks and ignores any journal, so this look at the damaged
    // file cannot alter what the store finds later.
    sqlite3_open_v2(("file:" + file.string() + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                    nullptr);
    sqlite3_stmt* lookup = nullptr;
    sqlite3_prepare_v2(db, "SELECT key FROM prefs WHERE key = ?1", -1, &lookup, nullptr);
    // A key on an interior page right of a damaged child is found only from above.
    sqlite3_stmt* below = nullptr;
    sqlite3_prepare_v2(db, "SELECT key FROM prefs WHERE key <= ?1 ORDER BY key DESC LIMIT 1", -1, &below, nullptr);
    for (const std::string& key : keys) {
        bool found = false;
        for (sqlite3_stmt* statement : {lookup, below}) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // A step that runs into a damaged page returns an error instead of SQLITE_ROW and
            // counts as not found. The text must be compared too, because the second query returns
            // the next smaller key when the wanted one is lost: asking for Key0500 may give
            // Key0499.
            found = found || (sqlite3_step(statement) == SQLITE_ROW &&
                              reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) == key);
            // A statement that has been stepped refuses new bindings until it is reset.
            sqlite3_reset(statement);
        }
        if (found) readable.push_back(key);
    }
    // Both statements go first, since sqlite3_close refuses to close a connection that still has
    // any.
    sqlite3_finalize(lookup);
    sqlite3_finalize(below);
    sqlite3_close(db);
    return readable;
}

TEST(PrefStoreDamagedPages, EveryEntryThatCanStillBeReadSurvivesInTheFreshStore) {
    TempFolder folder;
    constexpr int kKeys = 3000;
    auto keyOf = [](int i) {
        const std::string number = std::to_string(i);
        // Pads to four digits, so 7 becomes Key0007, text order equals number order, and the
        // digits after Key turn back into i. It works up to 9999; with five digits the unsigned
        // subtraction would wrap around.
        return "Key" + std::string(4 - number.size(), '0') + number;
    };
    auto valueOf = [](int i) -> engine::PrefValue {
        // The remainder by 3 picks the type: 3 gives the int 21, 4 the float 1.0, 5 twelve times
        // the letter f. Only strings with i % 100 == 2 are long, which happens at 2, 302, 602 and
        // so on. Quarters are exact in a float, so values can be compared with ==.
        if (i % 3 == 0) return int32_t(i * 7);
        if (i % 3 == 1) return float(i) / 4;
        return std::string(i % 100 == 2 ? 2000 : 12, char('a' + i % 26));  // some values overflow a page
    };
    std::vector<std::string> keys;
    {
        auto store = PrefStore::Open(folder.path());
        for (int i = 0; i < kKeys; ++i) {
            keys.push_back(keyOf(i));
            const engine::PrefValue value = valueOf(i);
            if (auto* n = std::get_if<int32_t>(&value)) store->writeInt(keys.back(), *n);
            else if (auto* f = std::get_if<float>(&value)) store->writeFloat(keys.back(), *f);
            else store->writeString(keys.back(), std::get<std::string>(value));
        }
    }  // closed cleanly: everything is in the file

    // Four leaves spread over the table are overwritten.
    const auto leaves = LeafPages(folder.file());
    // Keeps the four picks below apart: with 12 leaves they are 1, 4, 6 and 10.
    ASSERT_GE(leaves.size(), 12u);
    const std::string bytes = ReadFile(folder.file());
    const size_t pageSize = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
    int destroyed = 0;
    for (size_t n : {size_t(1), leaves.size() / 3, leaves.size() / 2, leaves.size() - 2}) {
        // Page numbers start at 1, so page 2 begins one page size into the file. The fill also
        // covers the type byte, and 0xa5 is no valid page type.
        prefs_test::PatchFile(folder.file(), std::streamoff((leaves[n].first - 1) * pageSize),
                              std::string(pageSize, '\xa5'));
        destroyed += leaves[n].second;
    }
    // The copy and the list of readable keys are both taken before the store opens, since it moves
    // this file aside and starts a fresh one.
    const std::string damaged = ReadFile(folder.file());
    const std::vector<std::string> readable = ReadableKeys(folder.file(), keys);
    ASSERT_GT(destroyed, 0);
    // Interior pages of such a table hold rows of their own, and these survive, so the loss must
    // equal the cells counted in the overwritten leaves. This checks the setup before the store is
    // judged by it.
    ASSERT_EQ(int(readable.size()), kKeys - destroyed);  // exactly the rows of the four leaves are gone

    LogCapture log;
    auto store = PrefStore::Open(folder.path());
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("kept " + std::to_string(readable.size()) + " entries that could still be read"))
        << log.lines()[0].text;
    EXPECT_TRUE(log.contains("(4 damaged stretches of the table lost)")) << log.lines()[0].text;
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->size(), readable.size());
    // The number in the key rebuilds the expected value, so a row saved under the wrong key or
    // with another type fails here.
    for (const std::string& key : readable) ASSERT_EQ(store->read(key), valueOf(std::stoi(key.substr(3)))) << key;

    // The damaged file is kept aside as it was, and the saved entries are in the fresh file.
    const std::vector<fs::path> moved = MovedAside(folder);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), damaged);
    // The store must be closed before the second open, so that what is read next comes from the
    // file and not from its memory.
    store.reset();
    LogCapture reopenLog;
    auto reopened = PrefStore::Open(folder.path());
    EXPECT_EQ(reopenLog.lines().size(), 0u);
    EXPECT_EQ(reopened->size(), readable.size());
    EXPECT_EQ(reopened->read(readable.back()), valueOf(std::stoi(readable.back().substr(3))));
}

// A place where no store file can be created. Calling make also puts the obstacle into the folder,
// so it must run before the store opens.
struct BlockedFolder {
    const char* name;
    std::function<fs::path(const TempFolder&)> make;  // returns the folder to open
};

const BlockedFolder kBlockedFolders[] = {
    {"UnderARegularFile",
     [](const TempFolder& f) {
         WriteFile(f.path() / "blocker", "x");
         // A folder cannot be created below a regular file, whoever runs the test.
         return f.path() / "blocker" / "mudroad";
     }},
    {"IsARegularFile",
     [](const TempFolder& f) {
         WriteFile(f.path() / "blocker", "x");
         return f.path() / "blocker";
     }},
};

void PrintTo(const BlockedFolder& folder, std::ostream* out) { *out << folder.name; }

class PrefStoreUnusableFolder : public ::testing::TestWithParam<BlockedFolder> {};

TEST_P(PrefStoreUnusableFolder, GivesOneErrorNamingTheFolderAndAStoreInMemory) {
    TempFolder folder;
    const fs::path target = GetParam().make(folder);

    LogCapture log;
    auto store = PrefStore::Open(target);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    // The quotes around the path make the check exact: a message that named only a parent or a
    // longer path would not match.
    std::string quoted(1, '"');
    quoted += target.string();
    quoted += '"';
    EXPECT_TRUE(log.contains(quoted));

    store->writeInt("CurrentLevel", 2);
    store->commitPending();
    store->flush();
    EXPECT_EQ(store->readInt("CurrentLevel"), 2);
    // Still the single line from opening: committing and flushing without a file must not complain
    // again.
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Folders, PrefStoreUnusableFolder, ::testing::ValuesIn(kBlockedFolders),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(PrefStoreForeignRows, TenThousandKeysLoadAndOnlyTheUnreadableRowsAreSkipped) {
    TempFolder folder;
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // the raw connection opens it.
    PrefStore::Open(folder.path());  // lays out the schema

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.file().c_str(), &db), SQLITE_OK);
    // One transaction for all the rows, since a commit for each of ten thousand inserts would be
    // slow.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    int expectedSkipped = 0;
    for (int i = 0; i < 10'000; ++i) {
        const std::string key = "Key" + std::to_string(i);
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // Type codes in the file are 1 for int, 2 for float and 3 for string. Out of every ten
        // rows, cases 0, 1 and 4 cannot be read, which makes 3000; the Bad row added later makes
        // 3001 skipped and leaves 7000 entries.
        switch (i % 10) {
            case 0:  // a type this build does not know
                sqlite3_bind_int(insert, 2, 9);
                sqlite3_bind_int(insert, 3, i);
                ++expectedSkipped;
                break;
            case 1:  // says int, holds text
                sqlite3_bind_int(insert, 2, 1);
                sqlite3_bind_text(insert, 3, "abc", -1, SQLITE_STATIC);
                ++expectedSkipped;
                break;
            case 2:
                sqlite3_bind_int(insert, 2, 3);
                sqlite3_bind_text(insert, 3, ("text" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
                break;
            case 3:
                sqlite3_bind_int(insert, 2, 2);
                sqlite3_bind_double(insert, 3, i + 0.5);
                break;
            case 4:  // says int, too large for 32 bits
                sqlite3_bind_int(insert, 2, 1);
                sqlite3_bind_int64(insert, 3, int64_t(1) << 40);
                ++expectedSkipped;
                break;
            default:
                sqlite3_bind_int(insert, 2, 1);
                sqlite3_bind_int(insert, 3, i);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The key contains a line break, to show that it is escaped in the log and cannot split a
    // message in two.
    sqlite3_exec(db, "INSERT INTO prefs VALUES ('Bad' || char(10) || 'Key', 7, x'00ff')", nullptr, nullptr, nullptr);
    ++expectedSkipped;
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    auto store = PrefStore::Open(folder.path());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.countLevel(LogLevel::Warning), expectedSkipped);
    EXPECT_EQ(store->size(), size_t(10'001 - expectedSkipped));
    // The closing quote in the pattern keeps Key100 or Key1000 from being counted as Key10.
    EXPECT_EQ(log.count("\"Key10\": unknown type code 9"), 1);
    EXPECT_EQ(log.count("\"Key11\""), 1);
    EXPECT_EQ(log.count("\"Key14\""), 1);
    EXPECT_EQ(log.count("\"Bad\\x0aKey\""), 1);
    EXPECT_TRUE(std::none_of(log.lines().begin(), log.lines().end(),
                             [](const engine::LogLine& line) { return line.text.find('\n') != std::string::npos; }));

    EXPECT_FALSE(store->contains("Key10"));
    EXPECT_EQ(store->readInt("Key15"), 15);
    EXPECT_EQ(store->readString("Key12"), "text12");
    EXPECT_EQ(store->readFloat("Key13"), 13.5f);
    log.clear();
    EXPECT_EQ(store->readInt("Key12", -1), -1);  // a string read as an int
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 1);

    // Writing a skipped key replaces the foreign row; the other foreign rows stay as they were.
    store->writeInt("Key10", 1);
    store->flush();
    store.reset();
    log.clear();
    auto reopened = PrefStore::Open(folder.path());
    EXPECT_EQ(reopened->readInt("Key10"), 1);
    // One warning fewer, because Key10 now holds a valid int; the other unreadable rows are still
    // in the file and are reported again.
    EXPECT_EQ(log.countLevel(LogLevel::Warning), expectedSkipped - 1);
}

// The disk refusal is real: the child may not grow any file past its current size, so the next
// large commit fails inside SQLite the way a full disk does.
TEST(PrefStoreRefusedWrite, IsLoggedOnceWhilePlayGoesOnAndSavedOnceTheDiskTakesIt) {
    TempFolder folder;
    // The checks run in the child process, so the first one that fails is passed back as a number.
    // Ok is 0.
    enum Step { Ok, NotPersistent, LostFromMemory, NotOneError, WrongError, NoRecovery, ErrorsAfterRecovery,
                LostOnDisk };
    const int result = RunInChild([&]() -> int {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of killing us
        LogCapture log;
        auto store = PrefStore::Open(folder.path());
        if (!store->persistent()) return NotPersistent;
        store->writeInt("CoinsData", 1);
        store->flush();

        const fs::path wal = fs::path(folder.file()) += "-wal";
        // The limit applies to each file separately, so it is set from the larger of the two;
        // otherwise the bigger one could already be past it.
        const uintmax_t largest = std::max(fs::file_size(folder.file()), fs::file_size(wal));
        // Only the soft limit is lowered. The hard limit stays unlimited, which lets the child
        // lift the restriction again below.
        rlimit limit{rlim_t(largest + 4096), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);

        // 1 MiB is far more than the 4096 bytes of room left, so the commit cannot fit.
        const std::string big(1 << 20, 'm');
        store->writeString("Name", big);
        // Commits over and over while the disk refuses; the failure may be logged once, not once a
        // frame.
        for (int frame = 0; frame < 300; ++frame) store->commitPending();
        store->flush();
        if (store->readString("Name") != big) return LostFromMemory;
        if (log.countLevel(LogLevel::Error) != 1) return NotOneError;
        if (!log.contains("cannot be written")) return WrongError;

        limit.rlim_cur = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &limit);
        // The store need not retry on the very next frame, so it gets up to 61 commits to report
        // that writing works again.
        for (int frame = 0; frame < 61 && !log.contains(" again"); ++frame) store->commitPending();
        if (!log.contains(" again")) return NoRecovery;
        if (log.countLevel(LogLevel::Error) != 1) return ErrorsAfterRecovery;
        store.reset();

        auto reopened = PrefStore::Open(folder.path());
        if (reopened->readString("Name") != big || reopened->readInt("CoinsData") != 1) return LostOnDisk;
        return Ok;
    });
    EXPECT_EQ(result, Ok) << "the child stopped at step " << result;
}

TEST(PrefStoreCrash, FlushedAndCommittedWritesSurviveTheProcessBeingKilled) {
    TempFolder folder;
    const int result = RunInChild([&]() -> int {
        auto store = PrefStore::Open(folder.path());
        store->writeInt("A", 1);
        store->flush();
        store->writeInt("B", 2);
        store->commitPending();
        store->writeInt("C", 3);
        // SIGKILL cannot be caught, so no destructor runs. A normal close would have saved C as
        // well.
        raise(SIGKILL);
        return 0;
    });
    // RunInChild gives a death by signal as the negated signal number, which proves that the child
    // did not return normally.
    ASSERT_EQ(result, -SIGKILL);

    LogCapture log;
    auto store = PrefStore::Open(folder.path());
    // A journal left behind by a killed process is an ordinary state and must open without any
    // message.
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(store->readInt("A"), 1);
    EXPECT_EQ(store->readInt("B"), 2);
    EXPECT_FALSE(store->contains("C"));  // never committed
}

}  // namespace
