// The progress store: the game's only memory between runs, a table of named signed 32-bit
// integers kept in an SQLite file.
//
// Every value is held in memory from the moment the store opens, so read() is a hash lookup and a
// write of the value a key already holds returns without touching the disk (the level flow
// rewrites the same flag every frame). A write that changes a value is one SQLite transaction,
// committed before write() returns: once write() has returned, the value is in the file and
// survives the process being killed at any later moment.
//
// The store never throws and never stops the game. A file that is not a sound progress database
// is moved aside and the game starts with an empty store; a folder or file that cannot be used
// (unwritable, or held by another running copy of the game) gives a store that lives in memory
// only for this run. Both are reported on the log sink as warnings, and a write that fails to
// reach the disk as an error; the value still reads back for the rest of the run.
//
// Main thread only: one store is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/store/log_sink.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class ProgressStore {
  public:
    // Where the store lives unless the command line says otherwise: $XDG_DATA_HOME/groundwork,
    // else $HOME/.local/share/groundwork, else the current folder.
    static std::filesystem::path defaultDataDir();

    // Opens <dir>/progress.db, creating the folder and the file when they are missing.
    ProgressStore(const std::filesystem::path& dir, LogSink sink);

    // A store that keeps nothing after the run: for tests, and when no folder is usable.
    static ProgressStore inMemory(LogSink sink);

    ProgressStore(ProgressStore&&) noexcept;
    ProgressStore& operator=(ProgressStore&&) noexcept;
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;
    ~ProgressStore();

    // The stored value, 0 for a key never written or cleared by deleteAll().
    int32_t read(std::string_view key) const noexcept;
    // Creates or replaces the value. Writing the value a key already reads (0 for an absent key)
    // changes nothing and costs no disk access.
    void write(std::string_view key, int32_t value);
    // Removes every key at once.
    void deleteAll();

    // True when the values reach a file and will be there on the next run.
    bool persistent() const noexcept { return db_ != nullptr; }
    // The database file, empty for an in-memory store.
    const std::filesystem::path& file() const noexcept { return file_; }

  private:
    explicit ProgressStore(LogSink sink);

    struct Entry {
        int32_t value = 0;
        // False after a write that failed to reach the file, so that writing the same value
        // again tries the disk again instead of counting as unchanged.
        bool stored = true;
    };
    // Lets a std::string_view find a std::string key without building a string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    struct CloseDb {
        void operator()(sqlite3* db) const noexcept;
    };
    struct FinalizeStmt {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };
    enum class OpenResult { Opened, Corrupt, Unusable };

    // The statements kept for the life of an open file; `load` is only needed while opening.
    struct Statements {
        std::unique_ptr<sqlite3_stmt, FinalizeStmt> upsert, clear, load;
    };
    using Values = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    OpenResult openFile(std::string& why);
    static OpenResult openFailure(sqlite3* db, int rc, std::string& why);
    static int singleText(sqlite3* db, const char* sql, std::string& out);
    static int prepareStatements(sqlite3* db, Statements& out);
    static OpenResult checkContents(sqlite3* db, bool& fresh, std::string& why);
    static OpenResult enterLogMode(sqlite3* db, std::string& why);
    int readValues(sqlite3_stmt* load, Values& loaded) const;
    bool moveAside(std::string& why);
    bool storeValue(std::string_view key, int32_t value, std::string& why);
    void log(LogLevel level, std::string_view text) const;

    LogSink log_;
    std::filesystem::path file_;
    Values values_;
    std::unique_ptr<sqlite3, CloseDb> db_;
    std::unique_ptr<sqlite3_stmt, FinalizeStmt> upsert_;
    std::unique_ptr<sqlite3_stmt, FinalizeStmt> clear_;
};

} // namespace engine
