#include "engine/store/progress_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "progress.db";

// STRICT keeps every value an integer whoever writes the file; the key is the whole row, so the
// table needs no rowid.
constexpr const char* kCreateTable =
    "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kClear = "DELETE FROM progress";
constexpr const char* kLoad = "SELECT key, value FROM progress";

// Another copy of the game closing its store holds the lock for a moment; wait that long, no more,
// since the game is starting while we wait.
constexpr int kBusyTimeoutMs = 250;

// Codes that say the file's content cannot be trusted, as opposed to a file we may not use now
// (locked, read-only, missing permissions, out of space), which must be left as it is.
bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

} // namespace

void ProgressStore::CloseDb::operator()(sqlite3* db) const noexcept {
    // The _v2 form closes once the last statement is finalized, whatever order members go in.
    sqlite3_close_v2(db);
}

void ProgressStore::FinalizeStmt::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

fs::path ProgressStore::defaultDataDir() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return fs::path(xdg) / "groundwork";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return fs::path(home) / ".local" / "share" / "groundwork";
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? fs::path(".") : here;
}

ProgressStore::ProgressStore(LogSink sink) : log_(std::move(sink)) {}

ProgressStore ProgressStore::inMemory(LogSink sink) {
    return ProgressStore(std::move(sink));
}

ProgressStore::ProgressStore(ProgressStore&&) noexcept = default;
ProgressStore& ProgressStore::operator=(ProgressStore&&) noexcept = default;
ProgressStore::~ProgressStore() = default;

ProgressStore::ProgressStore(const fs::path& dir, LogSink sink) : log_(std::move(sink)) {
    const std::string notKept = "; progress will not be kept after this run";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        log(LogLevel::Warning,
            "progress store: cannot create the folder " + dir.string() + " (" + ec.message() + ")" + notKept);
        return;
    }
    file_ = dir / kFileName;

    std::string why;
    OpenResult result = openFile(why);
    if (result == OpenResult::Corrupt) {
        const std::string damaged = why;
        if (!moveAside(why)) {
            log(LogLevel::Warning, "progress store: " + file_.string() +
                                       " is not a usable progress database (" + damaged +
                                       ") and could not be moved aside (" + why + ")" + notKept);
            file_.clear();
            return;
        }
        result = openFile(why);
    }
    if (result != OpenResult::Opened) {
        log(LogLevel::Warning, "progress store: cannot use " + file_.string() + " (" + why + ")" + notKept);
        file_.clear();
    }
}

// Turns a failed SQLite call into the reason given and the verdict on the file.
ProgressStore::OpenResult ProgressStore::openFailure(sqlite3* db, int rc, std::string& why) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        why += "; another copy of the game may have it open";
    return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unusable;
}

// One text answer of a statement that returns one row (pragmas, counts).
int ProgressStore::singleText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw_stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw_stmt, nullptr);
    std::unique_ptr<sqlite3_stmt, FinalizeStmt> stmt(raw_stmt);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    rc = sqlite3_step(stmt.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Preparing the statements is also the check of the table's layout: a missing column or a key
// that is not unique fails here.
int ProgressStore::prepareStatements(sqlite3* db, Statements& out) {
    for (auto [sql, stmt] :
         {std::pair{kUpsert, &out.upsert}, std::pair{kClear, &out.clear}, std::pair{kLoad, &out.load}}) {
        sqlite3_stmt* raw_stmt = nullptr;
        const int prc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw_stmt, nullptr);
        stmt->reset(raw_stmt);
        if (prc != SQLITE_OK) return prc;
    }
    return SQLITE_OK;
}

