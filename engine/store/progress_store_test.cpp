/*
 * Runs ProgressStore against real files and checks what it reads back, what lands on disk and what
 * it logs. The fixture gives each test a temporary folder of its own and collects the log lines,
 * so stored values and reports can be compared. Tests that reopen the file first let the earlier
 * store go out of scope, because a second store on a held file falls back to memory. The damage
 * cases build a database, spoil it and then open it through the store. The kill test forks a child
 * that acknowledges its writes over a pipe, and compares the file with those acknowledgements
 * after killing it.
 */
#include "engine/store/progress_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using engine::LogLevel;
using engine::ProgressStore;

struct Line {
    LogLevel level;
    std::string text;
};

// A fresh folder per test, and the log lines the stores of the test wrote. Named after the
// module so that `ctest -R store` picks these tests out.
class storeProgress : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX inside this buffer, so the string must be writable
        // and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "gw-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The data folder is only named here, not created: opening a store has to create it, and
        // helpers that place files there first create it themselves.
        dir_ = root_ / "data";
    }
    void TearDown() override {
        // The error_code overloads keep a failed cleanup from throwing out of the teardown.
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    // The sink captures the fixture, so a store using it must be gone before the fixture is. The
    // text arrives as a view and is copied, since lines are inspected after the call that logged
    // them has ended.
    engine::LogSink sink() {
        return [this](LogLevel level, std::string_view text) {
            lines_.push_back({level, std::string(text)});
        };
    }
    // Every call opens the same file, so a store from an earlier call must be destroyed first or
    // the new one will not be persistent.
    ProgressStore open() { return ProgressStore(dir_, sink()); }
    fs::path db() const { return dir_ / "progress.db"; }

    std::vector<Line> linesAt(LogLevel level) const {
        std::vector<Line> out;
        for (const Line& l : lines_)
            if (l.level == level) out.push_back(l);
        return out;
    }
    // Files whose name starts with the store file's name, other than the store's own three.
    std::vector<fs::path> asideFiles() const { return asideFiles(dir_); }
    // Takes the folder as a parameter because some cases open a store outside dir_. The folder
    // must exist, or the iterator throws.
    static std::vector<fs::path> asideFiles(const fs::path& dir) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 can match only at the start of the name, so this is a prefix
            // test; progress.db and progress.db-wal do not pass it.
            if (name.rfind("progress.db.corrupt-", 0) == 0) out.push_back(e.path());
        }
        // Directory order is unspecified. Sorting puts a database before its log, as a name sorts
        // ahead of the same name with "-wal" added, and the damage test relies on that to take
        // index 0 as the database.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_, dir_;
    std::vector<Line> lines_;
};

// A file that cannot be opened gives an empty string rather than a failure, so a missing log and
// an empty one look alike.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spew(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST_F(storeProgress, AbsentKeysReadZeroAndValuesComeBackAfterReopening) {
    {
        ProgressStore store = open();
        ASSERT_TRUE(store.persistent());
        EXPECT_EQ(store.read("level2"), 0);
        // The empty string is an ordinary key: absent here, and holding 3 after the write below.
        EXPECT_EQ(store.read(""), 0);
        store.write("level2", 1);
        store.write("red count whatever", 6);
        // The second write to the same key takes the replace path; reading 12 after reopening
        // shows that the row was updated in the file and not merely in memory.
        store.write("red count whatever", 12);
        store.write("", 3);
        EXPECT_EQ(store.read("level2"), 1);
        EXPECT_EQ(store.read("red count whatever"), 12);
        EXPECT_EQ(store.read("level3"), 0);
    }
    ProgressStore again = open();
    EXPECT_TRUE(again.persistent());
    EXPECT_EQ(again.read("level2"), 1);
    EXPECT_EQ(again.read("red count whatever"), 12);
    EXPECT_EQ(again.read(""), 3);
    EXPECT_EQ(again.read("level3"), 0);
    // The streamed text is evaluated only when the check fails, which means lines_ has an element,
    // so front() is never called on an empty vector.
    EXPECT_TRUE(lines_.empty()) << lines_.front().text;
}

