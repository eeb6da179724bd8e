// The page's gallery: a saved photo is handed to the browser as a download, named after its album and its
// number ("Brisko Brisko AR Tatoo - My img 1.png"), which lands in the user's downloads.
//
// Implements Gallery::SaveImage with the desktop's checks of the album and the pattern. "{0}" counts from 1
// for each album through the run: the browser tells nothing of the downloads folder, and keeps a download
// of a name already there beside it (it never replaces it). The path returned is "Downloads/NAME", so the
// saved notice names the downloads. Does not: albums as folders, or knowing whether the user kept the file.
#pragma once

#include <map>
#include <string>

#include "host/services/gallery.h"

namespace kivo::web {

class WebGallery : public Gallery {
  public:
    Result<std::string> SaveImage(const Bytes& picture, const std::string& album,
                                  const std::string& fileNamePattern) override;

  private:
    std::map<std::string, int> saved_;  // the photos saved so far, by album
};

// Hands `bytes` to the browser as a download named `fileName`, of the content type its extension gives.
void DownloadFile(const std::string& fileName, const Bytes& bytes);

// "image/png" for a .png name, "image/jpeg" for .jpg or .jpeg, else "application/octet-stream".
std::string ContentTypeOf(const std::string& fileName);

}  // namespace kivo::web
