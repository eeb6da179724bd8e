// Share requests on the desktop: logged, then the file handed to the opener in a detached process.
#include "platform/desktop/desktop_share_sheet.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "host/services/debug_log.h"

namespace kivo {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Starts the opener without waiting for it: a short-lived child starts it and exits at once, so the
// opener belongs to init and never lingers as a zombie of the app. Only async-signal-safe calls are made
// after fork, and the arguments are built before it.
Status Launch(const std::string& opener, const std::string& file) {
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(file.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0)
        return Status::Error(std::string("Share: cannot start a process: ") + std::strerror(errno));
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Status::Error("Share: cannot start " + opener + " (out of processes)");
    return Status::Ok();
}

}  // namespace

std::optional<std::string> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/" + program;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

DesktopShareSheet::DesktopShareSheet() : DesktopShareSheet([] { return FindOnPath("xdg-open"); }) {}

DesktopShareSheet::DesktopShareSheet(OpenerLookup opener) : opener_(std::move(opener)) {}

Status DesktopShareSheet::Share(const ShareRequest& request) {
    Debug::Log("Share: file \"" + request.filePath + "\", subject \"" + request.subject + "\", text \"" +
               request.text + "\"");
    struct stat info {};
    if (request.filePath.empty() || ::stat(request.filePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string message = "Share: no file at \"" + request.filePath + "\"; nothing was shared";
        Debug::LogError(message);
        return Status::Error(message);
    }
    const std::optional<std::string> opener = opener_();
    if (!opener) {
        const std::string message =
            "Share: no desktop opener (xdg-open) is installed; the request was only logged";
        Debug::LogWarning(message);
        return Status::Error(message);
    }
    // An absolute path never starts with "-", so the opener cannot take the file for an option.
    std::error_code error;
    const std::string file = std::filesystem::absolute(request.filePath, error).string();
    Status launched =
        error ? Status::Error("Share: cannot resolve \"" + request.filePath + "\": " + error.message())
              : Launch(*opener, file);
    if (!launched.ok()) Debug::LogError(launched.message());
    return launched;
}

}  // namespace kivo
