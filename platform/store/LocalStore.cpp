#include "platform/store/LocalStore.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/store/JsonScalar.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(LocalStore, "platform.store")

struct LocalStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    ~Db() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        sqlite3_finalize(eraseAll);
        sqlite3_close(handle);
    }
    std::string error() const { return handle ? sqlite3_errmsg(handle) : "no database"; }
    // Runs a prepared statement once; SQLITE_DONE when it ran.
    int run(sqlite3_stmt* st) {
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc;
    }
    int exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
};

std::string LocalStore::defaultDirectory() {
    // Relative values are not valid here and are ignored, as the XDG rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "halvorine").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && home[0] ? home : ".") / ".local" / "share" / "halvorine").string();
}

bool LocalStore::holds(const std::string& folder, const std::string& path) {
    if (folder.find('\0') != std::string::npos || path.find('\0') != std::string::npos) return false;
    std::error_code ec;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return false;
    fs::path realBase = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // weakly_canonical keeps a trailing empty component for "a/b/"; compare without it.
    if (!realBase.empty() && !realBase.has_filename()) realBase = realBase.parent_path();
    auto [b, r] = std::mismatch(realBase.begin(), realBase.end(), real.begin(), real.end());
    return b == realBase.end();
}

std::string LocalStore::fileNameFor(std::string_view name) {
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
                  c == '-';
        out += ok ? c : '_';
    }
    if (out.empty()) out = "_";
    return out + ".sqlite3";
}

Ref<LocalStore> LocalStore::getLocal(std::string_view name) { return make<LocalStore>(name, defaultDirectory()); }

LocalStore::LocalStore(std::string_view name, const std::string& directory) : name_(name) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    path_ = (fs::path(directory) / fileNameFor(name)).string();
    // A store we may not write (a read-only folder, file or disk) is still read.
    bool exists = fs::exists(path_, ec);
    bool readOnly = ::access(directory.c_str(), W_OK) != 0 || (exists && ::access(path_.c_str(), W_OK) != 0);
    if (readOnly && !exists) {
        logLine("LocalStore - cannot create " + path_ + ": " + std::strerror(errno) +
                "; values last for this run only");
        return;
    }
    readOnly_ = readOnly;
    Failure f = attach(readOnly);
    if (f.code == SQLITE_BUSY) startWaiting(f.why, true);
}

LocalStore::Failure LocalStore::attach(bool readOnly) {
    Failure f = open(readOnly);
    // Only SQLite's own word that the file is damaged moves it aside; a busy
    // or unreadable store is left as it is.
    if (f.code == SQLITE_CORRUPT || f.code == SQLITE_NOTADB) {
        if (!readOnly && moveAside(f.why)) f = open(false);
    }
    if (f.code == SQLITE_OK) {
        if (readOnly || sqlite3_db_readonly(db_->handle, "main") == 1)
            logLine("LocalStore - " + path_ + " is read-only: its values are read, changes last for this run only");
        return f;
    }
    db_.reset();
    values_.clear();
    if (f.code == SQLITE_BUSY || f.code == SQLITE_LOCKED) return Failure{SQLITE_BUSY, f.why};
    logLine("LocalStore - cannot open " + path_ + " (" + f.why + "); values last for this run only");
    return f;
}

LocalStore::~LocalStore() { finish(); }

