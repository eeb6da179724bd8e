// Sharing a file through the browser (web_share.js does the browser's side).
#include "platform/web/web_share.h"

#include "host/services/debug_log.h"
#include "platform/web/web_gallery.h"

extern "C" {
// 1 when the browser's share sheet opens, 0 when it cannot share files and downloads the file instead.
int kivo_share(const char* fileName, const unsigned char* bytes, int size, const char* contentType,
               const char* title, const char* text);
}

namespace kivo::web {

namespace {

// A photo is a few megabytes; anything far larger is not one.
constexpr std::size_t kLargestShare = 64u << 20;

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Status WebShareSheet::Share(const ShareRequest& request) {
    auto bytes = files_.ReadAll(request.filePath, kLargestShare);
    if (!bytes) return Status::Error("share: " + bytes.message());
    const std::string name = FileNameOf(request.filePath);
    const bool sheet =
        kivo_share(name.c_str(), bytes->data(), int(bytes->size()), ContentTypeOf(name).c_str(),
                   request.subject.c_str(), request.text.c_str()) == 1;
    Debug::Log("share: " + name +
               (sheet ? " to the browser's share sheet" : " as a download (no share sheet)"));
    return Status::Ok();
}

}  // namespace kivo::web
