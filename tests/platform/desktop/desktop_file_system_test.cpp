// The desktop file system on a real temporary folder: atomic replacement, failing writes (read-only
// folder, file size limit hit mid-write) that leave the previous file as it was, look-ups that fail,
// reads that refuse what is no save file, temporaries that are taken or stale, and the lock that writers
// sharing a file take turns with.
#include "platform/desktop/desktop_file_system.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "collection/nrbf_codec.h"
#include "collection/save_file.h"
#include "host/services/debug_log.h"

namespace kivo {
namespace {

// The file's bytes; a failed read fails the test and gives none.
Bytes Contents(const FileSystem& files, const std::string& path) {
    Result<Bytes> bytes = files.ReadAll(path);
    if (!bytes) ADD_FAILURE() << bytes.message();
    return bytes ? *bytes : Bytes{};
}

class DesktopFileSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/kivo-fs-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        // Open to other users, so that a test dropping its privileges still reaches the folder.
        ::chmod(folder.c_str(), 0755);
        path = folder + "/save.dat";
    }
    void TearDown() override {
        ::chmod(folder.c_str(), 0755);
        std::filesystem::remove_all(folder);
    }

    DesktopFileSystem files;
    std::string folder;
    std::string path;
};

TEST_F(DesktopFileSystemTest, WriteAtomicReplacesTheFileAndLeavesNothingElse) {
    ASSERT_TRUE(files.WriteAtomic(path, {1, 2, 3}));
    ASSERT_TRUE(files.WriteAtomic(path, {4, 5}));
    EXPECT_EQ(Contents(files, path), (Bytes{4, 5}));
    EXPECT_EQ(files.List(folder), std::vector<std::string>{"save.dat"});
}

// What a child process reports back: its Status, or that it could not set up the fault.
struct ChildResult {
    bool ran = false;
    bool ok = false;
    std::string message;
};

// Runs `body` in a child process so that a dropped privilege or a resource limit stays there.
ChildResult InChild(const std::function<bool()>& setUp, const std::function<Status()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (!setUp()) ::_exit(77);
        const Status status = body();
        const std::string& m = status.message();
        if (::write(pipeFds[1], m.data(), m.size()) < 0) ::_exit(78);
        ::_exit(status ? 0 : 1);
    }
    ::close(pipeFds[1]);
    ChildResult result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.message.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.ran = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
    result.ok = result.ran && WEXITSTATUS(status) == 0;
    return result;
}

// Permission bits do not bind root, so a root test run drops to an ordinary user first.
bool DropRoot() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

struct WriteFault {
    std::string name;
    std::function<bool(const std::string& folder)> setUp;  // runs in the child
    std::string reason;
};

void PrintTo(const WriteFault& f, std::ostream* os) {
    *os << f.name;
}

class FailedWriteTest : public DesktopFileSystemTest, public testing::WithParamInterface<WriteFault> {};

TEST_P(FailedWriteTest, LeavesTheOldFileAndNoTemporary) {
    const Bytes old(50, 'o');
    ASSERT_TRUE(files.WriteAtomic(path, old));
    const std::string target = path;
    const std::string where = folder;
    const ChildResult child =
        InChild([&] { return GetParam().setUp(where); },
                [&] { return DesktopFileSystem().WriteAtomic(target, Bytes(100000, 'n')); });
    if (!child.ran) GTEST_SKIP() << "could not set up the fault in a child process";
    ASSERT_FALSE(child.ok);
    EXPECT_NE(child.message.find(path), std::string::npos) << child.message;
    EXPECT_NE(child.message.find(GetParam().reason), std::string::npos) << child.message;
    EXPECT_EQ(Contents(files, path), old);
    EXPECT_EQ(files.List(folder), std::vector<std::string>{"save.dat"});
}

