#include "platform/store/LocalStore.h"

#include "platform/core/Core.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (fs::path(LocalStore::defaultDirectory()) / "tests" /
               (std::string(info->name()) + "-" + std::to_string(getpid())))
                  .string();
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    Ref<LocalStore> open(const char* name = "trevalon_app") { return make<LocalStore>(name, dir); }
    // The raw JSON text of one row, read straight from the file.
    std::string rawValue(const std::string& path, const char* key) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
        std::string out =
            sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "<none>";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    // A writer in a child process, which reports through a pipe; `write`
    // never returns. The reading end of the pipe, or -1 when none was made.
    int forkWriter(const std::function<void(int reportFd)>& write) {
        fs::create_directories(dir);
        int fds[2];
        if (pipe(fds) != 0) return -1;
        child = fork();
        if (child < 0) return -1;
        if (child == 0) {
            close(fds[0]);
            write(fds[1]);
            _exit(5);
        }
        close(fds[1]);
        return fds[0];
    }
    // Kills the writer as a crash would; its wait status.
    int killWriter() {
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
    std::string dir;
    pid_t child = -1;
};

TEST_F(LocalStoreTest, ValuesKeepTheirKindAcrossARestart) {
    {
        auto so = open();
        EXPECT_EQ(so->path(), dir + "/trevalon_app.sqlite3");
        EXPECT_TRUE(so->set("loads", 3));
        EXPECT_TRUE(so->set("random_write_test", 0.123456789012345));
        EXPECT_TRUE(so->set("first_run_complete", true));
        EXPECT_TRUE(so->set("mute_music", false));
        EXPECT_TRUE(so->set("label", "five \"5\" ünïcode"));
        EXPECT_TRUE(so->set("empty", ""));
        EXPECT_TRUE(so->set("nothing", Value::null()));
        EXPECT_TRUE(so->set("minus_zero", -0.0));
        EXPECT_TRUE(so->set("loads", 4));  // replaces
        EXPECT_TRUE(so->flush());
    }
    auto so = open();
    EXPECT_EQ(so->get("loads").asNumber(), 4);
    EXPECT_EQ(so->get("random_write_test").asNumber(), 0.123456789012345);
    EXPECT_TRUE(so->get("first_run_complete").isBoolean() && so->get("first_run_complete").asBool());
    EXPECT_TRUE(so->get("mute_music").isBoolean() && !so->get("mute_music").asBool());
    EXPECT_EQ(so->get("label").asString(), "five \"5\" ünïcode");
    EXPECT_TRUE(so->get("empty").isString());
    EXPECT_TRUE(so->get("nothing").isNull());
    EXPECT_TRUE(so->get("minus_zero").isNumber() && std::signbit(so->get("minus_zero").asNumber()));
    EXPECT_TRUE(so->get("absent").isUndefined());
    EXPECT_FALSE(so->has("absent"));
    EXPECT_EQ(so->keys().size(), 8u);
    // The file holds JSON, as other tools would read it.
    EXPECT_EQ(rawValue(so->path(), "label"), "\"five \\\"5\\\" ünïcode\"");
    EXPECT_EQ(rawValue(so->path(), "first_run_complete"), "true");
    EXPECT_EQ(rawValue(so->path(), "loads"), "4");
}

