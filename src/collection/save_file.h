// The save file on disk: loading and saving the collection record through a FileSystem.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "collection/player_data.h"
#include "host/file_system.h"
#include "host/result.h"

namespace kivo {

// Reads and writes one save file. A file that cannot be read is remembered, and the next Save first moves it
// aside as "<path>.unreadable-<UTC time>" so that replacing it loses nothing that might be recovered.
class SaveFile {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* kFileName = "save.dat";
    // "<persistent data folder>/save.dat".
    static std::string PathIn(const Folders& folders);

    explicit SaveFile(FileSystem& files, std::string path, Clock clock = std::chrono::system_clock::now);

    const std::string& path() const { return path_; }
    bool Exists() const;

    // The stored record; a new, empty one when there is no file. A file that cannot be read or decoded
    // gives an error naming the path and the reason, and is remembered as damaged.
    Result<PlayerData> Load();

    // Replaces the file whole through FileSystem::WriteAtomic. On failure the error is returned and the
    // file on disk is as it was; only a damaged file may already have been moved aside (it is never lost).
    Status Save(const PlayerData& data);

  private:
    Status MoveDamagedAside();

    FileSystem& files_;
    std::string path_;
    Clock clock_;
    bool damaged_ = false;
};

}  // namespace kivo
