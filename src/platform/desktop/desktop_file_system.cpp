// The desktop FileSystem on POSIX calls.
//
// Implements: existence, whole-file reads, atomic replacement (temporary file, fsync, rename, folder
// fsync), exclusive creation (O_CREAT|O_EXCL), rename, remove, recursive folder creation, sorted listing.
// Does not: lock files, follow Windows path rules, or clean temporary files left by a process killed
// in the middle of a write (they keep a name of their own and never replace the target).
#include "platform/desktop/desktop_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace kivo {

namespace {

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

// Writes all of `bytes`, riding over short writes and interruptions; returns 0 or the errno.
int WriteFully(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes, syncs and closes `fd`; closes it whatever happens. Returns 0 or the errno of the first failure.
int FinishFile(int fd, const Bytes& bytes) {
    int error = WriteFully(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int OpenNew(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

bool DesktopFileSystem::Exists(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

Result<Bytes> DesktopFileSystem::ReadAll(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure("read", path, errno);
    Bytes bytes;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return Failure("read", path, error);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

Status DesktopFileSystem::WriteAtomic(const std::string& path, const Bytes& bytes) {
    const std::string temporary = TemporaryName(path);
    const int fd = OpenNew(temporary);
    if (fd < 0) return Failure("write", path, errno);
    if (const int error = FinishFile(fd, bytes); error != 0) {
        ::unlink(temporary.c_str());
        return Failure("write", path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failure("write", path, error);
    }
    // The rename is only durable once the folder's entry is on storage. Some file systems cannot sync a
    // folder (EINVAL); there the rename is as durable as it gets.
    const std::string folder = FolderOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return Failure("sync the folder of", path, errno);
    int error = ::fsync(dir) == 0 || errno == EINVAL ? 0 : errno;
    ::close(dir);
    if (error != 0) return Failure("sync the folder of", path, error);
    return Status::Ok();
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
    if (::rename(from.c_str(), to.c_str()) != 0) return Failure("rename " + from + " to", to, errno);
    return Status::Ok();
}

Status DesktopFileSystem::Remove(const std::string& path) {
    if (::remove(path.c_str()) != 0) return Failure("remove", path, errno);
    return Status::Ok();
}

Status DesktopFileSystem::MakeFolders(const std::string& path) {
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return Failure("create the folder", prefix, errno);
        if (end == std::string::npos) break;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Failure("create the folder", path, errno);
    if (!S_ISDIR(st.st_mode)) return Failure("create the folder", path, ENOTDIR);
    return Status::Ok();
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