// A new file, or an empty one a crash left while it was being made, becomes a
// store in WAL mode with its table, and keeps what is set in it.
TEST_F(LocalStoreTest, ANewOrEmptyFileBecomesAWholeStore) {
    for (bool emptyFileFirst : {false, true}) {
        SCOPED_TRACE(emptyFileFirst ? "empty file left" : "no file");
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (emptyFileFirst) std::ofstream(dir + "/trevalon_app.sqlite3").close();
        std::string path;
        {
            LogCapture cap;
            auto so = open();
            path = so->path();
            EXPECT_TRUE(cap.lines().empty());
            EXPECT_TRUE(so->set("loads", 1));
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
        sqlite3_finalize(st);
        sqlite3_close(db);
        EXPECT_EQ(rawValue(path, "loads"), "1");
        EXPECT_EQ(open()->get("loads").asNumber(), 1);
    }
}

TEST_F(LocalStoreTest, RemoveAndClearReachTheDisk) {
    {
        auto so = open();
        so->set("a", 1);
        so->set("b", 2);
        so->set("c", 3);
        EXPECT_TRUE(so->remove("a"));
        EXPECT_TRUE(so->set("b", Value()));  // undefined removes
        EXPECT_FALSE(so->has("a"));
    }
    {
        auto so = open();
        EXPECT_EQ(so->keys(), std::vector<std::string>{"c"});
        EXPECT_TRUE(so->clear());
        EXPECT_TRUE(so->keys().empty());
    }
    EXPECT_TRUE(open()->keys().empty());
}

TEST_F(LocalStoreTest, KeysAreBoundNeverSpliced) {
    const char* key = "x'); DROP TABLE entries; --";
    {
        auto so = open();
        EXPECT_TRUE(so->set(key, "v"));
        EXPECT_TRUE(so->set("plain", 1));
    }
    auto so = open();
    EXPECT_EQ(so->get(key).asString(), "v");
    EXPECT_EQ(so->get("plain").asNumber(), 1);
}

TEST_F(LocalStoreTest, ObjectsAreRefused) {
    LogCapture cap;
    auto so = open();
    EXPECT_FALSE(so->set("bag", Value(Bag::of({{"a", 1}}))));
    EXPECT_FALSE(so->has("bag"));
    EXPECT_TRUE(cap.contains("LocalStore - cannot store a value of type Object under bag"));
}

TEST_F(LocalStoreTest, StoreNamesBecomeSafeFileNames) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"trevalon_app", "trevalon_app.sqlite3"},
        {"../../etc/passwd", ".._.._etc_passwd.sqlite3"},
        {"a b/c\\d:é", "a_b_c_d___.sqlite3"},
        {"", "_.sqlite3"},
        {"v1.2-x", "v1.2-x.sqlite3"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalStore::fileNameFor(c.name), c.file) << c.name;
    auto so = open("../escape");
    so->set("k", 1);
    EXPECT_TRUE(fs::exists(fs::path(dir) / ".._escape.sqlite3"));
    EXPECT_EQ(fs::path(so->path()).parent_path(), fs::path(dir));
}

TEST_F(LocalStoreTest, DefaultFolderFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/some/where", 1);
    EXPECT_EQ(LocalStore::defaultDirectory(), "/some/where/halvorine");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    EXPECT_EQ(LocalStore::defaultDirectory(), home + "/.local/share/halvorine");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Files SQLite itself calls damaged: each is moved aside with SQLite's own
// reason, and a fresh store starts in its place.
TEST_F(LocalStoreTest, ADamagedFileIsMovedAsideWithItsReasonAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        const char* reason;  // part of the logged reason
    };
    auto overwrite = [](const std::string& path, size_t at, size_t n) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at));
        f << std::string(n, '\x55');
    };
    const Case cases[] = {
        {"text, not a database",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary)
                 << "this is not a database, just some text that fills more than one header's worth of bytes "
                 << std::string(200, 'x');
         },
         "file is not a database"},
        // Once logged as "(not an error)": the check's finding is the reason now.
        {"the table's first page overwritten", [&](const std::string& path) { overwrite(path, 4096, 4096); },
         "malformed: "},
        {"the header overwritten", [&](const std::string& path) { overwrite(path, 0, 100); }, "file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        std::string path = dir + "/trevalon_app.sqlite3";
        {
            auto so = open();
            for (int i = 0; i < 200; ++i) so->set("key" + std::to_string(i), std::string(100, 'v'));
        }
        c.damage(path);
        LogCapture cap;
        auto so = open();
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.lines()[0].starts_with("LocalStore - " + path + " could not be read (")) << cap.lines()[0];
        EXPECT_NE(cap.lines()[0].find(c.reason), std::string::npos) << cap.lines()[0];
        EXPECT_EQ(cap.lines()[0].find("not an error"), std::string::npos) << cap.lines()[0];
        EXPECT_NE(cap.lines()[0].find("moved aside to " + path + ".corrupt-"), std::string::npos);
        EXPECT_TRUE(so->keys().empty());
        EXPECT_TRUE(so->set("loads", 1));
        so.reset();
        EXPECT_EQ(open()->get("loads").asNumber(), 1);
        int asideFiles = 0;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("trevalon_app.sqlite3.corrupt-")) ++asideFiles;
        EXPECT_EQ(asideFiles, 1) << "the old content is kept for a look";
    }
}

