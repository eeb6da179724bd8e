// On Android, files packaged with the app cannot be opened by path; they are first copied out into the
// persistent data folder. Other platforms read them in the packaged-assets folder directly.
#pragma once

#include <functional>
#include <string>

#include "host/routine.h"

namespace kivo {

class PackagedFileExtractor {
  public:
    virtual ~PackagedFileExtractor() = default;
    // A routine that copies the packaged file `fileName` into the persistent data folder under the same
    // name, over several frames, and then calls `done` with the copy's full path. The caller starts it on
    // one of its components. When the copy fails it writes an error line naming the file and does not call
    // `done`.
    virtual Routine Extract(std::string fileName, std::function<void(const std::string& path)> done) = 0;
};

}  // namespace kivo
