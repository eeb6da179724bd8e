// The FileSystem on a POSIX desktop.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/services/file_system.h"

namespace kivo {

// Implements every FileSystem operation on the local disk; every error names the path and the system's
// reason.
class DesktopFileSystem : public FileSystem {
  public:
    // How long Lock waits for another holder. A save holds the lock for milliseconds; a holder that keeps
    // it this long is stuck (stopped in a debugger, say), and the caller's store fails instead of hanging.
    static constexpr std::chrono::milliseconds kLockWait{30'000};

    explicit DesktopFileSystem(std::chrono::milliseconds lockWait = kLockWait);

    Result<FileState> State(const std::string& path) const override;
    Result<Bytes> ReadAll(const std::string& path, std::size_t maxBytes = kNoLimit) const override;
    // Writes "<path>.tmp-<pid>-<random n>" beside the target (another name when that one is taken), syncs
    // it, renames it over the target and syncs the folder, so that after a crash the path holds either the
    // old bytes or the new ones. A folder sync that fails after the rename is a warning, not a failure.
    Status WriteAtomic(const std::string& path, const Bytes& bytes) override;
    // Removes "<path>.tmp-<pid>-<n>" files whose process is gone (or is this one: it writes nothing
    // between its calls).
    Status RemoveStaleTemporaries(const std::string& path) override;
    Status CreateExclusive(const std::string& path, const Bytes& bytes) override;
    // Replaces `to` when it exists, as rename(2) does.
    Status Rename(const std::string& from, const std::string& to) override;
    Status Remove(const std::string& path) override;
    Status MakeFolders(const std::string& path) override;
    std::vector<std::string> List(const std::string& folder) const override;
    // flock(2) on "<path>.lock", tried every few milliseconds up to the lock wait; the first wait logs
    // "waiting for <path>.lock, which another process holds". Released on close, so also when the process
    // dies.
    Result<std::unique_ptr<FileLock>> Lock(const std::string& path) override;

  protected:
    // A fresh temporary name for a write of `path`, "<path>.tmp-<pid>-<random n>".
    virtual std::string TemporaryName(const std::string& path) const;

  private:
    std::chrono::milliseconds lockWait_;
};

}  // namespace kivo
