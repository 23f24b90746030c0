#include "platform/store/LocalStore.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/store/JsonScalar.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

PLATFORM_DEFINE_CLASS(LocalStore, "platform.store", )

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
    // Runs a prepared statement once; false on failure.
    bool run(sqlite3_stmt* st) {
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE;
    }
};

namespace {
bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
}  // namespace

std::string LocalStore::defaultDirectory() {
    // Relative values are not valid here and are ignored, as the XDG rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "halvorine").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && home[0] ? home : ".") / ".local" / "share" / "halvorine").string();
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
    if (!open()) {
        moveAside(db_ ? db_->error() : "cannot open");
        if (!open()) {
            logLine("LocalStore - cannot open " + path_ + ": " + (db_ ? db_->error() : "no database") +
                    "; values last for this run only");
            db_.reset();
        }
    }
}

LocalStore::~LocalStore() = default;

bool LocalStore::open() {
    values_.clear();
    db_ = std::make_unique<Db>();
    if (sqlite3_open_v2(path_.c_str(), &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_->handle, 2000);
    if (!exec(db_->handle, "PRAGMA journal_mode=WAL") || !exec(db_->handle, "PRAGMA synchronous=FULL") ||
        !exec(db_->handle, "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value TEXT NOT NULL)"))
        return false;
    sqlite3_stmt* st = nullptr;
    bool healthy = sqlite3_prepare_v2(db_->handle, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
                   sqlite3_step(st) == SQLITE_ROW &&
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (!healthy) return false;
    if (sqlite3_prepare_v2(db_->handle, "SELECT key, value FROM entries", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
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
    if (rc != SQLITE_DONE) return false;
    return sqlite3_prepare_v2(db_->handle,
                              "INSERT INTO entries(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, &db_->upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_->handle, "DELETE FROM entries WHERE key = ?1", -1, &db_->erase, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_->handle, "DELETE FROM entries", -1, &db_->eraseAll, nullptr) == SQLITE_OK;
}

void LocalStore::moveAside(const std::string& why) {
    db_.reset();
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::string aside = path_ + ".corrupt-" + std::to_string(stamp.count());
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = path_ + ".corrupt-" + std::to_string(stamp.count()) + "-" + std::to_string(n);
    if (!fs::exists(path_, ec)) return;  // nothing there to move: the folder itself is at fault
    fs::rename(path_, aside, ec);
    if (ec) {
        logLine("LocalStore - " + path_ + " could not be read (" + why + ") nor moved aside: " + ec.message());
        return;
    }
    // The journal files belong to the old file and must not meet the new one.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path_ + side, ignored)) fs::rename(path_ + side, aside + side, ignored);
    }
    logLine("LocalStore - " + path_ + " could not be read (" + why + "); moved aside to " + aside);
}

bool LocalStore::write(std::string_view key, const std::string* json) {
    if (!db_) return false;
    sqlite3_stmt* st = json ? db_->upsert : db_->erase;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (json) sqlite3_bind_text(st, 2, json->data(), static_cast<int>(json->size()), SQLITE_TRANSIENT);
    if (db_->run(st)) return true;
    logLine("LocalStore - write failed: " + db_->error());
    return false;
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
    return write(key, &*json);
}

bool LocalStore::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return write(key, nullptr);
}

bool LocalStore::clear() {
    values_.clear();
    if (!db_) return false;
    if (db_->run(db_->eraseAll)) return true;
    logLine("LocalStore - write failed: " + db_->error());
    return false;
}

bool LocalStore::flush() { return db_ != nullptr; }

std::vector<std::string> LocalStore::keys() const {
    std::vector<std::string> out;
    for (auto& [k, v] : values_) out.push_back(k);
    return out;
}

}  // namespace platform