TEST_F(storeProgress, ExtremeAndNegativeValuesAndOddKeysSurviveExactly) {
    // The keys include SQL text, which must be bound as data, and one with a NUL byte, whose
    // length is given as 10 (3 + 1 + 6) because a plain literal would end after "nul". The
    // accented key is split into two literals since the hex escape \xA7 would otherwise take the
    // following "e" as another digit.
    const std::map<std::string, int32_t> cases = {
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
        {"minus one", -1},
        {"level5", 2},
        {"quote ' and ?1 and ; DROP TABLE progress; --", 7},
        {std::string("nul\0inside", 10), 8},
        {"level1on", 1},
        {std::string(300, 'k'), 9},
        {"t\xC3\xBCrk\xC3\xA7"
         "e",
         10},
    };
    {
        ProgressStore store = open();
        for (const auto& [key, value] : cases)
            store.write(key, value);
    }
    ProgressStore again = open();
    for (const auto& [key, value] : cases)
        EXPECT_EQ(again.read(key), value) << key;
    EXPECT_EQ(again.read("nul"), 0) << "a key is its whole text, bytes after a NUL included";
}

TEST_F(storeProgress, DeleteAllClearsTheFileAndTheStoreKeepsWorking) {
    {
        ProgressStore store = open();
        store.write("level2", 1);
        store.write("toplammsayi", 4);
        store.deleteAll();
        EXPECT_EQ(store.read("level2"), 0);
        EXPECT_EQ(store.read("toplammsayi"), 0);
        // Writing after deleteAll() checks that the clear left the store usable, and the reopening
        // below that this key alone came back.
        store.write("red count whatever", 6);
    }
    ProgressStore again = open();
    EXPECT_EQ(again.read("level2"), 0);
    EXPECT_EQ(again.read("toplammsayi"), 0);
    EXPECT_EQ(again.read("red count whatever"), 6);
}

TEST_F(storeProgress, WritingZeroOverAValueStoresTheZero) {
    {
        ProgressStore store = open();
        store.write("toplammsayi", 5);
        // Zero is also what an absent key reads, but here the key holds 5, so this write is a
        // change and must reach the file. If it were skipped, the reopened store would read 5.
        store.write("toplammsayi", 0);
    }
    EXPECT_EQ(open().read("toplammsayi"), 0);
}

TEST_F(storeProgress, InMemoryStoreKeepsValuesForItsOwnLifeOnly) {
    ProgressStore store = ProgressStore::inMemory(sink());
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.file().empty());
    store.write("level2", 1);
    store.write("level3", -4);
    EXPECT_EQ(store.read("level2"), 1);
    store.deleteAll();
    EXPECT_EQ(store.read("level3"), 0);
    EXPECT_TRUE(lines_.empty());
}

// The store's files as they lie on disk, with their modification times.
struct DiskState {
    std::string db, wal;
    timespec dbTime{}, walTime{};
};

// A missing file leaves its bytes empty and its time zero, so a log that appears or vanishes
// between two snapshots counts as a difference.
DiskState diskState(const fs::path& db) {
    DiskState s;
    s.db = slurp(db);
    s.wal = slurp(fs::path(db.string() + "-wal"));
    struct stat st {};
    if (stat(db.c_str(), &st) == 0) s.dbTime = st.st_mtim;
    if (stat((db.string() + "-wal").c_str(), &st) == 0) s.walTime = st.st_mtim;
    return s;
}

// Both bytes and times are compared: rewriting identical content would leave the bytes equal and
// show only in the modification time. timespec has no equality operator, hence the separate
// fields.
bool sameDisk(const DiskState& a, const DiskState& b) {
    return a.db == b.db && a.wal == b.wal && a.dbTime.tv_sec == b.dbTime.tv_sec &&
           a.dbTime.tv_nsec == b.dbTime.tv_nsec && a.walTime.tv_sec == b.walTime.tv_sec &&
           a.walTime.tv_nsec == b.walTime.tv_nsec;
}

