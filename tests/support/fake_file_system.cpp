// The in-memory FileSystem and its faults.
#include "support/fake_file_system.h"

#include <algorithm>
#include <new>
#include <utility>

namespace kivo {

namespace {

// Files are a map from path to bytes and folders a set of paths, and the faults a test sets become
// the errors or exceptions that later calls give. WriteAtomic and CreateExclusive both store their
// bytes through WriteNew, which looks at read-only folders first, then the pending cut, then the
// storage limit. A lock is an entry in a set, which the FakeFileLock handed out erases again when
// it is destroyed, so the file system has to outlive its locks.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Refers to the file system's own set rather than a copy, so destruction is what frees the path.
// Copying is deleted because the first copy destroyed would free a path the other still stands
// for.
class FakeFileLock : public FileLock {
  public:
    FakeFileLock(std::set<std::string>& locked, std::string path) : locked_(locked), path_(std::move(path)) {}
    ~FakeFileLock() override { locked_.erase(path_); }
    FakeFileLock(const FakeFileLock&) = delete;
    FakeFileLock& operator=(const FakeFileLock&) = delete;

  private:
    std::set<std::string>& locked_;
    std::string path_;
};

}  // namespace

Result<std::unique_ptr<FileLock>> FakeFileSystem::Lock(const std::string& path) {
    if (locked_.count(path))
        return Result<std::unique_ptr<FileLock>>::Error("cannot lock " + path +
                                                        ".lock: another process holds it");
    locked_.insert(path);
    std::unique_ptr<FileLock> lock = std::make_unique<FakeFileLock>(locked_, path);
    // The hook is emptied before it runs, so an action that calls Lock itself does not start
    // itself again. The path is already in the set, so locking the same path from the action
    // fails. A Lock refused above leaves the hook waiting for the next one.
    if (auto action = std::exchange(onNextLock_, nullptr)) action(*this);
    return lock;
}

void FakeFileSystem::HoldLock(const std::string& path, bool held) {
    if (held)
        locked_.insert(path);
    else
        locked_.erase(path);
}

// A folder exists only once MakeFolders has added it: storing "a/b.txt" does not make "a" exist.
bool FakeFileSystem::Exists(const std::string& path) const {
    return files_.count(path) > 0 || folders_.count(path) > 0;
}

Result<FileState> FakeFileSystem::State(const std::string& path) const {
    if (auto failure = lookupFailures_.find(path); failure != lookupFailures_.end())
        return Result<FileState>::Error("cannot look up " + path + ": " + failure->second);
    return Exists(path) ? FileState::Present : FileState::Missing;
}

void FakeFileSystem::SetLookupFailure(const std::string& path, const std::string& reason) {
    if (reason.empty())
        lookupFailures_.erase(path);
    else
        lookupFailures_[path] = reason;
}

Result<Bytes> FakeFileSystem::ReadAll(const std::string& path, std::size_t maxBytes) const {
    const auto it = files_.find(path);
    if (it == files_.end())
        return Result<Bytes>::Error("cannot read " + path + ": No such file or directory");
    // A missing file has already been reported above, so the read faults act only on stored files.
    // The throw wins when a path is marked both ways.
    if (readThrows_.count(path)) throw std::bad_alloc();
    if (unreadable_.count(path)) return Result<Bytes>::Error("cannot read " + path + ": Input/output error");
    // A file of exactly maxBytes still passes.
    if (it->second.size() > maxBytes)
        return Result<Bytes>::Error("cannot read " + path + ": larger than " + std::to_string(maxBytes) +
                                    " bytes");
    return it->second;
}

Status FakeFileSystem::RemoveStaleTemporaries(const std::string& path) {
    files_.erase(path + ".tmp");
    return Status::Ok();
}

Status FakeFileSystem::CheckWritable(const std::string& path) const {
    // Only the immediate folder counts: with "a" read-only, "a/x" is refused but "a/b/x" is not. A
    // path without a slash belongs to ".".
    if (readOnly_.count(FolderOf(path)))
        return Status::Error("cannot write " + path + ": Read-only file system");
    return Status::Ok();
}

std::size_t FakeFileSystem::StoredBytes() const {
    std::size_t total = 0;
    for (const auto& [path, bytes] : files_) total += bytes.size();
    return total;
}

Status FakeFileSystem::WriteNew(const std::string& path, const Bytes& bytes) {
    if (Status writable = CheckWritable(path); !writable) return writable;
    if (cutAfter_) {
        // The cut is used up by this write even when it exceeds the data: a cut of 10 on 4 bytes
        // keeps all 4 and still fails. The storage limit is not consulted for a cut write.
        const std::size_t kept = std::min(*cutAfter_, bytes.size());
        cutAfter_.reset();
        files_[path] = Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
        return Status::Error("cannot write " + path + ": interrupted after " + std::to_string(kept) +
                             " bytes");
    }
    // The old target still counts while WriteAtomic fills its temporary: with a limit of 10 and a
    // 6-byte target, a 5-byte replacement fails, as 6 + 5 = 11. Filling the limit exactly is
    // allowed.
    if (storageLimit_ && StoredBytes() + bytes.size() > *storageLimit_)
        return Status::Error("cannot write " + path + ": No space left on device");
    files_[path] = bytes;
    return Status::Ok();
}

Status FakeFileSystem::WriteAtomic(const std::string& path, const Bytes& bytes) {
    const std::string temporary = path + ".tmp";
    if (Status written = WriteNew(temporary, bytes); !written) return written;
    // Adding the target to a std::map leaves references to other entries valid, so the temporary's
    // bytes can be moved in the same statement.
    files_[path] = std::move(files_[temporary]);
    files_.erase(temporary);
    ++writeCounts_[path];
    return Status::Ok();
}

Status FakeFileSystem::CreateExclusive(const std::string& path, const Bytes& bytes) {
    if (Exists(path)) return Status::Error("cannot create " + path + ": File exists");
    return WriteNew(path, bytes);
}

Status FakeFileSystem::Rename(const std::string& from, const std::string& to) {
    if (Status writable = CheckWritable(from); !writable) return writable;
    if (Status writable = CheckWritable(to); !writable) return writable;
    const auto it = files_.find(from);
    if (it == files_.end()) return Status::Error("cannot rename " + from + ": No such file or directory");
    // The bytes are taken out and the old entry erased before the target is set, so renaming a
    // path to itself keeps the file. An existing target is replaced.
    Bytes bytes = std::move(it->second);
    files_.erase(it);
    files_[to] = std::move(bytes);
    return Status::Ok();
}

Status FakeFileSystem::Remove(const std::string& path) {
    if (Status writable = CheckWritable(path); !writable) return writable;
    if (files_.erase(path) == 0)
        return Status::Error("cannot remove " + path + ": No such file or directory");
    return Status::Ok();
}

Status FakeFileSystem::MakeFolders(const std::string& path) {
    // "a/b/c" adds "a/b/c", "a/b" and "a". For an absolute path the walk ends when FolderOf("/a")
    // gives an empty string.
    for (std::string folder = path; !folder.empty() && folder != "."; folder = FolderOf(folder)) {
        folders_.insert(folder);
        if (folder.find('/') == std::string::npos) break;
    }
    return Status::Ok();
}

void FakeFileSystem::SetReadOnly(const std::string& folder, bool readOnly) {
    if (readOnly)
        readOnly_.insert(folder);
    else
        readOnly_.erase(folder);
}

// Children are derived from path prefixes, so "a/b/c.txt" makes List("a") give "b" even if no
// folder was made. The set merges repeats and sorts the names.
std::vector<std::string> FakeFileSystem::List(const std::string& folder) const {
    std::set<std::string> names;
    const std::string prefix = folder + "/";
    auto collect = [&](const std::string& path) {
        // Matches at position 0 only; the slash ending the prefix keeps "ab/x" out of List("a").
        if (path.rfind(prefix, 0) != 0) return;
        const std::string rest = path.substr(prefix.size());
        if (!rest.empty()) names.insert(rest.substr(0, rest.find('/')));
    };
    for (const auto& [path, bytes] : files_) collect(path);
    for (const auto& path : folders_) collect(path);
    return {names.begin(), names.end()};
}

}  // namespace kivo
