// Saving photos as downloads (web_share.js does the browser's side).
#include "platform/web/web_gallery.h"

#include <algorithm>
#include <cctype>

extern "C" {
void kivo_download(const char* fileName, const unsigned char* bytes, int size, const char* contentType);
}

namespace kivo::web {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// Compares a lowered copy, so "IMG.PNG" and "img.png" both give image/png, while the caller's name
// keeps its spelling.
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
    // Checked before the counter is touched, so a refused album or pattern uses up no number and
    // adds no entry to the map.
    if (Status names = CheckAlbumAndPattern(album, fileNamePattern); !names) return names;
    // A new album's entry starts at 0 and is raised before use: the first photo gets 1, the next
    // 2.
    const std::string name = NumberedName(fileNamePattern, ++saved_[album]);
    const std::string fileName = album + " - " + name;
    DownloadFile(fileName, picture);
    // kivo_download returns nothing, so this result means the picture was handed over.
    return "Downloads/" + fileName;
}

}  // namespace kivo::web