TEST_F(storeProgress, RewritingTheSameValueLeavesTheFilesUntouched) {
    // The store stays open throughout, because closing the last connection makes SQLite fold the
    // log into the database and would change the files by itself.
    ProgressStore store = open();
    store.write("level2", 1);
    store.write("toplammsayi", 3);

    // File times move in steps of a clock tick; wait a few so a real write would show.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    settle();
    const DiskState before = diskState(db());
    ASSERT_FALSE(before.wal.empty()) << "the store keeps its commits in the write-ahead log";
    // Covers both kinds of unchanged write, 300 calls in total: two keys that already hold the
    // value, and zero to a key that does not exist.
    for (int frame = 0; frame < 100; ++frame) {
        store.write("level2", 1);
        store.write("toplammsayi", 3);
        store.write("level9", 0); // absent reads as 0 already
    }
    settle();
    EXPECT_TRUE(sameDisk(before, diskState(db())));

    // The same comparison does see a write that changes a value.
    store.write("toplammsayi", 4);
    settle();
    // Without this control the test would also pass if the snapshots were blind to writes.
    EXPECT_FALSE(sameDisk(before, diskState(db())));
}

TEST_F(storeProgress, DefaultDataDirFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdg, home;
        fs::path expected;
    };
    // With neither variable usable the current folder itself is expected, with no groundwork
    // folder added.
    const fs::path cwd = fs::current_path();
    const std::vector<Case> cases = {
        {"/x/data", "/home/p", "/x/data/groundwork"},
        {std::nullopt, "/home/p", "/home/p/.local/share/groundwork"},
        {"", "/home/p", "/home/p/.local/share/groundwork"},
        {"relative/data", "/home/p", "/home/p/.local/share/groundwork"},
        {std::nullopt, std::nullopt, cwd},
        {std::nullopt, "", cwd},
    };
    // Copies the value because the pointer from getenv may stop being valid once setenv changes
    // the variable. An unset variable stays distinct from an empty one.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    // The environment belongs to the whole process, so both variables are saved here and put back
    // after the loop. The loop uses EXPECT, which carries on after a failure, so a mismatch cannot
    // skip the restoring.
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(ProgressStore::defaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
    put("XDG_DATA_HOME", xdg);
    put("HOME", home);
}

// ---- damaged files ----

std::string randomBytes(std::size_t n, unsigned seed) {
    // A fixed seed gives the same bytes on every run, so a damage case that fails can be repeated
    // exactly.
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(rng() & 0xff);
    return out;
}

// A real store file with enough rows to span many pages.
void writeManyKeys(const fs::path& dir) {
    ProgressStore store(dir, {});
    // Values start at 1, so no key here reads 0: "key number 5" holds 6, and a later 0 for it
    // shows that the old contents were not taken over.
    for (int i = 0; i < 3000; ++i)
        store.write("key number " + std::to_string(i), i + 1);
}

// Ways a player's store file comes to be damaged; each leaves its damage at `db` in `dir`.
void damageWithRandomBytes(const fs::path& dir, const fs::path& db) {
    fs::create_directories(dir);
    spew(db, randomBytes(8192, 1));
}