// Everything that can condemn the file is checked before anything is written to it, so a file
// moved aside keeps the bytes it was found with. `fresh` says the file has no progress table yet
// (and nothing else in it either).
ProgressStore::OpenResult ProgressStore::checkContents(sqlite3* db, bool& fresh, std::string& why) {
    std::string check;
    int rc = singleText(db, "PRAGMA quick_check(1)", check);
    if (rc != SQLITE_OK) return openFailure(db, rc, why);
    if (check != "ok") {
        why = "failed its consistency check: " + check;
        return OpenResult::Corrupt;
    }
    std::string ours, objects;
    if ((rc = singleText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'progress'",
                         ours)) != SQLITE_OK ||
        (rc = singleText(db, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
        return openFailure(db, rc, why);
    fresh = ours == "0";
    if (fresh && objects != "0") {
        why = "it holds other tables and no progress table";
        return OpenResult::Corrupt;
    }
    return OpenResult::Opened;
}

ProgressStore::OpenResult ProgressStore::enterLogMode(sqlite3* db, std::string& why) {
    std::string mode;
    int rc = singleText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return openFailure(db, rc, why);
    if (mode != "wal") {
        why = "cannot switch the file to write-ahead logging (journal mode stays " + mode + ")";
        return OpenResult::Unusable;
    }
    // In WAL mode a commit has written its frames to the -wal file before it returns, so a killed
    // process loses nothing it was told is saved. NORMAL leaves out the fsync at each commit: the
    // operating system still has the data, and only a power cut or kernel crash can take back
    // the last commits (never corrupting the file). FULL would add a flush to storage to every
    // changed write, a stall of milliseconds on a phone's flash in the middle of a level.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return openFailure(db, rc, why);
    return OpenResult::Opened;
}

// Reads every row of the progress table into `loaded`; a value that is not a 32-bit integer is
// reported and left out. Returns SQLITE_DONE when all rows were read.
int ProgressStore::readValues(sqlite3_stmt* load, Values& loaded) const {
    int rc;
    while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(load, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(load, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(load, 1);
        if (sqlite3_column_type(load, 1) != SQLITE_INTEGER || value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max()) {
            log(LogLevel::Warning, "progress store: '" + key + "' in " + file_.string() +
                                       " does not hold a 32-bit integer; it reads as 0");
            continue;
        }
        loaded.insert_or_assign(std::move(key), Entry{static_cast<int32_t>(value), true});
    }
    return rc;
}

ProgressStore::OpenResult ProgressStore::openFile(std::string& why) {
    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(
        file_.c_str(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    std::unique_ptr<sqlite3, CloseDb> db(raw);
    auto failed = [&](int rc) { return openFailure(db.get(), rc, why); };
    if (openRc != SQLITE_OK) return failed(openRc);
    // SQLite falls back to reading only when the file is write-protected; the game would then
    // lose every write, so treat it as unusable.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Unusable;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Closing a connection checkpoints its log into the file; a file about to be moved aside
    // must keep its bytes and its log as they were found. Turned back on once the file is ours.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The store assumes it is the file's only writer (its cache is the truth), so it keeps the
    // file locked for as long as it is open: a second copy of the game gets an in-memory store
    // instead of two caches drifting apart. Exclusive mode must be set before WAL is entered so
    // that the WAL index lives in memory rather than in a -shm file.
    int rc = sqlite3_exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);

    bool fresh = false;
    if (const OpenResult r = checkContents(db.get(), fresh, why); r != OpenResult::Opened) return r;
    Statements statements;
    if (!fresh && (rc = prepareStatements(db.get(), statements)) != SQLITE_OK) {
        const OpenResult r = failed(rc);
        if ((rc & 0xff) != SQLITE_ERROR) return r;
        why = "unexpected layout of the progress table: " + why;
        return OpenResult::Corrupt;
    }
    if (const OpenResult r = enterLogMode(db.get(), why); r != OpenResult::Opened) return r;

    if ((rc = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(rc);
    if (fresh) {
        if ((rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK ||
            (rc = prepareStatements(db.get(), statements)) != SQLITE_OK)
            return failed(rc);
    }
    Values loaded;
    if ((rc = readValues(statements.load.get(), loaded)) != SQLITE_DONE) return failed(rc);
    statements.load.reset();
    if ((rc = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    values_ = std::move(loaded);
    db_ = std::move(db);
    upsert_ = std::move(statements.upsert);
    clear_ = std::move(statements.clear);
    return OpenResult::Opened;
}

bool ProgressStore::moveAside(std::string& why) {
    const std::string stamp = ".corrupt-" + utcStamp();
    fs::path aside = withSuffix(file_, stamp);
    for (int n = 2; present(aside); ++n)
        aside = withSuffix(file_, stamp + "-" + std::to_string(n));

    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // The -wal and -shm files travel with their database under the names SQLite looks for, so
    // the moved file opens with its last commits. A stale -wal left behind would be replayed
    // into the fresh file, so failing to move it means not using the folder.
    for (const char* side : {"-wal", "-shm"}) {
        const fs::path from = withSuffix(file_, side);
        if (!present(from)) continue;
        fs::rename(from, withSuffix(aside, side), ec);
        if (ec) {
            why =
                "moved the database to " + aside.string() + " but not " + from.string() + ": " + ec.message();
            return false;
        }
    }
    log(LogLevel::Warning, "progress store: " + file_.string() + " is not a usable progress database (" +
                               why + "); moved it to " + aside.string() +
                               " and starting with empty progress");
    return true;
}

int32_t ProgressStore::read(std::string_view key) const noexcept {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second.value;
}

void ProgressStore::write(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    bool failedBefore = false;
    if (it == values_.end()) {
        // Absent already reads as 0.
        if (value == 0) return;
        it = values_.emplace(std::string(key), Entry{value, false}).first;
    } else {
        Entry& entry = it->second;
        if (entry.value == value && entry.stored) return;
        failedBefore = !entry.stored;
        entry.value = value;
    }
    if (!db_) {
        it->second.stored = true;
        return;
    }
    std::string why;
    const bool stored = storeValue(key, value, why);
    // A level rewrites its flags every frame; one line per key until it is saved is enough.
    if (!stored && !failedBefore)
        log(LogLevel::Error, "progress store: could not save '" + std::string(key) +
                                 "' = " + std::to_string(value) + " to " + file_.string() + " (" + why +
                                 "); it holds for this run only");
    it->second.stored = stored;
}

bool ProgressStore::storeValue(std::string_view key, int32_t value, std::string& why) {
    sqlite3_stmt* stmt = upsert_.get();
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(stmt, 2, value);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    why = sqlite3_errmsg(db_.get());
    // A statement in autocommit mode rolls itself back; after some I/O errors the transaction
    // stays open, and the next write must not join it.
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void ProgressStore::deleteAll() {
    values_.clear();
    if (!db_) return;
    const int rc = sqlite3_step(clear_.get());
    sqlite3_reset(clear_.get());
    if (rc == SQLITE_DONE) return;
    const std::string why = sqlite3_errmsg(db_.get());
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    log(LogLevel::Error, "progress store: could not clear " + file_.string() + " (" + why +
                             "); the old values may return on the next run");
}

void ProgressStore::log(LogLevel level, std::string_view text) const {
    if (log_) log_(level, text);
}

} // namespace engine
