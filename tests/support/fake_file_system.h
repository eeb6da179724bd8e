// An in-memory FileSystem for behaviour tests, with faults to inject: a write cut off after some bytes,
// read-only folders, limited storage, unreadable files, failing look-ups and reads that throw, and locks
// held by "another process".
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/services/file_system.h"

namespace kivo {

// Paths are plain strings; a file's folder is everything before its last '/'. WriteAtomic follows the
// real protocol: the bytes go to "<path>.tmp" first, which is renamed over the target only when whole.
class FakeFileSystem : public FileSystem {
  public:
    Result<FileState> State(const std::string& path) const override;
    Result<Bytes> ReadAll(const std::string& path, std::size_t maxBytes = kNoLimit) const override;
    Status WriteAtomic(const std::string& path, const Bytes& bytes) override;
    // Removes "<path>.tmp", the temporary a cut-off write leaves.
    Status RemoveStaleTemporaries(const std::string& path) override;
    Status CreateExclusive(const std::string& path, const Bytes& bytes) override;
    Status Rename(const std::string& from, const std::string& to) override;
    Status Remove(const std::string& path) override;
    Status MakeFolders(const std::string& path) override;
    std::vector<std::string> List(const std::string& folder) const override;
    // Locks live beside the files, not among them (no "<path>.lock" appears). A lock that is held already
    // (by another Lock call or HoldLock) cannot be waited for in one thread: the call fails at once.
    Result<std::unique_ptr<FileLock>> Lock(const std::string& path) override;

    // A file or folder is at the path (for tests; a look-up fault does not apply).
    bool Exists(const std::string& path) const;

    // ---- Set-up and faults ----
    void Put(const std::string& path, Bytes bytes) { files_[path] = std::move(bytes); }
    // The next write stops after `bytes` bytes as if the process died there: the partial file (WriteAtomic's
    // temporary, or the file CreateExclusive makes) stays, the target of WriteAtomic is not touched, and the
    // call fails.
    void CutNextWriteAfter(std::size_t bytes) { cutAfter_ = bytes; }
    // Creating, renaming or removing anything in the folder fails as on a read-only mount.
    void SetReadOnly(const std::string& folder, bool readOnly);
    // Total bytes all files may take; a write that does not fit fails and leaves no temporary file.
    void SetStorageLimit(std::optional<std::size_t> bytes) { storageLimit_ = bytes; }
    // Reading the file fails as with an I/O error; it still exists.
    void SetUnreadable(const std::string& path) { unreadable_.insert(path); }
    // Looking the path up fails with this reason (e.g. "Input/output error") until cleared with "".
    void SetLookupFailure(const std::string& path, const std::string& reason);
    // Reading the file throws std::bad_alloc, as running out of memory does.
    void SetReadThrows(const std::string& path) { readThrows_.insert(path); }

    // The lock of `path` is taken as by another process until released with false.
    void HoldLock(const std::string& path, bool held);
    bool Locked(const std::string& path) const { return locked_.count(path) > 0; }
    // Runs while the next lock of a path is held, before the caller goes on: what another process does
    // between this one's read and its locked save.
    void OnNextLock(std::function<void(FakeFileSystem&)> action) { onNextLock_ = std::move(action); }

    const std::map<std::string, Bytes>& Files() const { return files_; }
    // How many times WriteAtomic replaced the file at `path` whole.
    int WriteCount(const std::string& path) const {
        auto it = writeCounts_.find(path);
        return it == writeCounts_.end() ? 0 : it->second;
    }

  private:
    Status CheckWritable(const std::string& path) const;
    std::size_t StoredBytes() const;
    // Writes `bytes` to `path` as a new file, honouring the cut and the storage limit.
    Status WriteNew(const std::string& path, const Bytes& bytes);

    std::map<std::string, Bytes> files_;
    std::map<std::string, int> writeCounts_;
    std::set<std::string> folders_;
    std::set<std::string> readOnly_;
    std::set<std::string> unreadable_;
    std::set<std::string> readThrows_;
    std::map<std::string, std::string> lookupFailures_;
    std::set<std::string> locked_;
    std::function<void(FakeFileSystem&)> onNextLock_;
    std::optional<std::size_t> cutAfter_;
    std::optional<std::size_t> storageLimit_;
};

}  // namespace kivo