// Another program's hold on a store file, through a connection of its own.
class Holder {
public:
    enum Kind {
        Exclusive,  // nothing else may read or write
        WriteLock,  // others may still read (the store is in WAL mode)
    };
    Holder(const std::string& path, Kind kind) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        const char* sql = kind == Exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;" : "BEGIN IMMEDIATE;";
        ok_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Holder() { release(); }
    bool ok() const { return ok_; }
    // Still inside its transaction, so still holding the lock.
    bool holds() const { return db_ && sqlite3_get_autocommit(db_) == 0; }
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

// A store another program holds: each change returns at once with the value
// waiting in memory (the holder still holds the lock when it returns), reads
// see it, frames try again without a line, and the first frame after the lock
// goes writes every waiting change, the last of each key winning, with one line.
TEST_F(LocalStoreTest, ChangesToALockedStoreWaitInMemoryAndReachTheDiskOnceItIsFree) {
    struct Case {
        const char* what;
        Holder::Kind kind;
        bool heldAtOpen;
        const char* firstLine;  // after the path
        const char* lastLine;   // after the path
        const char* loads;      // on the disk at the end
    };
    // Held at the open, the run sets "loads" without having read it: the
    // file's value, the real count, stays.
    const Case cases[] = {
        {"held at the open", Holder::Exclusive, true,
         " is in use by another program (database is locked); its values are read once it is free, and changes wait "
         "in memory until then",
         " is free again: its values are read and 3 waiting changes written; the file's own values stay for loads",
         "7"},
        {"write lock taken after the open", Holder::WriteLock, false,
         " is in use by another program (database is locked); changes wait in memory and are written once it is free",
         " is free again: 4 waiting changes written", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        FrameLoop::instance().reset();
        std::string path;
        {
            auto so = open();
            path = so->path();
            so->set("loads", 7);
            so->set("kept", "disk");
            so->set("gone", 1);
        }
        std::optional<Holder> holder;
        Ref<LocalStore> so;
        LogCapture cap;
        if (c.heldAtOpen) holder.emplace(path, c.kind);
        so = open();
        if (!c.heldAtOpen) holder.emplace(path, c.kind);
        ASSERT_TRUE(holder->ok());

        EXPECT_FALSE(so->set("loads", 8));
        EXPECT_TRUE(holder->holds()) << "the write returned while the lock was held";
        EXPECT_TRUE(so->pending());
        so->set("n", 1);
        so->set("n", 2);
        EXPECT_FALSE(so->remove("gone"));
        so->set("x", 1);
        so->remove("x");
        EXPECT_FALSE(so->flush());
        EXPECT_EQ(so->get("loads").asNumber(), 8);
        EXPECT_EQ(so->get("n").asNumber(), 2);
        EXPECT_FALSE(so->has("gone"));
        EXPECT_FALSE(so->has("x"));
        FrameLoop::instance().runFrames(3);
        EXPECT_TRUE(so->pending()) << "nothing gets through while the lock is held";
        EXPECT_TRUE(holder->holds());
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.lines()[0], "LocalStore - " + path + c.firstLine);
        if (c.kind == Holder::WriteLock) {
            EXPECT_EQ(rawValue(path, "loads"), "7") << "the file is as it was";
        }

        holder->release();
        FrameLoop::instance().runFrame();
        EXPECT_FALSE(so->pending());
        ASSERT_EQ(cap.lines().size(), 2u);
        EXPECT_EQ(cap.lines()[1], "LocalStore - " + path + c.lastLine);
        EXPECT_EQ(rawValue(path, "loads"), c.loads);
        EXPECT_EQ(so->get("loads").asNumber(), std::stod(c.loads));
        EXPECT_EQ(rawValue(path, "n"), "2");
        EXPECT_EQ(rawValue(path, "gone"), "<none>");
        EXPECT_EQ(rawValue(path, "x"), "<none>");
        EXPECT_EQ(rawValue(path, "kept"), "\"disk\"") << "what this run did not touch stays";
        EXPECT_EQ(so->get("kept").asString(), "disk") << "read from the file once it was free";
        EXPECT_EQ(so->keys(), (std::vector<std::string>{"kept", "loads", "n"}));
        EXPECT_TRUE(so->flush());
        EXPECT_TRUE(so->set("after", 1));
        EXPECT_EQ(rawValue(path, "after"), "1") << "writes go straight to the disk again";
        FrameLoop::instance().runFrame();
        EXPECT_EQ(cap.lines().size(), 2u);
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_FALSE(e.path().filename().string().starts_with("trevalon_app.sqlite3.corrupt-")) << e.path();
    }
}

// A clear, a batch and an explicit try keep the order of changes made while
// the store is locked: what came before a clear is gone, what came after stays.
TEST_F(LocalStoreTest, ClearsAndBatchesOnALockedStoreKeepTheirOrder) {
    auto so = open();
    so->set("a", 1);
    so->set("b", 2);
    Holder holder(so->path(), Holder::WriteLock);
    ASSERT_TRUE(holder.ok());
    LogCapture cap;
    {
        LocalStore::Batch batch(*so);
        EXPECT_TRUE(so->pending()) << "the batch met the lock";
        EXPECT_FALSE(so->set("c", 3));
        EXPECT_FALSE(so->clear());
        EXPECT_FALSE(so->set("d", 4));
    }
    EXPECT_TRUE(holder.holds());
    EXPECT_EQ(so->keys(), std::vector<std::string>{"d"});
    EXPECT_FALSE(so->retryPending());
    EXPECT_EQ(rawValue(so->path(), "a"), "1");
    holder.release();
    EXPECT_TRUE(so->retryPending());
    EXPECT_EQ(cap.lines().size(), 2u);
    EXPECT_EQ(cap.lines().back(), "LocalStore - " + so->path() + " is free again: 2 waiting changes written");
    for (const char* gone : {"a", "b", "c"}) EXPECT_EQ(rawValue(so->path(), gone), "<none>") << gone;
    EXPECT_EQ(rawValue(so->path(), "d"), "4");
}

// At the end of the run, a store still held makes one bounded last try, then
// names in one line the changes that did not reach the disk; the file keeps
// what it had.
TEST_F(LocalStoreTest, TheEndOfARunWhileLockedNamesTheChangesThatDidNotReachTheDisk) {
    struct Case {
        const char* what;
        bool byFinishAll;  // else by the store's destruction
        std::function<void(LocalStore&)> changes;
        const char* named;
    };
    const Case cases[] = {
        {"the run's end", true,
         [](LocalStore& so) {
             so.set("b", 1);
             so.remove("a");
             so.set("c", "two");
         },
         "a, b, c"},
        {"the store's destruction", false,
         [](LocalStore& so) {
             so.set("z", 1);
             so.clear();
             so.set("y", 2);
         },
         "the clearing of every key, y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        std::string path;
        {
            auto so = open();
            path = so->path();
            so->set("a", 7);
        }
        Holder holder(path, Holder::Exclusive);
        ASSERT_TRUE(holder.ok());
        LogCapture cap;
        auto so = open();
        c.changes(*so);
        if (c.byFinishAll) {
            LocalStore::finishAll();
            EXPECT_FALSE(so->pending());
        }
        so.reset();
        EXPECT_TRUE(holder.holds()) << "the last try gave up while the lock was held";
        ASSERT_EQ(cap.lines().size(), 2u);
        EXPECT_EQ(cap.lines()[1],
                  "LocalStore - " + path +
                      " is still in use by another program; these changes did not reach the disk: " + c.named);
        holder.release();
        auto again = open();
        EXPECT_EQ(again->keys(), std::vector<std::string>{"a"});
        EXPECT_EQ(again->get("a").asNumber(), 7);
    }
}

// A store held at its open and never changed ends without a word about it.
TEST_F(LocalStoreTest, ALockedStoreWithNothingWaitingEndsQuietly) {
    std::string path = open()->path();
    Holder holder(path, Holder::Exclusive);
    ASSERT_TRUE(holder.ok());
    LogCapture cap;
    auto so = open();
    EXPECT_TRUE(so->pending());
    EXPECT_TRUE(so->keys().empty()) << "its values cannot be read yet";
    LocalStore::finishAll();
    so.reset();
    EXPECT_EQ(cap.lines().size(), 1u);
}

// Makes `target` read-only for this process as the real system would: by its
// mode for an ordinary user, by a read-only bind mount in a private mount
// namespace for root (whom modes do not stop). False when neither can be done.
bool makeReadOnly(const std::string& target) {
    if (geteuid() != 0) return chmod(target.c_str(), fs::is_directory(target) ? 0555 : 0444) == 0;
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// A read-only store, folder or file: its values are read, and writes fail
// with a log line while this run keeps them. Runs in a child process, which
// reports what it saw through a pipe.
TEST_F(LocalStoreTest, AReadOnlyStoreIsReadAndItsWritesFailWithALine) {
    for (bool wholeFolder : {true, false}) {
        SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only file");
        fs::remove_all(dir);
        std::string path;
        {
            auto so = open();
            path = so->path();
            so->set("loads", 7);
            so->set("name", "kept");
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            std::string report;
            if (!makeReadOnly(wholeFolder ? dir : path)) {
                report = "skip";
            } else {
                LogCapture cap;
                auto so = open();
                report += "loads=" + toText(so->get("loads")) + "\nname=" + toText(so->get("name")) + "\n";
                report += std::string("set=") + (so->set("loads", 8) ? "true" : "false") + "\n";
                report += "after=" + toText(so->get("loads")) + "\n";
                for (auto& line : cap.lines()) report += "log:" + line + "\n";
                if (geteuid() != 0) chmod((wholeFolder ? dir : path).c_str(), wholeFolder ? 0755 : 0644);
            }
            if (write(fds[1], report.data(), report.size()) < 0) _exit(3);
            _exit(0);
        }
        close(fds[1]);
        std::string report;
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (report == "skip") GTEST_SKIP() << "cannot make a read-only folder here";
        EXPECT_EQ(report,
                  "loads=7\nname=kept\nset=false\nafter=8\n"
                  "log:LocalStore - " +
                      path +
                      " is read-only: its values are read, changes last for this "
                      "run only\n"
                      "log:LocalStore - write failed: attempt to write a readonly database\n");
        // Nothing was moved or changed.
        EXPECT_EQ(open()->get("loads").asNumber(), 7);
    }
}

TEST_F(LocalStoreTest, AnUnreadableFolderLeavesAStoreForThisRunOnly) {
    fs::create_directories(dir);
    std::ofstream(dir + "/blocker") << "a file where the folder should be";
    LogCapture cap;
    auto so = make<LocalStore>("s", dir + "/blocker");
    EXPECT_TRUE(cap.containsPart("LocalStore - cannot open "));
    EXPECT_FALSE(so->set("k", 1));          // the disk refused it...
    EXPECT_EQ(so->get("k").asNumber(), 1);  // ...but this run still reads it
    EXPECT_FALSE(so->flush());
}

TEST_F(LocalStoreTest, ABatchReachesTheDiskWholeWhenTheOutermostEnds) {
    auto so = open();
    so->set("kept", 1);
    {
        LocalStore::Batch outer(*so);
        {
            LocalStore::Batch inner(*so);
            EXPECT_TRUE(so->set("a", 1));
            EXPECT_TRUE(so->remove("kept"));
        }
        EXPECT_TRUE(so->set("b", "two"));
        EXPECT_EQ(so->get("a").asNumber(), 1) << "this run reads its values at once";
        EXPECT_FALSE(so->has("kept"));
        EXPECT_EQ(rawValue(so->path(), "a"), "<none>") << "the inner batch's end commits nothing";
        EXPECT_EQ(rawValue(so->path(), "kept"), "1");
    }
    EXPECT_EQ(rawValue(so->path(), "a"), "1");
    EXPECT_EQ(rawValue(so->path(), "b"), "\"two\"");
    EXPECT_EQ(rawValue(so->path(), "kept"), "<none>");
    so->set("c", 3);
    EXPECT_EQ(rawValue(so->path(), "c"), "3") << "after the batch each write is committed by itself";
}

// A writer killed inside a batch leaves the store as it was before the batch.
TEST_F(LocalStoreTest, AWriterKilledInsideABatchLeavesNoneOfIt) {
    int reports = forkWriter([this](int reportFd) {
        auto so = make<LocalStore>("killed", dir);
        so->set("before", 1);
        LocalStore::Batch batch(*so);
        so->set("before", 2);
        so->set("inside", 3);
        char done = 1;
        if (write(reportFd, &done, 1) != 1) _exit(4);
        for (;;) pause();
    });
    ASSERT_GE(reports, 0);
    char done = 0;
    ASSERT_EQ(read(reports, &done, 1), 1);
    close(reports);
    ASSERT_TRUE(WIFSIGNALED(killWriter()));
    auto so = make<LocalStore>("killed", dir);
    EXPECT_EQ(so->get("before").asNumber(), 1);
    EXPECT_FALSE(so->has("inside"));
}

TEST_F(LocalStoreTest, NothingReportedWrittenIsLostWhenTheWriterIsKilled) {
    int reports = forkWriter([this](int reportFd) {
        auto so = make<LocalStore>("killed", dir);
        for (int i = 0;; ++i) {
            if (!so->set("key" + std::to_string(i), i * 0.5)) _exit(3);
            if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
        }
    });
    ASSERT_GE(reports, 0);
    int last = -1, got = 0;
    while (got < 150 && read(reports, &last, sizeof last) == sizeof last) ++got;
    kill(child, SIGKILL);
    // Reports already in the pipe were committed too.
    int more;
    while (read(reports, &more, sizeof more) == sizeof more) last = more;
    close(reports);
    int status = killWriter();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    ASSERT_GE(last, 149);
    auto so = make<LocalStore>("killed", dir);
    for (int i = 0; i <= last; ++i) {
        Value v = so->get("key" + std::to_string(i));
        ASSERT_TRUE(v.isNumber()) << "key" << i << " of " << last;
        EXPECT_EQ(v.asNumber(), i * 0.5);
    }
}

}  // namespace