namespace {

bool isBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// The stores whose changes wait for a lock, tried again each frame. Never
// freed: a store held in a static may end after everything else.
std::vector<LocalStore*>& waitingStores() {
    static auto* stores = new std::vector<LocalStore*>();
    return *stores;
}

// A URI for the path: "immutable" lets SQLite read a store in a folder where
// it cannot make its shared-memory file.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[c & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Waits until each file or folder is on the disk; false when one cannot be.
bool syncToDisk(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

LocalStore::Failure LocalStore::open(bool readOnly) {
    values_.clear();
    db_ = std::make_unique<Db>();
    Failure f = openFile(readOnly, false);
    // A read-only store in WAL mode whose folder refuses the -shm file; with no
    // -wal file left over, its main file holds every value.
    std::error_code ec;
    if (f.code == SQLITE_CANTOPEN && readOnly && !fs::exists(path_ + "-wal", ec)) {
        db_ = std::make_unique<Db>();
        f = openFile(true, true);
    }
    return f;
}

LocalStore::Failure LocalStore::openFile(bool readOnly, bool immutable) {
    sqlite3* h = nullptr;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (immutable) flags |= SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(immutable ? immutableUri(path_).c_str() : path_.c_str(), &h, flags, nullptr);
    db_->handle = h;
    auto fail = [&](int code) {
        // The extended code names the case; its primary part decides what happens.
        return Failure{code & 0xFF, db_->handle ? sqlite3_errmsg(db_->handle) : sqlite3_errstr(code)};
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, busyWaitMs_);
    auto run = [&](const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); };
    if (!readOnly) {
        // A new file is made whole before it holds a value: its mode and table
        // are written without a wait for the disk at each step, then its files
        // and folder are synced once. A crash before that leaves a file that
        // held nothing, read next time as fresh or moved aside as damaged.
        std::error_code ec;
        const bool fresh = fs::file_size(path_, ec) == 0 && !ec && !fs::exists(path_ + "-wal", ec);
        if ((fresh && (rc = run("PRAGMA synchronous=OFF")) != SQLITE_OK) ||
            (rc = run("PRAGMA journal_mode=WAL")) != SQLITE_OK ||
            (rc = run("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) != SQLITE_OK)
            return fail(rc);
        if (fresh && !syncToDisk({path_, path_ + "-wal", fs::path(path_).parent_path().string()}))
            return Failure{SQLITE_IOERR, "cannot sync the new store: " + std::string(std::strerror(errno))};
        if ((rc = run("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    }
    sqlite3_stmt* st = nullptr;
    if ((rc = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr)) != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(st);
    std::string verdict =
        rc == SQLITE_ROW && sqlite3_column_text(st, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc);
    // The check's own first finding is the reason: the connection holds no error here.
    if (verdict != "ok") return Failure{SQLITE_CORRUPT, "malformed: " + verdict};
    if ((rc = sqlite3_prepare_v2(h, "SELECT key, value FROM entries", -1, &st, nullptr)) != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (!k || !v) continue;
        if (auto value = decodeJsonScalar(v))
            values_[k] = *value;
        else
            logLine(std::string("LocalStore - unreadable value under ") + k + " ignored");
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc);
    if ((rc = sqlite3_prepare_v2(h,
                                 "INSERT INTO entries(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 -1, &db_->upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(h, "DELETE FROM entries WHERE key = ?1", -1, &db_->erase, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(h, "DELETE FROM entries", -1, &db_->eraseAll, nullptr)) != SQLITE_OK)
        return fail(rc);
    return Failure{SQLITE_OK, ""};
}

bool LocalStore::moveAside(const std::string& why) {
    db_.reset();
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::string aside = path_ + ".corrupt-" + std::to_string(stamp.count());
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = path_ + ".corrupt-" + std::to_string(stamp.count()) + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        logLine("LocalStore - " + path_ + " could not be read (" + why + ") nor moved aside: " + ec.message());
        return false;
    }
    // The journal files belong to the old file and must not meet the new one.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path_ + side, ignored)) fs::rename(path_ + side, aside + side, ignored);
    }
    logLine("LocalStore - " + path_ + " could not be read (" + why + "); moved aside to " + aside);
    return true;
}

int LocalStore::runChange(std::string_view key, const Change& change) {
    sqlite3_stmt* st = change ? db_->upsert : db_->erase;
    // Only values that encode reach here: set() refuses the others.
    std::string json = change ? encodeJsonScalar(*change).value_or("null") : std::string();
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (change) sqlite3_bind_text(st, 2, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    return db_->run(st);
}

bool LocalStore::write(std::string_view key, const Change& change) {
    if (locked_) {
        waiting_.insert_or_assign(std::string(key), change);
        return false;
    }
    if (!db_) return false;
    int rc = runChange(key, change);
    if (rc == SQLITE_DONE) {
        if (inTransaction_) batchChanges_.insert_or_assign(std::string(key), change);
        return true;
    }
    if (isBusy(rc) && !inTransaction_) {
        waiting_.insert_or_assign(std::string(key), change);
        startWaiting(db_->error(), false);
        return false;
    }
    logLine("LocalStore - write failed: " + db_->error());
    return false;
}

void LocalStore::startWaiting(const std::string& why, bool atOpen) {
    if (!locked_) {
        static bool handlerAdded = false;
        if (!handlerAdded) {
            handlerAdded = true;
            FrameLoop::instance().addStandingHandler(FramePhase::Platform, [] {
                // From a copy: a store that gets through leaves the list.
                std::vector<LocalStore*> stores = waitingStores();
                const uint64_t frame = FrameLoop::instance().frameCount();
                for (LocalStore* store : stores)
                    if (store->lastTryFrame_ != frame) store->retryPending();
            });
        }
        waitingStores().push_back(this);
    }
    locked_ = true;
    unread_ = atOpen;
    // This frame has had its wait already.
    lastTryFrame_ = FrameLoop::instance().frameCount();
    if (atOpen)
        logLine("LocalStore - " + path_ + " is in use by another program (" + why +
                "); its values are read once it is free, and changes wait in memory until then");
    else
        logLine("LocalStore - " + path_ + " is in use by another program (" + why +
                "); changes wait in memory and are written once it is free");
}

void LocalStore::stopWaiting() {
    locked_ = false;
    unread_ = false;
    waiting_.clear();
    waitingClear_ = false;
    auto& stores = waitingStores();
    stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
}

bool LocalStore::retryPending() {
    lastTryFrame_ = FrameLoop::instance().frameCount();
    return tryPending(kRetryWaitMs);
}

bool LocalStore::tryPending(int waitMs) {
    if (!locked_) return true;
    const bool wasUnread = unread_;
    std::string kept;  // keys whose value on the file wins over this run's
    busyWaitMs_ = waitMs;
    if (wasUnread) {
        auto mine = std::move(values_);
        Failure f = attach(readOnly_);
        busyWaitMs_ = kBusyTimeoutMs;
        if (f.code != SQLITE_OK) {
            values_ = std::move(mine);
            // Still locked: the next try. Anything else has said its line; this run keeps its values.
            if (f.code != SQLITE_BUSY) stopWaiting();
            return false;
        }
        sqlite3_busy_timeout(db_->handle, waitMs);
        unread_ = false;
        // The file's values, with this run's changes over them; but a value
        // this run set without having read the file's (a first run's counts
        // over the real ones) does not replace one the file holds.
        if (waitingClear_) values_.clear();
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->second && values_.count(it->first)) {
                kept += (kept.empty() ? "" : ", ") + it->first;
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [key, change] : waiting_) {
            if (change)
                values_.insert_or_assign(key, *change);
            else
                values_.erase(key);
        }
    } else if (db_) {
        sqlite3_busy_timeout(db_->handle, waitMs);
    }
    std::string why;
    int rc = writePending(why);
    busyWaitMs_ = kBusyTimeoutMs;
    if (db_) sqlite3_busy_timeout(db_->handle, kBusyTimeoutMs);
    if (rc == SQLITE_BUSY) return false;
    const size_t n = waiting_.size() + (waitingClear_ ? 1 : 0);
    const std::string count = std::to_string(n) + " waiting change" + (n == 1 ? "" : "s");
    if (rc == SQLITE_OK)
        logLine("LocalStore - " + path_ + " is free again: " + (wasUnread ? "its values are read and " : "") + count +
                " written" + (kept.empty() ? "" : "; the file's own values stay for " + kept));
    else
        logLine("LocalStore - write failed: " + why + "; " + count + " last for this run only");
    stopWaiting();
    return rc == SQLITE_OK;
}

int LocalStore::writePending(std::string& why) {
    if (!db_) {
        why = "no database";
        return SQLITE_CANTOPEN;
    }
    int rc = db_->exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        why = db_->error();
        return isBusy(rc) ? SQLITE_BUSY : rc;
    }
    rc = waitingClear_ ? db_->run(db_->eraseAll) : SQLITE_DONE;
    for (auto it = waiting_.begin(); rc == SQLITE_DONE && it != waiting_.end(); ++it)
        rc = runChange(it->first, it->second);
    if (rc == SQLITE_DONE) rc = db_->exec("COMMIT");
    if (rc != SQLITE_OK) {
        // The error is read before the rollback replaces it.
        why = db_->error();
        db_->exec("ROLLBACK");
    }
    return isBusy(rc) ? SQLITE_BUSY : rc;
}

void LocalStore::finish() {
    if (!locked_) return;
    if ((waiting_.empty() && !waitingClear_) || tryPending(kFinalWaitMs)) {
        stopWaiting();
        return;
    }
    if (!locked_) return;  // a failure other than the lock has said its line
    std::string what = waitingClear_ ? "the clearing of every key" : "";
    for (auto& [key, change] : waiting_) what += (what.empty() ? "" : ", ") + key;
    logLine("LocalStore - " + path_ +
            " is still in use by another program; these changes did not reach the disk: " + what);
    stopWaiting();
}

void LocalStore::finishAll() {
    std::vector<LocalStore*> stores = waitingStores();
    for (LocalStore* store : stores) store->finish();
}

bool LocalStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

Value LocalStore::get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? Value() : it->second;
}

bool LocalStore::set(std::string_view key, const Value& value) {
    if (value.isUndefined()) return remove(key);
    auto json = encodeJsonScalar(value);
    if (!json) {
        logLine("LocalStore - cannot store a value of type " + typeName(value) + " under " + std::string(key));
        return false;
    }
    values_.insert_or_assign(std::string(key), value);
    return write(key, value);
}

bool LocalStore::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return write(key, std::nullopt);
}

bool LocalStore::clear() {
    values_.clear();
    if (locked_) {
        // Whatever waited is cleared with the rest.
        waiting_.clear();
        waitingClear_ = true;
        return false;
    }
    if (!db_) return false;
    int rc = db_->run(db_->eraseAll);
    if (rc == SQLITE_DONE) {
        if (inTransaction_) {
            batchChanges_.clear();
            batchCleared_ = true;
        }
        return true;
    }
    if (isBusy(rc) && !inTransaction_) {
        waitingClear_ = true;
        startWaiting(db_->error(), false);
        return false;
    }
    logLine("LocalStore - write failed: " + db_->error());
    return false;
}

bool LocalStore::flush() {
    // Once a frame at most: a caller that flushes at every write must not wait each time.
    if (locked_ && lastTryFrame_ != FrameLoop::instance().frameCount()) retryPending();
    return !locked_ && db_ != nullptr;
}

LocalStore::Batch::Batch(LocalStore& store) : store_(&store) { store_->beginBatch(); }
LocalStore::Batch::~Batch() { store_->endBatch(); }

void LocalStore::beginBatch() {
    if (batchDepth_++ > 0 || locked_ || !db_ || sqlite3_db_readonly(db_->handle, "main") != 0) return;
    // Immediate: the write lock is taken now (within the busy wait), so the
    // commit cannot meet another writer.
    int rc = db_->exec("BEGIN IMMEDIATE");
    inTransaction_ = rc == SQLITE_OK;
    // Held by another program: the batch's changes wait with the rest.
    if (isBusy(rc)) startWaiting(db_->error(), false);
}

void LocalStore::endBatch() {
    if (--batchDepth_ > 0 || !inTransaction_) return;
    inTransaction_ = false;
    auto changes = std::move(batchChanges_);
    const bool cleared = batchCleared_;
    batchChanges_.clear();
    batchCleared_ = false;
    if (!db_) return;
    int rc = db_->exec("COMMIT");
    if (rc == SQLITE_OK) return;
    std::string why = db_->error();
    db_->exec("ROLLBACK");
    if (isBusy(rc)) {
        // Nothing of the batch is on disk: all of it waits for the lock.
        waiting_ = std::move(changes);
        waitingClear_ = cleared;
        startWaiting(why, false);
        return;
    }
    logLine("LocalStore - write failed: " + why);
}

std::vector<std::string> LocalStore::keys() const {
    std::vector<std::string> out;
    for (auto& [k, v] : values_) out.push_back(k);
    return out;
}

}  // namespace platform
