// Whole-file reads on POSIX calls.
#include "platform/desktop/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace kivo {

// Reads a whole regular file into memory under a byte limit, and puts into words what a mode that
// is not a regular file's stands for. The path is opened first and the kind and size are then
// checked on the open descriptor, so they belong to the very file that is read. A failed read
// carries its reason and the detail that goes with it.
const char* FileKindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    using F = RegularFileRead::Failure;
    RegularFileRead read;
    // Drops whatever was read so far, so a failure never carries part of a file. Callers pass
    // errno as an argument, which saves it before Closer runs.
    auto fail = [&](F failure, int error = 0) {
        read.failure = failure;
        read.error = error;
        read.bytes = {};
        return read;
    };
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(F::System, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(F::System, errno);
    if (!S_ISREG(st.st_mode)) {
        read.mode = st.st_mode;
        return fail(F::NotRegular);
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        read.size = static_cast<std::uintmax_t>(st.st_size);
        return fail(F::TooLarge);
    }
    try {
        read.bytes.reserve(static_cast<std::size_t>(st.st_size));
        std::uint8_t chunk[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR) continue;
                return fail(F::System, errno);
            }
            if (n == 0) break;
            // The file may have grown since fstat.
            if (static_cast<std::size_t>(n) > maxBytes - read.bytes.size()) {
                // With a limit of 100 and 90 bytes held, a read of 20 exceeds the 10 left and
                // reports 110. The bytes held never pass the limit, so the subtraction above
                // cannot wrap.
                read.size = read.bytes.size() + static_cast<std::size_t>(n);
                return fail(F::TooLarge);
            }
            read.bytes.insert(read.bytes.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        return fail(F::OutOfMemory);
    }
    return read;
}

}  // namespace kivo
