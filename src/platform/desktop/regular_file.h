// Capped whole-file reads of regular files, shared by the desktop FileSystem and the content loader, which
// word their failures differently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/file_system.h"

namespace kivo {

struct RegularFileRead {
    enum class Failure { None, System, NotRegular, TooLarge, OutOfMemory };
    Failure failure = Failure::None;
    int error = 0;            // the errno of a System failure
    std::uintmax_t size = 0;  // for TooLarge: the size found (at least maxBytes + 1)
    std::string kind;         // for NotRegular: what is there instead ("a folder", "a pipe", ...)
    Bytes bytes;              // the whole file when failure is None
};

// Opens non-blocking (a pipe or a device at the path cannot hold the caller before it is refused), refuses
// anything but a regular file and a file longer than `maxBytes` (also one that grows past it while it is
// read), and rides over EINTR.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace kivo
