// The save file on disk: loading and saving the collection record through a FileSystem.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "collection/player_data.h"
#include "host/result.h"
#include "host/services/file_system.h"

namespace kivo {

// Reads and writes one save file. A file that could not be read (its look-up or its read failed, or it does
// not decode) is remembered, and the next Save first moves it aside as "<path>.unreadable-<UTC time>", so
// that replacing it loses nothing that might be recovered; while it cannot even be looked up, no save
// replaces it. Every save holds the file's lock (FileSystem::Lock) while it reads and writes, so that
// processes sharing the data folder take turns.
class SaveFile {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* kFileName = "save.dat";
    // The collection of runs whose scan camera is the demo feed, kept apart so that demo finds never reach
    // the real one.
    static constexpr const char* kDemoFileName = "demo-save.dat";
    // A save file holds a few kilobytes (about 30 bytes an entry); a larger file is not one.
    static constexpr std::size_t kMaxBytes = 1 << 20;
    // "<persistent data folder>/save.dat".
    static std::string PathIn(const Folders& folders);
    // "<persistent data folder>/demo-save.dat".
    static std::string DemoPathIn(const Folders& folders);

    explicit SaveFile(FileSystem& files, std::string path, Clock clock = std::chrono::system_clock::now);

    const std::string& path() const { return path_; }
    // Whether the file is there; a failed look-up is an error and counts as a file that was not read.
    Result<FileState> State();
    // Removes what interrupted saves left beside the file; the program does this once at start.
    Status RemoveStaleTemporaries();

    // The stored record; a new, empty one when there is no file. A file that cannot be looked up, read
    // (including a failure thrown while reading) or decoded gives an error naming the path and the
    // reason, and is remembered as not read.
    Result<PlayerData> Load();
    // True after a look-up or load of the file failed, until a load or a merged save reads it, or a save
    // has moved it aside.
    bool unread() const { return unread_; }

    // Replaces the file whole through FileSystem::WriteAtomic. On failure the error is returned and the
    // file on disk is as it was; only a damaged file may already have been moved aside (it is never lost).
    Status Save(const PlayerData& data);
    // The app's save, which never drops what another process stored: reads the file again and writes its
    // record with the entries of `data` it lacks added after its own, in their order (the list only grows,
    // so the union is the whole merge). Returns the record written. A file that cannot be read now is not
    // merged: as in Save, it is moved aside, or kept with nothing written while it cannot be looked up.
    Result<PlayerData> SaveMerged(const PlayerData& data);

  private:
    Result<std::unique_ptr<FileLock>> LockFile();
    // Save's steps, with the lock held.
    Status Write(const PlayerData& data);
    Status MoveUnreadAside();
    Result<PlayerData> Read();

    FileSystem& files_;
    std::string path_;
    Clock clock_;
    bool unread_ = false;
};

}  // namespace kivo
