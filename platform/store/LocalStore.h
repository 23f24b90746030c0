#pragma once
// The local persistent key-value store: one SQLite file per store name under
// $XDG_DATA_HOME/halvorine/ (default ~/.local/share/halvorine/), named
// <store name>.sqlite3, with the table entries(key TEXT PRIMARY KEY, value
// TEXT NOT NULL) holding each value as JSON.
//
// Values keep their kind: numbers, Booleans, texts (and null). Every write is
// one committed transaction with synchronous=FULL, so a value set is on disk
// when set() returns true. Writes made while a Batch lives are one transaction
// instead, on disk when the batch ends. Reads come from an in-memory copy,
// which is the truth for this run: it keeps a value set during the run even
// when the disk refused it.
//
// No operation during the run waits for the disk's lock longer than a few
// milliseconds, as they run on the main thread between frames. When another program holds the
// store locked (at the open or at a write), one line says so and changes
// gather in memory at once, without touching the file; every frame tries
// again without waiting, and the first try that gets the lock writes all of them in
// one transaction (the last change of a key wins) and says so in one line. A
// store locked at its open reads its values from the file then; until then
// reads give what this run set. At the end of the run (finishAll(), or the
// store's destruction) one last try waits at most a quarter of a second, and
// one line names the keys whose changes did not reach the disk.
//
// Each of these says one log line and keeps the file as it is: a store that
// may only be read (read-only folder, file or disk: its values are read,
// changes last for this run) and one that cannot be opened. Only a file
// SQLite itself finds damaged (not a database, or malformed) is moved aside
// (renamed with a ".corrupt-<time>" suffix) and a fresh store starts.

#include "platform/core/ClassInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
    // values are refused with a log line. True when the change is on disk (or
    // in the open batch's transaction); false when it waits for a locked store
    // or the disk refused it. Either way this run reads it.
    bool set(std::string_view key, const Value& value);
    bool remove(std::string_view key);
    bool clear();
    // Tries once more (at most once a frame) to write what waits for a locked
    // store; true when nothing waits and the file is in use.
    bool flush();
    // Whether changes wait in memory for the store's lock.
    bool pending() const { return locked_; }
    // Tries to write what waits now, without waiting for the lock: a frame
    // spends nothing on a store still held. True when nothing waits any more.
    // Each frame calls it for every waiting store.
    bool retryPending();
    // The end of the run: every store with changes waiting makes its last try
    // and names what did not reach the disk.
    static void finishAll();
    std::vector<std::string> keys() const;

    // While one lives (the outermost, when nested), the store's writes gather
    // in one transaction, committed when it ends: one wait for the disk for
    // them all. On a store another program holds, its changes wait in memory
    // as any others do; one that may only be read writes each value as without it.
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
    // The lock's wait on the main thread: a brief write by another program
    // still gets through, a held lock costs the frame no more than this.
    static constexpr int kBusyTimeoutMs = 5;
    // Frames try again without a wait; the end of the run may wait a little longer, once.
    static constexpr int kRetryWaitMs = 0;
    static constexpr int kFinalWaitMs = 250;
    // A change waiting for the lock: the value, or none for a removal.
    using Change = std::optional<Value>;
    // Opens the file (moving a damaged one aside) and reads its values. What
    // stopped it has a log line, unless it was the lock (code SQLITE_BUSY).
    Failure attach(bool readOnly);
    Failure open(bool readOnly);
    Failure openFile(bool readOnly, bool immutable);
    // False, with a log line, when the file cannot be moved.
    bool moveAside(const std::string& why);
    bool write(std::string_view key, const Change& change);
    // Binds and runs one change; SQLite's result.
    int runChange(std::string_view key, const Change& change);
    // From now on changes wait in memory; `atOpen` when the file could not even be read.
    void startWaiting(const std::string& why, bool atOpen);
    void stopWaiting();
    // One try with the given wait; true when nothing waits any more.
    bool tryPending(int waitMs);
    // Writes every waiting change in one transaction: SQLITE_OK, SQLITE_BUSY, or another failure.
    int writePending(std::string& why);
    // The last try of the run, and a line for what is still waiting.
    void finish();
    void beginBatch();
    void endBatch();

    std::string name_;
    std::string path_;
    std::unique_ptr<Db> db_;
    std::map<std::string, Value, std::less<>> values_;
    int batchDepth_ = 0;
    bool inTransaction_ = false;
    // The changes of the open transaction, to wait in memory should its commit meet the lock.
    std::map<std::string, Change, std::less<>> batchChanges_;
    bool batchCleared_ = false;
    // While locked: the changes waiting, and whether the whole store was cleared first.
    bool locked_ = false;
    bool unread_ = false;  // locked at the open: the file's values are not read yet
    bool readOnly_ = false;
    int busyWaitMs_ = kBusyTimeoutMs;
    std::map<std::string, Change, std::less<>> waiting_;
    bool waitingClear_ = false;
    uint64_t lastTryFrame_ = UINT64_MAX;
};

}  // namespace platform
