// Saving photos into album folders: where the pictures folder is, safe names, first free number.
#include "platform/desktop/desktop_gallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace kivo {

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// The XDG_PICTURES_DIR line of a user-dirs.dirs file: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute
// path in quotes; anything else is ignored, as the XDG tools do.
std::optional<std::string> PicturesLine(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    std::optional<std::string> found;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
        std::string value = line.substr(start + kKey.size());
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.find('"', 1) - 1);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            found = home + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            found = value;
    }
    if (found) return WithoutTrailingSlashes(*found);
    return std::nullopt;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An open folder, closed when it goes.
struct FolderHandle {
    explicit FolderHandle(int fd) : fd(fd) {}
    ~FolderHandle() {
        if (fd >= 0) ::close(fd);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    explicit operator bool() const { return fd >= 0; }
    int fd;
};

// Why the folder `name` (in the folder `at`, or AT_FDCWD) could not be opened, in the user's terms. With
// O_NOFOLLOW|O_DIRECTORY a link reports ENOTDIR or ELOOP, as a plain file in the way does.
std::string FolderReason(int at, const std::string& name, int error) {
    struct stat st;
    if ((error == ELOOP || error == ENOTDIR) && ::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) return "it is a symbolic link, which the gallery does not follow";
        return "a file of that name is in the way";
    }
    return std::strerror(error);
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

Status WriteAll(int fd, const Bytes& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Status::Error(std::strerror(n < 0 ? errno : EIO));
        done += static_cast<std::size_t>(n);
    }
    return Status::Ok();
}

}  // namespace

Result<std::string> UserPicturesFolder(const EnvironmentLookup& environment) {
    if (const char* pictures = environment("XDG_PICTURES_DIR"); IsAbsolute(pictures))
        return WithoutTrailingSlashes(pictures);
    const std::optional<std::string> home = UserHomeFolder(environment);
    if (!home)
        return Result<std::string>::Error(
            "Gallery: no pictures folder: HOME is not set and the user has no home");
    const char* config = environment("XDG_CONFIG_HOME");
    const std::string configFolder = IsAbsolute(config) ? WithoutTrailingSlashes(config) : *home + "/.config";
    if (auto line = PicturesLine(configFolder + "/user-dirs.dirs", *home)) return *line;
    return *home + "/Pictures";
}

DesktopGallery::DesktopGallery() : picturesFolder_(UserPicturesFolder(ProcessEnvironment)) {}

// An empty folder name would put albums at the file system's root.
DesktopGallery::DesktopGallery(std::string picturesFolder)
    : picturesFolder_(picturesFolder.empty()
                          ? Result<std::string>::Error("Gallery: the pictures folder given is empty")
                          : Result<std::string>(WithoutTrailingSlashes(std::move(picturesFolder)))) {}

Result<std::string> DesktopGallery::SaveImage(const Bytes& picture, const std::string& album,
                                              const std::string& fileNamePattern) {
    using R = Result<std::string>;
    if (Status names = CheckAlbumAndPattern(album, fileNamePattern); !names) return names;
    if (!picturesFolder_) return picturesFolder_.status();

    // The pictures folder and the album are opened without following a link in their place, and the
    // photo is created inside the album's handle: a link swapped in for either cannot send it elsewhere.
    std::error_code ignored;  // a failure shows in the open that follows
    std::filesystem::create_directories(*picturesFolder_, ignored);
    const FolderHandle pictures(::open(picturesFolder_->c_str(), kFolderFlags));
    if (!pictures) {
        const int error = errno;
        return R::Error("Gallery: cannot open the pictures folder " + Quoted(*picturesFolder_) + ": " +
                        FolderReason(AT_FDCWD, *picturesFolder_, error));
    }
    const std::string folder = *picturesFolder_ + "/" + album;
    if (::mkdirat(pictures.fd, album.c_str(), 0777) != 0 && errno != EEXIST) {
        const int error = errno;
        return R::Error("Gallery: cannot make the album folder " + Quoted(folder) + ": " +
                        std::strerror(error));
    }
    const FolderHandle albumFolder(::openat(pictures.fd, album.c_str(), kFolderFlags));
    if (!albumFolder) {
        const int error = errno;
        return R::Error("Gallery: cannot open the album folder " + Quoted(folder) + ": " +
                        FolderReason(pictures.fd, album, error));
    }

    for (unsigned long number = 1;; ++number) {
        const std::string name = NumberedName(fileNamePattern, number);
        const std::string path = folder + "/" + name;
        const int fd = ::openat(albumFolder.fd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return R::Error("Gallery: cannot create " + Quoted(path) + ": " + std::strerror(errno));
        Status written = WriteAll(fd, picture);
        if (::close(fd) != 0 && written.ok()) written = Status::Error(std::strerror(errno));
        if (!written.ok()) {
            ::unlinkat(albumFolder.fd, name.c_str(), 0);
            return R::Error("Gallery: cannot write " + Quoted(path) + ": " + written.message());
        }
        return path;
    }
}

}  // namespace kivo
