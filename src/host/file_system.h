// Files and the three folders the app knows: persistent data, temporary cache and packaged assets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo {

using Bytes = std::vector<std::uint8_t>;

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual bool Exists(const std::string& path) const = 0;
    virtual Result<Bytes> ReadAll(const std::string& path) const = 0;
    // Replaces the file whole or not at all: the bytes go to a temporary file in the same folder, which is
    // flushed to storage and renamed over the target; a failure leaves the old file untouched.
    virtual Status WriteAtomic(const std::string& path, const Bytes& bytes) = 0;
    // Creates a new file and fails, touching nothing, when one of that name exists already.
    virtual Status CreateExclusive(const std::string& path, const Bytes& bytes) = 0;
    virtual Status Rename(const std::string& from, const std::string& to) = 0;
    virtual Status Remove(const std::string& path) = 0;
    virtual Status MakeFolders(const std::string& path) = 0;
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
