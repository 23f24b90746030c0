#pragma once
// The local persistent key-value store: one SQLite file per store name under
// $XDG_DATA_HOME/halvorine/ (default ~/.local/share/halvorine/), named
// <store name>.sqlite3, with the table entries(key TEXT PRIMARY KEY, value
// TEXT NOT NULL) holding each value as JSON.
//
// Values keep their kind: numbers, Booleans, texts (and null). Every write is
// one committed transaction with synchronous=FULL, so a value set is on disk
// when set() returns; flush() has nothing left to write. Writes made while a
// Batch lives are one transaction instead, on disk when the batch ends. Reads come from an
// in-memory copy, which keeps a value set during the run even when the disk
// refused it. Each of these says one log line and keeps the file as it is:
// a store that another program holds locked past a 2 s wait (values then
// last for this run only) and a store that may only be read (read-only
// folder, file or disk: its values are read, changes last for this run). Only
// a file SQLite itself finds damaged (not a database, or malformed) is moved
// aside (renamed with a ".corrupt-<time>" suffix) and a fresh store starts.

#include "platform/core/ClassInfo.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LocalStore : public Object {
    PLATFORM_CLASS(LocalStore, Object)
public:
    // The store of that name in the default folder.
    static Ref<LocalStore> getLocal(std::string_view name);
    // The store of that name in the given folder (created when missing).
    LocalStore(std::string_view name, const std::string& directory);
    ~LocalStore() override;

    // $XDG_DATA_HOME/halvorine, or ~/.local/share/halvorine.
    static std::string defaultDirectory();
    // Whether the path, with every link that exists resolved, lies in the folder
    // (or is the folder itself). Used wherever a path must stay in the data folder.
    // A NUL in either is never held: the system calls would stop reading at it
    // while the rest of the path still counts everywhere else.
    static bool holds(const std::string& folder, const std::string& path);
    // The file name for a store name: characters outside [A-Za-z0-9_.-] become "_".
    static std::string fileNameFor(std::string_view name);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }

    bool has(std::string_view key) const;
    // Undefined when the key is absent.
    Value get(std::string_view key) const;
    // Numbers, Booleans, texts and null; undefined removes the key; other
    // values are refused with a log line. False when the disk write failed.
    bool set(std::string_view key, const Value& value);
    bool remove(std::string_view key);
    bool clear();
    // Every write is already committed; true while the file is in use.
    bool flush();
    std::vector<std::string> keys() const;

    // While one lives (the outermost, when nested), the store's writes gather
    // in one transaction, committed when it ends: one wait for the disk for
    // them all. A store another program holds past the busy wait, or one that
    // may only be read, writes each value as without it.
    class Batch {
    public:
        explicit Batch(LocalStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Ref<LocalStore> store_;
    };

private:
    struct Db;
    struct Failure {
        int code;  // SQLite's primary result code; SQLITE_OK when open
        std::string why;
    };
    static constexpr int kBusyTimeoutMs = 2000;
    Failure open(bool readOnly);
    Failure openFile(bool readOnly, bool immutable);
    // False, with a log line, when the file cannot be moved.
    bool moveAside(const std::string& why);
    bool write(std::string_view key, const std::string* json);
    void beginBatch();
    void endBatch();

    std::string name_;
    std::string path_;
    std::unique_ptr<Db> db_;
    std::map<std::string, Value, std::less<>> values_;
    int batchDepth_ = 0;
    bool inTransaction_ = false;
};

}  // namespace platform