INSTANTIATE_TEST_SUITE_P(Desktop, FailedWriteTest,
                         testing::Values(WriteFault{"ReadOnlyFolder",
                                                    [](const std::string& folder) {
                                                        return ::chmod(folder.c_str(), 0555) == 0 &&
                                                               DropRoot();
                                                    },
                                                    "Permission denied"},
                                         // The limit stops the temporary file part-way, as a full disk would.
                                         WriteFault{"StorageLimitMidWrite",
                                                    [](const std::string&) {
                                                        ::signal(SIGXFSZ, SIG_IGN);
                                                        const rlimit limit{4096, 4096};
                                                        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                                                    },
                                                    "File too large"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DesktopFileSystemTest, CreateExclusiveNeverReplaces) {
    ASSERT_TRUE(files.CreateExclusive(path, {1}));
    Status again = files.CreateExclusive(path, {2});
    ASSERT_FALSE(again);
    EXPECT_NE(again.message().find(path + ": File exists"), std::string::npos) << again.message();
    EXPECT_EQ(Contents(files, path), Bytes{1});
}

TEST_F(DesktopFileSystemTest, FoldersRenameRemoveAndErrors) {
    ASSERT_TRUE(files.MakeFolders(folder + "/b/c"));
    ASSERT_TRUE(files.MakeFolders(folder + "/b/c"));
    ASSERT_TRUE(files.WriteAtomic(folder + "/a", {}));
    ASSERT_TRUE(files.Rename(folder + "/a", folder + "/b/c/d"));
    EXPECT_EQ(files.List(folder), std::vector<std::string>{"b"});
    EXPECT_EQ(files.List(folder + "/b/c"), std::vector<std::string>{"d"});
    EXPECT_TRUE(files.List(folder + "/none").empty());
    ASSERT_TRUE(files.Remove(folder + "/b/c/d"));
    EXPECT_EQ(*files.State(folder + "/b/c/d"), FileState::Missing);

    Result<Bytes> missing = files.ReadAll(folder + "/none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.message(), "cannot read " + folder + "/none: No such file or directory");
    ASSERT_TRUE(files.WriteAtomic(path, {}));
    EXPECT_FALSE(files.MakeFolders(path + "/x"));
    EXPECT_FALSE(files.WriteAtomic(folder + "/none/save.dat", {}));
}

TEST_F(DesktopFileSystemTest, ALookUpThatFailsIsAnErrorNotAMissingFile) {
    EXPECT_EQ(*files.State(path), FileState::Missing);
    ASSERT_TRUE(files.WriteAtomic(path, {1}));
    EXPECT_EQ(*files.State(path), FileState::Present);
    // A folder the user may not search: the file is there, it just cannot be looked at.
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    const std::string target = path;
    const ChildResult child = InChild(DropRoot, [&]() -> Status {
        Result<FileState> state = DesktopFileSystem().State(target);
        if (state) return Status::Error(*state == FileState::Missing ? "Missing" : "Present");
        return state.status();
    });
    if (!child.ran) GTEST_SKIP() << "could not drop privileges in a child process";
    ASSERT_FALSE(child.ok) << child.message;
    EXPECT_EQ(child.message, "cannot look up " + path + ": Permission denied");
}

TEST_F(DesktopFileSystemTest, ReadAllRefusesPipesDevicesFoldersAndFilesAboveTheLimit) {
    ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder + "/zero").c_str()), 0);
    ASSERT_TRUE(files.WriteAtomic(path, Bytes(101, 'x')));
    struct Case {
        std::string path;
        std::size_t limit;
        std::string reason;
    };
    for (const Case& c : {Case{folder + "/pipe", FileSystem::kNoLimit, "not a regular file (a pipe)"},
                          Case{folder + "/zero", FileSystem::kNoLimit, "not a regular file (a device)"},
                          Case{folder, FileSystem::kNoLimit, "not a regular file (a folder)"},
                          Case{path, 100, "larger than 100 bytes"}}) {
        Result<Bytes> read = files.ReadAll(c.path, c.limit);  // a pipe with no writer must not block
        ASSERT_FALSE(read) << c.path;
        EXPECT_EQ(read.message(), "cannot read " + c.path + ": " + c.reason);
    }
    EXPECT_EQ(files.ReadAll(path, 101)->size(), 101u);
}

// Hands out the names it is given, then the real ones.
class ScriptedNames : public DesktopFileSystem {
  public:
    std::vector<std::string> names;

  protected:
    std::string TemporaryName(const std::string& path) const override {
        if (next_ < names.size()) return names[next_++];
        return DesktopFileSystem::TemporaryName(path);
    }

  private:
    mutable std::size_t next_ = 0;
};

TEST_F(DesktopFileSystemTest, ATakenTemporaryNameIsPassedOverForAnother) {
    ScriptedNames scripted;
    const std::string left = path + ".tmp-1234-0";  // what a killed save of the same process id left
    ASSERT_TRUE(files.CreateExclusive(left, {9}));
    // Links planted at the names a writer would take: neither is written through nor renamed into place.
    const std::string victim = folder + "/victim", planted = path + ".tmp-1234-1",
                      dangling = path + ".tmp-1234-2";
    ASSERT_TRUE(files.CreateExclusive(victim, {7}));
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/nowhere").c_str(), dangling.c_str()), 0);
    scripted.names = {left, planted, dangling};
    ASSERT_TRUE(scripted.WriteAtomic(path, {1, 2}));
    EXPECT_EQ(Contents(files, path), (Bytes{1, 2}));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(Contents(files, left), Bytes{9}) << "another's file is not touched";
    EXPECT_EQ(Contents(files, victim), Bytes{7}) << "a link's target is not touched";
    EXPECT_FALSE(std::filesystem::exists(folder + "/nowhere"));
}

