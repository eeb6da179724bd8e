// Saving photos as downloads (web_share.js does the browser's side).
#include "platform/web/web_gallery.h"

#include <algorithm>
#include <cctype>

extern "C" {
void kivo_download(const char* fileName, const unsigned char* bytes, int size, const char* contentType);
}

namespace kivo::web {

namespace {

constexpr std::string_view kNumber = "{0}";

bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string ContentTypeOf(const std::string& fileName) {
    const std::string name = Lower(fileName);
    if (name.ends_with(".png")) return "image/png";
    if (name.ends_with(".jpg") || name.ends_with(".jpeg")) return "image/jpeg";
    return "application/octet-stream";
}

void DownloadFile(const std::string& fileName, const Bytes& bytes) {
    kivo_download(fileName.c_str(), bytes.data(), int(bytes.size()), ContentTypeOf(fileName).c_str());
}

Result<std::string> WebGallery::SaveImage(const Bytes& picture, const std::string& album,
                                          const std::string& fileNamePattern) {
    using R = Result<std::string>;
    if (!PlainName(album))
        return R::Error("Gallery: album name " + Quoted(album) +
                        " must be a plain folder name (no \"/\", \"..\" or \".\")");
    if (!PlainName(fileNamePattern))
        return R::Error("Gallery: file name pattern " + Quoted(fileNamePattern) + " for album " +
                        Quoted(album) + " must be a plain file name (no \"/\" or \"..\")");
    if (fileNamePattern.find(kNumber) == std::string::npos)
        return R::Error("Gallery: file name pattern " + Quoted(fileNamePattern) + " for album " +
                        Quoted(album) + " has no \"{0}\" for the photo's number");
    const std::string number = std::to_string(++saved_[album]);
    std::string name = fileNamePattern;
    for (std::size_t at = name.find(kNumber); at != std::string::npos; at = name.find(kNumber, at))
        name.replace(at, kNumber.size(), number);
    const std::string fileName = album + " - " + name;
    DownloadFile(fileName, picture);
    return "Downloads/" + fileName;
}

}  // namespace kivo::web
