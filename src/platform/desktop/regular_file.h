// Capped whole-file reads of regular files, shared by the desktop FileSystem and the content loader, which
// word their failures differently.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/services/file_system.h"

namespace kivo {

struct RegularFileRead {
    enum class Failure { None, System, NotRegular, TooLarge, OutOfMemory };
    Failure failure = Failure::None;
    int error = 0;            // the errno of a System failure
    std::uintmax_t size = 0;  // for TooLarge: the size found (at least maxBytes + 1)
    mode_t mode = 0;          // for NotRegular: the type of what is there instead
    Bytes bytes;              // the whole file when failure is None
};

// What a file mode that is not a regular file's names: "a folder", "a pipe", "a socket", "a device".
const char* FileKindOf(mode_t mode);

// Opens non-blocking (a pipe or a device at the path cannot hold the caller before it is refused), refuses
// anything but a regular file and a file longer than `maxBytes` (also one that grows past it while it is
// read), and rides over EINTR.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace kivo