void damagePageUnderLoggedCommits(const fs::path& dir, const fs::path& db) {
    // The database is built in a sibling folder and only its two files are copied over, so the
    // folder under test has no connection open on it.
    const fs::path live = dir.parent_path() / "live";
    fs::create_directories(live);
    fs::create_directories(dir);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((live / "progress.db").c_str(), &other), SQLITE_OK);
    // Automatic checkpoints are off so that the split is controlled by hand: the TRUNCATE
    // checkpoint moves the 3000 rows into the database file and empties the log, then the UPDATE
    // leaves a single commit that exists in the log alone.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
        "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, "
        "WITHOUT ROWID;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999)"
        "  INSERT INTO progress SELECT 'key number ' || i, i + 1 FROM n;"
        "PRAGMA wal_checkpoint(TRUNCATE);"
        "UPDATE progress SET value = -1 WHERE key = 'key number 5';";
    ASSERT_EQ(sqlite3_exec(other, setup, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    // A copy taken while the connection is open is what a killed game leaves behind.
    std::string bytes = slurp(live / "progress.db");
    // Both files must be read before the close below, which would write the log back into the
    // database and delete it.
    const std::string wal = slurp(live / "progress.db-wal");
    sqlite3_close(other);
    ASSERT_GT(bytes.size(), 16 * 4096u);
    ASSERT_FALSE(wal.empty());
    // Offset 12 * 4096 = 49152 is the start of page 13, counting from 1. The replacement is
    // exactly as long, so the file keeps its size and the damage is in the content alone; the size
    // check above ensures that the page exists.
    bytes.replace(12 * 4096, 4096, randomBytes(4096, 2));
    spew(db, bytes);
    spew(db.string() + "-wal", wal);
}

void damageByCuttingInHalf(const fs::path& dir, const fs::path& db) {
    writeManyKeys(dir);
    const auto size = fs::file_size(db);
    ASSERT_GT(size, 8 * 4096u);
    // The remaining half still refers to pages that are now gone. The size check above makes sure
    // that several whole pages are lost.
    fs::resize_file(db, size / 2);
}

void damageByOverwritingAPage(const fs::path& dir, const fs::path& db) {
    writeManyKeys(dir);
    std::string bytes = slurp(db);
    ASSERT_GT(bytes.size(), 6 * 4096u);
    // Replaces page 5 (offset 16384) and leaves the header on page 1 intact, so the file still
    // looks like a database from its first bytes.
    bytes.replace(4 * 4096, 4096, randomBytes(4096, 3));
    spew(db, bytes);
}

void damageTheFreePageList(const fs::path& dir, const fs::path& db) {
    writeManyKeys(dir);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // The comparison is on text, so "key number 10" is also greater than "key number 1". Rows 0
    // and 1 stay and the other 2998 go, which empties many pages and puts them on the free list.
    ASSERT_EQ(sqlite3_exec(other, "DELETE FROM progress WHERE key > 'key number 1'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closing comes before reading the file, so that changes still in the log have been moved into
    // it.
    sqlite3_close(other);
    std::string bytes = slurp(db);
    // The first free page's number sits big-endian at offset 32 of the header.
    const uint32_t trunk = (uint32_t(uint8_t(bytes[32])) << 24) | (uint32_t(uint8_t(bytes[33])) << 16) |
                           (uint32_t(uint8_t(bytes[34])) << 8) | uint32_t(uint8_t(bytes[35]));
    // Zero would mean that there is no free page, and page 1 holds the header, so a valid number
    // is at least 2.
    ASSERT_GT(trunk, 1u);
    // Pages count from 1 and offsets from 0: a first free page of 10 starts at 9 * 4096 = 36864.
    // The pages with live rows are untouched, so reading the values alone would still succeed.
    bytes.replace((trunk - 1) * 4096, 4096, randomBytes(4096, 4));
    spew(db, bytes);
}

// A database that holds one table made by `sql` and nothing of the store's.
void writeForeignDatabase(const fs::path& dir, const fs::path& db, const char* sql) {
    fs::create_directories(dir);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(storeProgress, DamagedFileIsMovedAsideAndTheGameStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& db)> damage;
    };
    const std::vector<Case> cases = {
        {"random bytes", damageWithRandomBytes},
        {"a damaged page under commits still in the log, as a kill leaves it", damagePageUnderLoggedCommits},
        {"a real store cut in half", damageByCuttingInHalf},
        {"a real store with a page overwritten", damageByOverwritingAPage},
        {"a broken list of free pages, which reading the values would not notice", damageTheFreePageList},
        {"a database of something else",
         [](const fs::path& dir, const fs::path& db) {
             writeForeignDatabase(dir, db, "CREATE TABLE scores(name TEXT, points REAL)");
         }},
        {"a progress table of the wrong layout",
         [](const fs::path& dir, const fs::path& db) {
             writeForeignDatabase(dir, db, "CREATE TABLE progress(name TEXT, amount INTEGER)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, moved-aside files included, so the counts below
        // belong to this case alone.
        fs::remove_all(dir_);
        lines_.clear();
        c.damage(dir_, db());
        // A failed ASSERT inside a helper returns from that helper only, so the test has to check
        // for it and stop here itself.
        if (HasFatalFailure()) return;
        // The snapshot is taken after the damage and before the store opens, since opening moves
        // these files away.
        const std::string original = slurp(db());
        const bool hadWal = fs::exists(db().string() + "-wal");
        const std::string originalWal = hadWal ? slurp(db().string() + "-wal") : "";
        {
            ProgressStore store = open();
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.read("key number 5"), 0);
            store.write("level2", 1);
        }
        // The database, and its log under the name SQLite looks for (an empty log when the file
        // had none: opening it made one).
        const std::vector<fs::path> aside = asideFiles();
        // With a log present, both files must have been kept. Without one, the database alone is
        // enough, and a second file may be the empty log.
        ASSERT_GE(aside.size(), hadWal ? 2u : 1u);
        ASSERT_LE(aside.size(), 2u);
        // Comparing inside EXPECT_TRUE keeps a failure from printing whole binary files, as
        // EXPECT_EQ would.
        EXPECT_TRUE(slurp(aside[0]) == original) << "the player's file is kept, byte for byte";
        if (aside.size() == 2) {
            EXPECT_EQ(aside[1], fs::path(aside[0].string() + "-wal"));
            EXPECT_TRUE(slurp(aside[1]) == originalWal) << "and its log";
        }
        const auto warnings = linesAt(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].text.find(db().string()), std::string::npos) << warnings[0].text;
        EXPECT_NE(warnings[0].text.find(aside[0].string()), std::string::npos) << warnings[0].text;
        EXPECT_TRUE(linesAt(LogLevel::Error).empty());

        // Cleared so that the check after reopening sees new lines only: the replacement file must
        // open without a second warning.
        lines_.clear();
        ProgressStore again = open();
        EXPECT_EQ(again.read("level2"), 1) << "the fresh file works";
        EXPECT_TRUE(lines_.empty());
    }
}

TEST_F(storeProgress, OutOfRangeValueWrittenByHandReadsZeroWithAWarning) {
    {
        ProgressStore store = open();
        store.write("level2", 1);
    }
    // A plain SQLite connection puts in a value that write() cannot express: 5000000000 fits
    // SQLite's 64-bit integers but exceeds the int32_t maximum of 2147483647. The store above is
    // closed by now, so the file is free.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "INSERT INTO progress VALUES('level3', 5000000000)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);

    ProgressStore store = open();
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.read("level2"), 1);
    EXPECT_EQ(store.read("level3"), 0);
    const auto warnings = linesAt(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find("level3"), std::string::npos) << warnings[0].text;
    // One bad value must not cost the player the rest: the file stays in place and level2 is still
    // read from it.
    EXPECT_TRUE(asideFiles().empty());
}

// ---- places the store cannot use ----

TEST_F(storeProgress, UnusablePlaceGivesAnInMemoryStoreWithAWarning) {
    struct Case {
        const char* name;
        // Prepares the place and returns the folder to open; may keep something alive meanwhile.
        std::function<fs::path(const fs::path& root, std::optional<ProgressStore>& holder)> prepare;
    };
    const std::vector<Case> cases = {
        {"the folder's parent is a file",
         [](const fs::path& root, std::optional<ProgressStore>&) {
             // A path below a plain file cannot be created by any user, so this case also works
             // when the tests run as root.
             spew(root / "plain-file", "x");
             return root / "plain-file" / "groundwork";
         }},
        {"the store file is a folder",
         [](const fs::path& root, std::optional<ProgressStore>&) {
             fs::create_directories(root / "busy" / "progress.db");
             return root / "busy";
         }},
        {"another copy of the game holds the file",
         [this](const fs::path& root, std::optional<ProgressStore>& holder) {
             // Built inside the caller's optional so that it outlives this function and still
             // holds the file when the second store tries to open it.
             holder.emplace(root / "shared", sink());
             EXPECT_TRUE(holder->persistent());
             holder->write("level2", 1);
             return root / "shared";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        std::optional<ProgressStore> holder;
        const fs::path dir = c.prepare(root_, holder);
        // Drops anything logged while preparing, so the counts below concern the second store
        // only.
        lines_.clear();
        ProgressStore store(dir, sink());
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(store.read("level2"), 0);
        store.write("level3", 1);
        EXPECT_EQ(store.read("level3"), 1) << "the run goes on in memory";
        const auto warnings = linesAt(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].text.find(dir.string()), std::string::npos) << warnings[0].text;
        // The write to the in-memory store must add no line: losing the file is reported once, at
        // opening.
        EXPECT_EQ(lines_.size(), 1u);
        if (holder) {
            EXPECT_EQ(holder->read("level2"), 1);
            // The first store must be unaffected by the failed attempt, so it is read and written
            // again, and its file must neither be gone nor moved aside.
            holder->write("level4", 1);
            EXPECT_TRUE(fs::exists(dir / "progress.db"));
            EXPECT_TRUE(asideFiles(dir).empty()) << "a locked file is not damaged";
        }
    }
}

TEST_F(storeProgress, FolderWithoutWritePermissionGivesAnInMemoryStore) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, where folder permissions do not stop writes; the folder cases "
                        "above force the same failure by other means";
    fs::create_directories(dir_);
    // Read and search permission remain, so the folder can be entered and listed but no file can
    // be created in it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    ProgressStore store = open();
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(linesAt(LogLevel::Warning).size(), 1u);
}

// Makes every write to a regular file beyond its first byte fail, as a full disk would, until
// destroyed.
class FileSizeLimit {
  public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. Ignoring it
        // before the limit is lowered turns the event into an ordinary write error that the store
        // can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved_;
        // Only the soft limit drops; the hard limit stays as it was, so the destructor may raise
        // the soft one again without special rights.
        tight.rlim_cur = 1;
        active_ = setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit() {
        // Undone in reverse order: the limit goes back up before the signal regains its old
        // handler, so there is no moment when a write could end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool active() const { return active_; }

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(storeProgress, WriteThatCannotReachTheDiskIsAnErrorAndIsRetriedByTheNextSameWrite) {
    ProgressStore store = open();
    store.write("level2", 1);
    ASSERT_TRUE(store.persistent());

    // Results are kept in locals and checked after the limit is lifted, since it applies to the
    // whole process and would also stop test output sent to a regular file.
    int32_t readDuringFailure = 0;
    std::size_t errorsAfterFirst = 0, errorsAfterRepeat = 0;
    {
        FileSizeLimit full;
        ASSERT_TRUE(full.active());
        store.write("level3", 1);
        errorsAfterFirst = linesAt(LogLevel::Error).size();
        // The same value again, yet not an unchanged write: the entry is not marked as stored, so
        // the disk is tried once more. It fails again, and must do so without a second error line.
        store.write("level3", 1); // a level rewrites its flag each frame
        errorsAfterRepeat = linesAt(LogLevel::Error).size();
        readDuringFailure = store.read("level3");
    }
    EXPECT_EQ(readDuringFailure, 1) << "the running game still sees the value";
    ASSERT_EQ(errorsAfterFirst, 1u);
    EXPECT_EQ(errorsAfterRepeat, 1u) << "one error line per key, not one per frame";
    const std::string error = linesAt(LogLevel::Error)[0].text;
    EXPECT_NE(error.find("level3"), std::string::npos) << error;
    EXPECT_NE(error.find(db().string()), std::string::npos) << error;

    // Space is back: the next write of the same value saves it.
    store.write("level3", 1);
    store.write("level4", 1);
    // Still the one line from the failure, so both writes after it went through quietly.
    EXPECT_EQ(linesAt(LogLevel::Error).size(), 1u);
    lines_.clear();
    { ProgressStore closing = std::move(store); }
    // The block above moved the store into a local that was destroyed at once, closing the file.
    // Otherwise this store would find it held and run in memory.
    ProgressStore again = open();
    EXPECT_EQ(again.read("level2"), 1);
    EXPECT_EQ(again.read("level3"), 1);
    EXPECT_EQ(again.read("level4"), 1);
    EXPECT_TRUE(lines_.empty());
}

// ---- killed mid-stream ----

constexpr int kKeys = 37;

std::string killKey(uint32_t k) {
    return "kill key " + std::to_string(k);
}

// The value of the n-th write of the stream; both signs, and never the same twice in a row for
// a key.
int32_t streamValue(uint64_t n) {
    // The cast keeps the low 32 bits: n = 0 gives 1, and n = 1 gives 2654435762, which as a signed
    // number is -1640531534. The multiplier is odd, so two writes less than 2^32 apart never share
    // a value, and a stale value can be told from the current one.
    return static_cast<int32_t>(static_cast<uint32_t>(n * 2654435761u + 1));
}

// Small enough for a pipe write to be atomic, so a kill leaves either a whole report or none.
struct Ack {
    uint64_t n;
};

// Kills and reaps the writer if a failed check leaves the round early.
struct Writer {
    // Negative means that there is nothing to kill. The test sets it after the fork and resets it
    // once the child is reaped, so the destructor cannot signal an unrelated process that was
    // given the same number.
    pid_t pid = -1;
    ~Writer() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The child writes the stream from `first` on and reports each write once write() has returned.
[[noreturn]] void writeStream(const fs::path& dir, uint64_t first, int pipeOut) {
    // Opened after the fork, as an SQLite connection must not be carried across one. Leaving
    // through _exit skips the test framework's cleanup in the child, and the status tells the
    // parent which step failed.
    ProgressStore store(dir, {});
    if (!store.persistent()) _exit(3);
    for (uint64_t n = first;; ++n) {
        store.write(killKey(static_cast<uint32_t>(n % kKeys)), streamValue(n));
        // Sent only after write() has returned, so a report the parent receives stands for a value
        // that must already be in the file.
        const Ack ack{n};
        if (::write(pipeOut, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) _exit(4);
    }
}

TEST_F(storeProgress, EveryAcknowledgedWriteSurvivesAKillNineAtAnyMoment) {
    // After how many acknowledgements the parent kills: at once, within the first commits, and
    // across the log's automatic checkpoints.
    const std::vector<uint64_t> killAfter = {1, 2, 37, 400, 999, 1800, 3500, 6000};
    // Carried over from round to round, so values from early rounds must also survive the later
    // kills.
    std::map<uint32_t, int32_t> expected; // last acknowledged value per key
    uint64_t next = 0;
    for (std::size_t round = 0; round < killAfter.size(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Writer writer;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeStream(dir_, next, fds[1]);
        }
        writer.pid = child;
        // The parent has to give up its copy of the write end, or the reads below would never see
        // end of file once the child is dead.
        close(fds[1]);
        uint64_t acked = 0;
        std::optional<uint64_t> last;
        Ack ack{};
        bool killed = false;
        // Reading goes on after the kill until the pipe is empty. Reports still queued there were
        // sent after their commits, so those writes count too, and acked can end above the round's
        // target.
        while (::read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
            ASSERT_EQ(ack.n, last ? *last + 1 : next);
            last = ack.n;
            expected[static_cast<uint32_t>(ack.n % kKeys)] = streamValue(ack.n);
            if (++acked == killAfter[round] && !killed) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        // Waiting ensures that the child is gone and its file locks are released before the parent
        // opens the store.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        writer.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;
        ASSERT_TRUE(last.has_value());

        // The write after the last acknowledged one may have been committed just before the
        // kill, without its report: the file then holds one newer value for that key.
        const uint64_t unreported = *last + 1;
        // If the last report was for write 36, the open question is write 37, which belongs to key
        // 0: that key may hold either streamValue(0) or streamValue(37).
        const uint32_t unreportedKey = static_cast<uint32_t>(unreported % kKeys);
        ProgressStore store(dir_, sink());
        ASSERT_TRUE(store.persistent());
        for (uint32_t k = 0; k < kKeys; ++k) {
            const int32_t got = store.read(killKey(k));
            const auto it = expected.find(k);
            // A key with no acknowledged write so far must read 0, as after the first round, which
            // may end with a single report.
            const int32_t want = it == expected.end() ? 0 : it->second;
            if (k == unreportedKey && got == streamValue(unreported)) {
                // The unreported value turned out to be in the file, so from now on it is required
                // like an acknowledged one.
                expected[k] = got;
                continue;
            }
            EXPECT_EQ(got, want) << killKey(k) << " after " << acked << " acknowledged writes";
        }
        EXPECT_TRUE(lines_.empty()) << lines_.front().text;
        // Skips the unreported number whether or not it was committed. After a last report of 99,
        // write 100 is in doubt and the next round starts at 101.
        next = unreported + 1;
        // The next round's writer needs the file, and opens it as the game would on its next run.
    }
}

} // namespace
