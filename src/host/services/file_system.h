// Files and the three folders the app knows: persistent data, temporary cache and packaged assets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo {

using Bytes = std::vector<std::uint8_t>;

// What a look-up found at a path. A look-up that fails for any other reason than "no such file" is an
// error, never Missing: a file that could not be looked at must not be taken for a first run.
enum class FileState { Missing, Present };

// An exclusive advisory lock taken with FileSystem::Lock, held until this object is destroyed (or the
// process ends, whatever way it ends).
class FileLock {
  public:
    virtual ~FileLock() = default;
};

class FileSystem {
  public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    virtual ~FileSystem() = default;

    virtual Result<FileState> State(const std::string& path) const = 0;
    // The whole file. Only regular files are read (never a pipe or a device, and the call never waits
    // for one); a file longer than `maxBytes` is an error, as is running out of memory.
    virtual Result<Bytes> ReadAll(const std::string& path, std::size_t maxBytes = kNoLimit) const = 0;
    // Replaces the file whole or not at all: the bytes go to a temporary file in the same folder, which is
    // flushed to storage and renamed over the target; a failure leaves the old file untouched.
    virtual Status WriteAtomic(const std::string& path, const Bytes& bytes) = 0;
    // Removes the temporary files that interrupted WriteAtomic calls of `path` left behind (a process
    // killed mid-write); those of a live process other than this one are kept.
    virtual Status RemoveStaleTemporaries(const std::string& path) = 0;
    // Creates a new file and fails, touching nothing, when one of that name exists already.
    virtual Status CreateExclusive(const std::string& path, const Bytes& bytes) = 0;
    virtual Status Rename(const std::string& from, const std::string& to) = 0;
    virtual Status Remove(const std::string& path) = 0;
    // Succeeds when the folder exists at the end, whatever creating it said (a sandbox may refuse mkdir on a
    // folder that is there).
    virtual Status MakeFolders(const std::string& path) = 0;
    // Waits for, then takes, the lock that every process (and every Lock call of this one) shares for
    // `path`, for a read-modify-write of that file. It is taken on "<path>.lock" beside it, which is made
    // when missing and never removed: `path` itself is replaced by rename, so a lock on it would guard a
    // file other processes no longer open. Advisory: a writer that does not ask is not held back. Fails
    // with a message when the lock file cannot be made or another holder keeps the lock too long.
    virtual Result<std::unique_ptr<FileLock>> Lock(const std::string& path) = 0;
    // Names (not paths) of the entries of a folder, sorted; empty when the folder does not exist.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
};

// The app's folders, without a trailing slash.
struct Folders {
    std::string persistentDataPath;
    std::string temporaryCachePath;
    std::string streamingAssetsPath;
};

}  // namespace kivo
