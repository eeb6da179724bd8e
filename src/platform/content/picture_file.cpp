// PNG reading through libpng's simplified interface, which converts any PNG colour type to RGBA.
#include "platform/content/picture_file.h"

#include <png.h>

#include <filesystem>

namespace kivo {

// Opens the PNG, lets libpng report its size, allocates pixels to match and decodes into them; a
// failure at any stage comes back as an error that starts with the file name.
Result<RgbaImage> ReadRgbaPng(const std::string& file) {
    if (!std::filesystem::exists(file)) return Result<RgbaImage>::Error(file + ": missing");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str()))
        return Result<RgbaImage>::Error(file + ": not a readable PNG (" + png.message + ")");
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image(int(png.width), int(png.height));
    // Row stride 0 means tightly packed rows, top first. An empty image skips the decode, so
    // libpng's state still has to be freed below.
    if (image.empty() || !png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        return Result<RgbaImage>::Error(file + ": damaged PNG (" + why + ")");
    }
    return image;
}

}  // namespace kivo
