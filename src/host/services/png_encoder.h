// PNG encoding of a picture, for the photo file and the gallery.
#pragma once

#include "host/image.h"
#include "host/result.h"
#include "host/services/file_system.h"  // Bytes

namespace kivo {

class PngEncoder {
  public:
    virtual ~PngEncoder() = default;
    // The bytes of a PNG file holding the whole picture as 8-bit RGB. An error, naming the picture's size,
    // for a picture without pixels or one whose pixel buffer does not match its size.
    virtual Result<Bytes> Encode(const Image& image) = 0;
};

}  // namespace kivo
