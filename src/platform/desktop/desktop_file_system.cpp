// The desktop FileSystem on POSIX calls.
//
// Implements: look-ups that tell "no such file" from a failure, capped whole-file reads of regular files
// only, atomic replacement (temporary file, fsync, rename, folder fsync), removal of temporaries left by
// killed writers, exclusive creation (O_CREAT|O_EXCL), rename, remove, recursive folder creation, sorted
// listing, advisory locks between processes (flock on "<path>.lock"). Every call a signal may interrupt is
// tried again. Does not: follow Windows path rules, or lock against writers that do not ask.
#include "platform/desktop/desktop_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>

#include "host/services/debug_log.h"
#include "platform/desktop/regular_file.h"

namespace kivo {

namespace {

// How many fresh temporary names WriteAtomic tries before it gives up; a clash is rare (another writer,
// or a file left by a killed process of the same id), so running out means something else is wrong.
constexpr int kTemporaryNameTries = 16;

// How often a lock held by another holder is tried again while Lock waits.
constexpr std::chrono::milliseconds kLockRetry{10};

// Runs a system call again for as long as a signal interrupts it (a result < 0 with EINTR); errno is then
// the last call's. Not for close(2), which must not be repeated.
template <typename Call>
auto Retrying(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

std::string Reason(int error) {
    return std::generic_category().message(error);
}

Status Failure(const std::string& what, const std::string& path, int error) {
    return Status::Error("cannot " + what + " " + path + ": " + Reason(error));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes all of `bytes`, riding over short writes and interruptions; returns 0 or the errno.
int WriteFully(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = Retrying([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        if (n < 0) return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes, syncs and closes `fd`; closes it whatever happens. Returns 0 or the errno of the first failure.
int FinishFile(int fd, const Bytes& bytes) {
    int error = WriteFully(fd, bytes);
    if (error == 0 && Retrying([&] { return ::fsync(fd); }) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int OpenNew(const std::string& path) {
    return Retrying(
        [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666); });
}

int RenameFile(const std::string& from, const std::string& to) {
    return Retrying([&] { return ::rename(from.c_str(), to.c_str()); });
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return Retrying([&] { return ::stat(path.c_str(), &st); }) == 0 && S_ISDIR(st.st_mode);
}

// Flushes a folder's entries to storage; returns 0 or the errno. A file system that cannot sync a folder
// (EINVAL) counts as done.
int SyncFolder(const std::string& folder) {
    const int dir = Retrying([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dir < 0) return errno;
    const int error = Retrying([&] { return ::fsync(dir); }) == 0 || errno == EINVAL ? 0 : errno;
    ::close(dir);
    return error;
}

// Closing the lock file's descriptor releases the lock.
class DesktopFileLock : public FileLock {
  public:
    explicit DesktopFileLock(int fd) : fd_(fd) {}
    ~DesktopFileLock() override { ::close(fd_); }
    DesktopFileLock(const DesktopFileLock&) = delete;
    DesktopFileLock& operator=(const DesktopFileLock&) = delete;

  private:
    int fd_;
};

// "<path>.tmp-<pid>-<n>": the process id tells a stale temporary (its writer is gone) from one in use.
// The number is random, so that a process that gets the same id as a killed one (containers) does not
// keep meeting that one's leftovers.
std::string TemporaryPrefix(const std::string& path) {
    return path + ".tmp-";
}

// The process id in a temporary's name ("<pid>-<n>" after the prefix), or none for other names.
std::optional<pid_t> WriterOf(std::string_view rest) {
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    long long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (error != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// What a path that is no regular file is, for the error that refuses it.
bool IsGone(pid_t pid) {
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

}  // namespace

DesktopFileSystem::DesktopFileSystem(std::chrono::milliseconds lockWait) : lockWait_(lockWait) {}

std::string DesktopFileSystem::TemporaryName(const std::string& path) const {
    static std::mt19937_64 numbers{std::random_device{}()};
    return TemporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(numbers() >> 16);
}

Result<FileState> DesktopFileSystem::State(const std::string& path) const {
    struct stat st;
    if (Retrying([&] { return ::stat(path.c_str(), &st); }) == 0) return FileState::Present;
    if (errno == ENOENT) return FileState::Missing;
    return Failure("look up", path, errno);
}

Result<Bytes> DesktopFileSystem::ReadAll(const std::string& path, std::size_t maxBytes) const {
    RegularFileRead read = ReadRegularFile(path, maxBytes);
    switch (read.failure) {
        case RegularFileRead::Failure::None:
            return std::move(read.bytes);
        case RegularFileRead::Failure::System:
            return Failure("read", path, read.error);
        case RegularFileRead::Failure::NotRegular:
            return Result<Bytes>::Error("cannot read " + path + ": not a regular file (" +
                                        FileKindOf(read.mode) + ")");
        case RegularFileRead::Failure::TooLarge:
            return Result<Bytes>::Error("cannot read " + path + ": larger than " + std::to_string(maxBytes) +
                                        " bytes");
        case RegularFileRead::Failure::OutOfMemory:
            break;
    }
    return Result<Bytes>::Error("cannot read " + path + ": out of memory");
}

Status DesktopFileSystem::WriteAtomic(const std::string& path, const Bytes& bytes) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
        temporary = TemporaryName(path);
        fd = OpenNew(temporary);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Failure("write", path, errno);
    if (const int error = FinishFile(fd, bytes); error != 0) {
        ::unlink(temporary.c_str());
        return Failure("write", path, error);
    }
    if (RenameFile(temporary, path) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failure("write", path, error);
    }
    // The rename is only durable once the folder's entry is on storage. Some file systems cannot sync a
    // folder (EINVAL); there the rename is as durable as it gets. The new file is in place whatever the
    // sync says, so a failure here is a warning: reporting the save as failed would be untrue.
    if (const int error = SyncFolder(FolderOf(path)); error != 0)
        Debug::LogWarning("wrote " + path + " but " + Failure("sync the folder of", path, error).message() +
                          "; it may not survive a power cut");
    return Status::Ok();
}

Status DesktopFileSystem::RemoveStaleTemporaries(const std::string& path) {
    const std::string prefix = NameOf(TemporaryPrefix(path));
    const std::string folder = FolderOf(path);
    Status result = Status::Ok();
    for (const std::string& name : List(folder)) {
        if (name.rfind(prefix, 0) != 0) continue;
        const std::optional<pid_t> writer = WriterOf(std::string_view(name).substr(prefix.size()));
        if (!writer || !IsGone(*writer)) continue;
        const std::string stale = folder + "/" + name;
        if (::unlink(stale.c_str()) != 0 && errno != ENOENT && result.ok())
            result = Failure("remove the stale temporary file", stale, errno);
    }
    return result;
}

Status DesktopFileSystem::CreateExclusive(const std::string& path, const Bytes& bytes) {
    const int fd = OpenNew(path);
    if (fd < 0) return Failure("create", path, errno);
    if (const int error = FinishFile(fd, bytes); error != 0) {
        ::unlink(path.c_str());
        return Failure("create", path, error);
    }
    return Status::Ok();
}

Status DesktopFileSystem::Rename(const std::string& from, const std::string& to) {
    if (RenameFile(from, to) != 0) return Failure("rename " + from + " to", to, errno);
    return Status::Ok();
}

Status DesktopFileSystem::Remove(const std::string& path) {
    if (::remove(path.c_str()) != 0) return Failure("remove", path, errno);
    return Status::Ok();
}

Status DesktopFileSystem::MakeFolders(const std::string& path) {
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        // mkdir may refuse a folder that exists for another reason than EEXIST (EACCES in a sandbox, EROFS
        // on a read-only mount); a folder that is there is all this asks for.
        if (!prefix.empty() && Retrying([&] { return ::mkdir(prefix.c_str(), 0777); }) != 0 &&
            errno != EEXIST) {
            const int error = errno;
            if (!IsFolder(prefix)) return Failure("create the folder", prefix, error);
        }
        if (end == std::string::npos) break;
    }
    struct stat st;
    if (Retrying([&] { return ::stat(path.c_str(), &st); }) != 0)
        return Failure("create the folder", path, errno);
    if (!S_ISDIR(st.st_mode)) return Failure("create the folder", path, ENOTDIR);
    return Status::Ok();
}

Result<std::unique_ptr<FileLock>> DesktopFileSystem::Lock(const std::string& path) {
    const std::string lockPath = path + ".lock";
    const int fd =
        Retrying([&] { return ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666); });
    if (fd < 0) return Failure("lock", lockPath, errno);
    // flock, not fcntl: an fcntl lock is the process's and goes when any descriptor of the file closes,
    // while a flock lock belongs to this open file, so two Lock calls of one process exclude each other too.
    const auto deadline = std::chrono::steady_clock::now() + lockWait_;
    bool waited = false;
    while (Retrying([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            if (error != EWOULDBLOCK) return Failure("lock", lockPath, error);
            return Result<std::unique_ptr<FileLock>>::Error("cannot lock " + lockPath +
                                                            ": another process has held it for " +
                                                            std::to_string(lockWait_.count()) + " ms");
        }
        if (!waited) Debug::Log("waiting for " + lockPath + ", which another process holds");
        waited = true;
        std::this_thread::sleep_for(kLockRetry);
    }
    return std::unique_ptr<FileLock>(std::make_unique<DesktopFileLock>(fd));
}

std::vector<std::string> DesktopFileSystem::List(const std::string& folder) const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kivo
