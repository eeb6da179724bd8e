// Decoding PNG files with libpng, the reference decoder, to check what the photo path wrote.
#pragma once

#include <png.h>

#include <string>

#include "host/image.h"
#include "host/services/file_system.h"

namespace kivo::testing {

// The picture of a PNG file as 8-bit RGB; an empty picture and the decoder's message when it fails.
inline Image DecodePng(const Bytes& file, std::string* error = nullptr) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image out;
    if (png_image_begin_read_from_memory(&png, file.data(), file.size())) {
        png.format = PNG_FORMAT_RGB;
        out = Image(int(png.width), int(png.height));
        if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) out = Image();
    }
    if (error && png.warning_or_error) *error = png.message;
    png_image_free(&png);
    return out;
}

}  // namespace kivo::testing
