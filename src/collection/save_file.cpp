// Loading and saving the collection, with damaged files kept aside instead of overwritten.
#include "collection/save_file.h"

#include <ctime>
#include <exception>
#include <utility>

#include "collection/nrbf_codec.h"
#include "host/services/debug_log.h"

namespace kivo {

namespace {

// "YYYYMMDDTHHMMSSZ".
std::string UtcStamp(std::chrono::system_clock::time_point when) {
    // The result is always UTC, whatever the local time zone, and has no colons or spaces, so it
    // can go straight into a file name.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    // gmtime_r fills the local struct instead of the shared one that gmtime returns, so another
    // thread cannot change it meanwhile.
    gmtime_r(&seconds, &utc);
    // A four-digit year gives 16 characters plus the terminator, well within 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

std::string SaveFile::PathIn(const Folders& folders) {
    return folders.persistentDataPath + "/" + kFileName;
}

std::string SaveFile::DemoPathIn(const Folders& folders) {
    return folders.persistentDataPath + "/" + kDemoFileName;
}

// The file system is held by reference and must outlive this object. Construction touches nothing
// on disk; the clock is used just to name files moved aside.
SaveFile::SaveFile(FileSystem& files, std::string path, Clock clock)
    : files_(files), path_(std::move(path)), clock_(std::move(clock)) {}

// A successful look-up does not clear unread_: it shows that the file can be found, not that its
// contents can be read, so an earlier failed load still counts.
Result<FileState> SaveFile::State() {
    Result<FileState> state = files_.State(path_);
    if (!state) unread_ = true;
    return state;
}

Status SaveFile::RemoveStaleTemporaries() {
    return files_.RemoveStaleTemporaries(path_);
}

// The flag is cleared first so that it reflects this load alone. A missing file counts as read.
Result<PlayerData> SaveFile::Load() {
    unread_ = false;
    Result<PlayerData> data = Read();
    if (!data) unread_ = true;
    return data;
}

// Leaves unread_ alone, so that SaveMerged can compare what was known before with what this read
// finds.
Result<PlayerData> SaveFile::Read() {
    // Whatever a file system or the decoder throws (out of memory) is a file that could not be read.
    try {
        Result<FileState> state = files_.State(path_);
        if (!state) return state.status();
        if (*state == FileState::Missing) return PlayerData{};
        // The limit is 1,048,576 bytes, room for about 35,000 entries of 30 bytes.
        Result<Bytes> bytes = files_.ReadAll(path_, kMaxBytes);
        if (!bytes) return bytes.status();
        Result<PlayerData> data = nrbf::Decode(*bytes);
        // The decoder sees bytes and not a file, so the path is added to its message here.
        if (!data)
            return Result<PlayerData>::Error(path_ + " is not a readable save file: " + data.message());
        return data;
    } catch (const std::exception& e) {
        return Result<PlayerData>::Error("cannot read " + path_ + ": " + e.what());
    }
}

// The lock lasts as long as the returned pointer. A caller has to keep it in a local until its
// last file operation is done.
Result<std::unique_ptr<FileLock>> SaveFile::LockFile() {
    Result<std::unique_ptr<FileLock>> lock = files_.Lock(path_);
    if (!lock)
        return Result<std::unique_ptr<FileLock>>::Error("cannot save to " + path_ + ": " + lock.message());
    return lock;
}

// Writes the record as given, without reading the file first; entries found only on disk are kept
// by SaveMerged, not here.
Status SaveFile::Save(const PlayerData& data) {
    Result<std::unique_ptr<FileLock>> lock = LockFile();
    if (!lock) return lock.status();
    return Write(data);
}

Result<PlayerData> SaveFile::SaveMerged(const PlayerData& data) {
    // Taken before the read and held until after the write. Otherwise another process could store
    // an entry in between, and this write would drop it.
    Result<std::unique_ptr<FileLock>> lock = LockFile();
    if (!lock) return lock.status();
    // Read and not Load, because Load would reset unread_ before the checks below use it.
    Result<PlayerData> stored = Read();
    if (!stored) {
        // Warns when the file turns unreadable, not again when that was already known.
        if (!unread_) Debug::LogWarning("the save file changed and cannot be read: " + stored.message());
        // Must be set before Write, which moves the old file aside only when the flag is set and
        // would otherwise replace it.
        unread_ = true;
        if (Status written = Write(data); !written) return written;
        return data;
    }
    if (unread_)
        Debug::LogWarning(path_ + " can be read again; its " +
                          std::to_string(stored->ListKartuTerscan.size()) + " entries are kept");
    // Cleared before Write, or the file that has just been read would be moved aside as
    // unreadable.
    unread_ = false;
    PlayerData merged = std::move(*stored);
    // Contains looks at the growing merged list, so a repeat within the new entries is added once:
    // stored [A, B] with data [B, C, C] gives [A, B, C].
    for (const std::string& entry : data.ListKartuTerscan)
        if (!merged.ListKartuTerscan.Contains(entry)) merged.ListKartuTerscan.Add(entry);
    if (Status written = Write(merged); !written) return written;
    return merged;
}

// Needs the lock held. Encoding comes first, so a record that cannot be encoded fails before
// anything on disk is moved.
Status SaveFile::Write(const PlayerData& data) {
    Result<Bytes> bytes = nrbf::Encode(data);
    if (!bytes) return Status::Error("cannot save to " + path_ + ": " + bytes.message());
    if (unread_) {
        if (Status moved = MoveUnreadAside(); !moved) return moved;
        // Reached only after a successful move; a failed one leaves the flag set, and the next
        // save tries again.
        unread_ = false;
    }
    return files_.WriteAtomic(path_, *bytes);
}

Status SaveFile::MoveUnreadAside() {
    Result<FileState> state = files_.State(path_);
    if (!state)
        return Status::Error("not replacing " + path_ + ", which could not be read: " + state.message());
    // The file may have gone since the load; then there is nothing left to keep.
    if (*state == FileState::Missing) return Status::Ok();
    const std::string stem = path_ + ".unreadable-" + UtcStamp(clock_());
    std::string aside = stem;
    // Two moves within one second share a stamp, so a number is added until a name is free. With
    // the stem and "-1" both taken, the third pass finds "-2" missing and stops.
    for (int n = 1;; ++n) {
        Result<FileState> taken = files_.State(aside);
        // A name that cannot be looked up might be in use, so the search ends here instead of
        // risking a rename over an earlier copy.
        if (!taken)
            return Status::Error("cannot move the unreadable " + path_ + " aside: " + taken.message());
        if (*taken == FileState::Missing) break;
        aside = stem + "-" + std::to_string(n);
    }
    if (Status moved = files_.Rename(path_, aside); !moved)
        return Status::Error("cannot move the unreadable " + path_ +
                             " aside before saving: " + moved.message());
    Debug::LogWarning("Moved the unreadable save file " + path_ + " to " + aside);
    return Status::Ok();
}

}  // namespace kivo
