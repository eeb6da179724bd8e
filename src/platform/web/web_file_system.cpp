// Writing the browser's storage through after each change of a stored file.
#include "platform/web/web_file_system.h"

#include <emscripten.h>

namespace kivo {

Status WebFileSystem::Synced(const std::string& path, Status done) const {
    // The page gathers the changes of one frame into one write of the storage (kivo_page.js).
    if (done && path.rfind(storedRoot_, 0) == 0)
        EM_ASM({
            if (Module.kivoStorageChanged) Module.kivoStorageChanged();
        });
    return done;
}

Status WebFileSystem::WriteAtomic(const std::string& path, const Bytes& bytes) {
    return Synced(path, DesktopFileSystem::WriteAtomic(path, bytes));
}
Status WebFileSystem::CreateExclusive(const std::string& path, const Bytes& bytes) {
    return Synced(path, DesktopFileSystem::CreateExclusive(path, bytes));
}
Status WebFileSystem::Rename(const std::string& from, const std::string& to) {
    return Synced(to, DesktopFileSystem::Rename(from, to));
}
Status WebFileSystem::Remove(const std::string& path) {
    return Synced(path, DesktopFileSystem::Remove(path));
}

}  // namespace kivo
