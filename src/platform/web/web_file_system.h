// The page's files: emscripten's in-memory file system, with the folders under `storedRoot` kept in the
// browser's storage (IDBFS, mounted and read back by the page before the program starts). Every change
// there (a write, a rename, a removal) asks the page to write the storage through, so a reload or a closed
// tab keeps the same bytes the desktop would have on its disk. Everything else is the desktop's code.
#pragma once

#include <string>

#include "platform/desktop/desktop_file_system.h"

namespace kivo {

class WebFileSystem : public DesktopFileSystem {
  public:
    explicit WebFileSystem(std::string storedRoot) : storedRoot_(std::move(storedRoot)) {}

    Status WriteAtomic(const std::string& path, const Bytes& bytes) override;
    Status CreateExclusive(const std::string& path, const Bytes& bytes) override;
    Status Rename(const std::string& from, const std::string& to) override;
    Status Remove(const std::string& path) override;

  private:
    Status Synced(const std::string& path, Status done) const;
    std::string storedRoot_;
};

}  // namespace kivo
