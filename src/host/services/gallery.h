// The device's picture gallery: photos saved into a named album.
#pragma once

#include <string>

#include "host/result.h"
#include "host/services/file_system.h"  // Bytes

namespace kivo {

class Gallery {
  public:
    virtual ~Gallery() = default;
    // Stores a picture file (its encoded bytes, e.g. a PNG) in the named album, making the album when it
    // is missing. In the file-name pattern (e.g. "My img {0}.png") every "{0}" becomes the smallest whole
    // number, counting from 1, for which no file of that name exists in the album yet; a save never
    // replaces a file. Returns the path of the stored file. On an error (a name that would lead out of the
    // album, a pattern without "{0}", a folder that cannot be written) nothing is stored and the message
    // names the album or file and the reason.
    virtual Result<std::string> SaveImage(const Bytes& picture, const std::string& album,
                                          const std::string& fileNamePattern) = 0;
};

// The checks every gallery makes before it stores anything: the album and the pattern stay inside their
// folder, and the pattern has a "{0}". The message names the album or pattern and the reason.
Status CheckAlbumAndPattern(const std::string& album, const std::string& fileNamePattern);
// The pattern with every "{0}" replaced by `number`.
std::string NumberedName(const std::string& fileNamePattern, unsigned long number);

}  // namespace kivo
