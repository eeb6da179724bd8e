// The gallery of the desktop program: albums are folders in the user's pictures folder.
#pragma once

#include <functional>
#include <string>

#include "host/services/gallery.h"
#include "platform/desktop/desktop_folders.h"

namespace kivo {

// The user's pictures folder: $XDG_PICTURES_DIR when it holds an absolute path; else the XDG_PICTURES_DIR
// line of user-dirs.dirs in the configuration folder ($XDG_CONFIG_HOME, else ~/.config), "$HOME/..." or
// absolute; else ~/Pictures. An error when no home folder is known.
Result<std::string> UserPicturesFolder(const EnvironmentLookup& environment);

// Implements Gallery::SaveImage on the file system: the album is the folder of that name in the pictures
// folder, made on the first save. "{0}" takes the smallest number from 1 whose file does not exist, and
// the file is claimed with an exclusive create, retried with the next number when the name is taken, so
// no save replaces an older photo or another save's file, even one running at the same moment. Album
// names and patterns that could lead elsewhere ("/", "..", ".") are refused, and a symbolic link in place
// of the pictures folder or the album is not followed (the save fails with that reason). Files are written
// whole or removed again; they are not flushed to storage. There is no album index or thumbnail cache.
class DesktopGallery : public Gallery {
  public:
    // Albums go into the user's pictures folder (UserPicturesFolder of the process environment).
    DesktopGallery();
    // Albums go into `picturesFolder` (tests, or a program option).
    explicit DesktopGallery(std::string picturesFolder);

    Result<std::string> SaveImage(const Bytes& picture, const std::string& album,
                                  const std::string& fileNamePattern) override;

  private:
    Result<std::string> picturesFolder_;
};

}  // namespace kivo
