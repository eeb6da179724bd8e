// Loading and saving the collection, with damaged files kept aside instead of overwritten.
#include "collection/save_file.h"

#include <ctime>
#include <utility>

#include "collection/nrbf_codec.h"
#include "host/debug_log.h"

namespace kivo {

namespace {

// "YYYYMMDDTHHMMSSZ".
std::string UtcStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

std::string SaveFile::PathIn(const Folders& folders) {
    return folders.persistentDataPath + "/" + kFileName;
}

SaveFile::SaveFile(FileSystem& files, std::string path, Clock clock)
    : files_(files), path_(std::move(path)), clock_(std::move(clock)) {}

bool SaveFile::Exists() const {
    return files_.Exists(path_);
}

Result<PlayerData> SaveFile::Load() {
    damaged_ = false;
    if (!files_.Exists(path_)) return PlayerData{};
    Result<Bytes> bytes = files_.ReadAll(path_);
    if (!bytes) {
        damaged_ = true;
        return bytes.status();
    }
    Result<PlayerData> data = nrbf::Decode(*bytes);
    if (!data) {
        damaged_ = true;
        return Result<PlayerData>::Error(path_ + " is not a readable save file: " + data.message());
    }
    return data;
}

Status SaveFile::Save(const PlayerData& data) {
    Result<Bytes> bytes = nrbf::Encode(data);
    if (!bytes) return Status::Error("cannot save to " + path_ + ": " + bytes.message());
    if (damaged_) {
        if (Status moved = MoveDamagedAside(); !moved) return moved;
        damaged_ = false;
    }
    return files_.WriteAtomic(path_, *bytes);
}

Status SaveFile::MoveDamagedAside() {
    // The file may have gone since the load; then there is nothing left to keep.
    if (!files_.Exists(path_)) return Status::Ok();
    const std::string stem = path_ + ".unreadable-" + UtcStamp(clock_());
    std::string aside = stem;
    for (int n = 1; files_.Exists(aside); ++n) aside = stem + "-" + std::to_string(n);
    if (Status moved = files_.Rename(path_, aside); !moved)
        return Status::Error("cannot move the unreadable " + path_ +
                             " aside before saving: " + moved.message());
    Debug::LogWarning("Moved the unreadable save file " + path_ + " to " + aside);
    return Status::Ok();
}

}  // namespace kivo