TEST_F(DesktopFileSystemTest, StaleTemporariesGoAndThoseOfLiveProcessesStay) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string ours = "save.dat.tmp-" + std::to_string(::getpid()) + "-7";
    const std::string dead = "save.dat.tmp-" + std::to_string(gone) + "-3";
    const std::string live = "save.dat.tmp-1-5";  // init never ends
    for (const std::string& name :
         {ours, dead, live, std::string("save.dat.tmp-x"), std::string("other.tmp-9-9")})
        ASSERT_TRUE(files.CreateExclusive(folder + "/" + name, {0}));
    ASSERT_TRUE(files.RemoveStaleTemporaries(path));
    EXPECT_EQ(files.List(folder), (std::vector<std::string>{"other.tmp-9-9", live, "save.dat.tmp-x"}));
}

// A log that other threads write to; Await blocks until a line holding the fragment has come.
class WaitableLog : public DebugLog {
  public:
    void Write(LogLevel, std::string_view line) override {
        std::lock_guard<std::mutex> hold(mutex_);
        lines_ += std::string(line) + "\n";
        arrived_.notify_all();
    }
    bool Await(const std::string& fragment, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> hold(mutex_);
        return arrived_.wait_for(hold, limit, [&] { return lines_.find(fragment) != std::string::npos; });
    }
    std::string Lines() {
        std::lock_guard<std::mutex> hold(mutex_);
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string lines_;
};

PlayerData Collection(std::initializer_list<const char*> entries) {
    PlayerData data;
    for (const char* e : entries) data.ListKartuTerscan.Add(e);
    return data;
}

// A second writer (a thread with its own file system, as another process would open its own) asks for the
// lock while this one holds it and saves: it waits, then merges what the holder wrote instead of
// overwriting it. Without the wait it would never say it waits, and would write its entry alone.
TEST_F(DesktopFileSystemTest, ASecondWriterWaitsForTheLockHolderAndKeepsWhatItWrote) {
    WaitableLog log;
    Debug::SetSink(&log);
    Result<std::unique_ptr<FileLock>> held = files.Lock(path);
    ASSERT_TRUE(held) << held.message();
    Result<PlayerData> saved = Result<PlayerData>::Error("the second writer did not finish");
    std::thread second([&] {
        DesktopFileSystem own;
        saved = SaveFile(own, path).SaveMerged(Collection({"Kartu_Brann_1"}));
    });
    const bool waited =
        log.Await("waiting for " + path + ".lock, which another process holds", std::chrono::seconds(60));
    const Status written = files.WriteAtomic(path, nrbf::Encode(Collection({"Kartu_Zephra_1"})).value());
    held->reset();
    second.join();
    Debug::SetSink(nullptr);

    ASSERT_TRUE(waited) << "the second writer never waited; the log read:\n" << log.Lines();
    ASSERT_TRUE(written) << written.message();
    ASSERT_TRUE(saved) << saved.message();
    EXPECT_EQ(nrbf::Decode(Contents(files, path)).value().ListKartuTerscan.entries(),
              (std::vector<std::string>{"Kartu_Zephra_1", "Kartu_Brann_1"}));
    EXPECT_EQ(files.List(folder), (std::vector<std::string>{"save.dat", "save.dat.lock"}))
        << "the lock file stays; nothing else is left";
}

TEST_F(DesktopFileSystemTest, ALockHeldLongerThanTheWaitOrImpossibleToMakeIsAnError) {
    Result<std::unique_ptr<FileLock>> held = files.Lock(path);
    ASSERT_TRUE(held) << held.message();
    DesktopFileSystem impatient(std::chrono::milliseconds(50));
    Result<std::unique_ptr<FileLock>> refused = impatient.Lock(path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), "cannot lock " + path + ".lock: another process has held it for 50 ms");
    held->reset();
    EXPECT_TRUE(impatient.Lock(path)) << "free again once the holder lets go";

    Result<std::unique_ptr<FileLock>> nowhere = files.Lock(folder + "/none/save.dat");
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.message(), "cannot lock " + folder + "/none/save.dat.lock: No such file or directory");
}

}  // namespace
}  // namespace kivo
