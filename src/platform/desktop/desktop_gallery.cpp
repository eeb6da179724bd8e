// Saving photos into album folders: where the pictures folder is, safe names, first free number.
#include "platform/desktop/desktop_gallery.h"

#include <fcntl.h>
#include <pwd.h>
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

constexpr std::string_view kNumber = "{0}";

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

std::optional<std::string> HomeFolder(const EnvironmentLookup& environment) {
    if (const char* home = environment("HOME"); IsAbsolute(home)) return WithoutTrailingSlashes(home);
    if (const passwd* user = ::getpwuid(::getuid()); user && IsAbsolute(user->pw_dir))
        return WithoutTrailingSlashes(user->pw_dir);
    return std::nullopt;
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

// A name that stays inside its folder: not empty, no "/", no "..", not ".", no NUL.
bool StaysInFolder(const std::string& name) {
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string Numbered(const std::string& pattern, unsigned long number) {
    std::string out;
    const std::string digits = std::to_string(number);
    std::size_t from = 0;
    for (std::size_t at; (at = pattern.find(kNumber, from)) != std::string::npos; from = at + kNumber.size())
        out.append(pattern, from, at - from).append(digits);
    return out.append(pattern, from);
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
    const std::optional<std::string> home = HomeFolder(environment);
    if (!home)
        return Result<std::string>::Error(
            "Gallery: no pictures folder: HOME is not set and the user has no home");
    const char* config = environment("XDG_CONFIG_HOME");
    const std::string configFolder = IsAbsolute(config) ? WithoutTrailingSlashes(config) : *home + "/.config";
    if (auto line = PicturesLine(configFolder + "/user-dirs.dirs", *home)) return *line;
    return *home + "/Pictures";
}

DesktopGallery::DesktopGallery()
    : picturesFolder_(UserPicturesFolder([](const char* name) { return std::getenv(name); })) {}

// An empty folder name would put albums at the file system's root.
DesktopGallery::DesktopGallery(std::string picturesFolder)
    : picturesFolder_(picturesFolder.empty()
                          ? Result<std::string>::Error("Gallery: the pictures folder given is empty")
                          : Result<std::string>(WithoutTrailingSlashes(std::move(picturesFolder)))) {}

Result<std::string> DesktopGallery::SaveImage(const Bytes& picture, const std::string& album,
                                              const std::string& fileNamePattern) {
    using R = Result<std::string>;
    if (!StaysInFolder(album))
        return R::Error("Gallery: album name " + Quoted(album) +
                        " must be a plain folder name (no \"/\", \"..\" or \".\")");
    if (!StaysInFolder(fileNamePattern))
        return R::Error("Gallery: file name pattern " + Quoted(fileNamePattern) + " for album " +
                        Quoted(album) + " must be a plain file name (no \"/\" or \"..\")");
    if (fileNamePattern.find(kNumber) == std::string::npos)
        return R::Error("Gallery: file name pattern " + Quoted(fileNamePattern) + " for album " +
                        Quoted(album) + " has no \"{0}\" for the photo's number");
    if (!picturesFolder_) return picturesFolder_.status();

    const std::string folder = *picturesFolder_ + "/" + album;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return R::Error("Gallery: cannot make the album folder " + Quoted(folder) +
                        (error ? ": " + error.message() : ": a file of that name is in the way"));

    for (unsigned long number = 1;; ++number) {
        const std::string path = folder + "/" + Numbered(fileNamePattern, number);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return R::Error("Gallery: cannot create " + Quoted(path) + ": " + std::strerror(errno));
        Status written = WriteAll(fd, picture);
        if (::close(fd) != 0 && written.ok()) written = Status::Error(std::strerror(errno));
        if (!written.ok()) {
            ::unlink(path.c_str());
            return R::Error("Gallery: cannot write " + Quoted(path) + ": " + written.message());
        }
        return path;
    }
}

}  // namespace kivo
