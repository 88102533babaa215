// Salvage of a damaged saved-state file: key-ordered scans that restart past each damaged page.
#include "engine/prefs/pref_salvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace engine {
namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Page types of an index b-tree, which is how SQLite stores a WITHOUT ROWID table.
constexpr uint8_t kInteriorIndexPage = 0x02;
constexpr uint8_t kLeafIndexPage = 0x0a;
// A file this large is not read for hints (saved state is a few hundred kB at most).
constexpr std::streamoff kMaxHintFileBytes = 256LL * 1024 * 1024;

// Reads a SQLite varint at `at`; false when it runs past `end`.
bool ReadVarint(const std::string& bytes, size_t& at, size_t end, uint64_t& out) {
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return false;
        const auto byte = uint8_t(bytes[at++]);
        if (i == 8) {
            out = (out << 8) | byte;
            return true;
        }
        out = (out << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) return true;
    }
    return true;
}

// The leading key (first record column, as far as it lies on the page) of every cell of every
// page of `file` that looks like a page of an index b-tree. These are only hints where to seek:
// the rows themselves are always read back through SQLite, so a stale or misparsed page costs a
// wasted seek, never a wrong entry.
std::set<std::string> KeyHints(const std::filesystem::path& file) {
    std::set<std::string> hints;
    std::ifstream in(file, std::ios::binary);
    if (!in) return hints;
    std::string header(100, '\0');
    if (!in.read(header.data(), 100)) return hints;
    uint32_t pageSize = (uint8_t(header[16]) << 8) | uint8_t(header[17]);
    if (pageSize == 1) pageSize = 65536;
    const uint32_t reserved = uint8_t(header[20]);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) || reserved >= pageSize - 480) return hints;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxHintFileBytes) return hints;
    in.seekg(0);
    std::string page(pageSize, '\0');
    const size_t usable = pageSize - reserved;
    for (std::streamoff offset = 0; offset + pageSize <= size; offset += pageSize) {
        if (!in.read(page.data(), pageSize)) break;
        const size_t start = offset == 0 ? 100 : 0;  // page 1 begins after the file header
        const auto type = uint8_t(page[start]);
        if (type != kInteriorIndexPage && type != kLeafIndexPage) continue;
        const size_t headerSize = type == kLeafIndexPage ? 8 : 12;
        const size_t cells = (uint8_t(page[start + 3]) << 8) | uint8_t(page[start + 4]);
        for (size_t c = 0; c < cells; ++c) {
            const size_t pointerAt = start + headerSize + 2 * c;
            if (pointerAt + 2 > usable) break;
            size_t at = (uint8_t(page[pointerAt]) << 8) | uint8_t(page[pointerAt + 1]);
            if (type == kInteriorIndexPage) at += 4;  // the left child's page number
            uint64_t payload = 0, recordHeader = 0, serialType = 0;
            if (at >= usable || !ReadVarint(page, at, usable, payload)) continue;
            const size_t recordStart = at;
            if (!ReadVarint(page, at, usable, recordHeader) || !ReadVarint(page, at, usable, serialType)) continue;
            if (serialType < 13 || serialType % 2 == 0) continue;  // the key is not text
            const size_t keyAt = recordStart + recordHeader;
            if (recordHeader > payload || keyAt >= usable) continue;
            const size_t length = std::min<size_t>((serialType - 13) / 2, usable - keyAt);
            hints.insert(page.substr(keyAt, length));
        }
    }
    return hints;
}

class Salvager {
public:
    explicit Salvager(sqlite3* db) : db_(db) {}

    bool prepare() {
        return prepare("SELECT key, type, value FROM prefs WHERE key >= ?1 ORDER BY key", up_) &&
               prepare("SELECT key, type, value FROM prefs WHERE key <= ?1 ORDER BY key DESC", down_);
    }

    // Every row from `key` up, in key order, until the table ends, a page fails, or the scan
    // reaches a row an earlier scan read (which went on from there itself). True when a page failed.
    bool scanUp(const std::string& key) { return scan(up_.get(), key, true); }
    // The same downwards from `key`. Needed beside scanUp: a seek upwards from a key that sits on an
    // interior page passes through the child page left of it, so when that child is damaged only
    // a seek from above reaches the key.
    void scanDown(const std::string& key) { scan(down_.get(), key, false); }

private:
    bool prepare(const char* sql, Statement& out) {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        out.reset(statement);
        return rc == SQLITE_OK;
    }

    bool scan(sqlite3_stmt* statement, const std::string& key, bool upwards) {
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        bool readAny = false;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            PrefRow row = DecodePrefRow(statement);
            if (row.status == PrefRowStatus::NoKey) continue;
            if (seen_.contains(row.key)) {
                if (row.key == key && !readAny) continue;  // the other direction's start
                rc = SQLITE_DONE;
                break;
            }
            readAny = true;
            seen_.insert(row.key);
            if (row.status == PrefRowStatus::Ok) {
                std::string rowKey = row.key;
                rows_.emplace(std::move(rowKey), std::move(row));
            } else {
                ++unreadable_;
            }
        }
        sqlite3_reset(statement);
        const bool damaged = rc != SQLITE_DONE;
        // Counted once, by the upward scan that ran into it (or by the first scan, when the table
        // starts with damage).
        if (damaged && upwards && (readAny || key.empty())) ++damaged_;
        return damaged;
    }

public:
    PrefSalvage finish() {
        PrefSalvage out;
        out.rows.reserve(rows_.size());
        for (auto& [key, row] : rows_) out.rows.push_back(std::move(row));
        out.damagedRegions = damaged_;
        out.unreadableRows = unreadable_;
        return out;
    }

    bool seen(const std::string& key) const { return seen_.contains(key); }

private:
    sqlite3* db_;
    Statement up_;
    Statement down_;
    std::map<std::string, PrefRow> rows_;
    std::set<std::string> seen_;  // keys read, usable or not
    int damaged_ = 0;
    int unreadable_ = 0;
};

// SQLite's URI syntax gives '%', '?' and '#' a meaning; a folder name may hold them.
std::string UriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%') out += "%25";
        else if (c == '?') out += "%3f";
        else if (c == '#') out += "%23";
        else out += c;
    }
    return out;
}

}  // namespace

PrefSalvage SalvagePrefs(const std::filesystem::path& file) {
    // Read only, so the damaged file is moved aside exactly as it was found. "immutable" is the
    // second try, for a file whose journal companions cannot be opened read only.
    for (const char* mode : {"ro", "ro&immutable=1"}) {
        sqlite3* raw = nullptr;
        const std::string uri = "file:" + UriPath(file.string()) + "?mode=" + mode;
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::unique_ptr<sqlite3, DbCloser> db(raw);
        if (rc != SQLITE_OK) continue;
        Salvager salvager(db.get());
        if (!salvager.prepare()) continue;
        // From the first key; when that stops at damage, up and down from every key found on a
        // page that still looks like a page of the table, so every readable page is reached.
        if (salvager.scanUp("")) {
            for (const std::string& hint : KeyHints(file)) {
                if (salvager.seen(hint)) continue;
                salvager.scanUp(hint);
                salvager.scanDown(hint);
            }
        }
        PrefSalvage result = salvager.finish();
        if (!result.rows.empty() || result.damagedRegions > 0 || result.unreadableRows > 0) return result;
    }
    return {};
}

}  // namespace engine
