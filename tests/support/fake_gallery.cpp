// The in-memory gallery.
#include "support/fake_gallery.h"

namespace kivo {

// Logs each request before any check, then stores the picture under the first free number,
// counting from 1.
Result<std::string> FakeGallery::SaveImage(const Bytes& picture, const std::string& album,
                                           const std::string& fileNamePattern) {
    requests.push_back({picture, album, fileNamePattern});
    if (failure) return Result<std::string>::Error(*failure);
    const std::size_t at = fileNamePattern.find("{0}");
    if (at == std::string::npos) return Result<std::string>::Error("fake gallery: pattern without {0}");
    for (int number = 1;; ++number) {
        std::string path = album + "/" + fileNamePattern;
        // The offset skips the album and its '/': for "A" and "x_{0}.png" it is 1 + 1 + 2 = 4.
        path.replace(album.size() + 1 + at, 3, std::to_string(number));
        if (files.count(path)) continue;
        files[path] = picture;
        return path;
    }
}

}  // namespace kivo
