// PNG reading through libpng's simplified interface, which converts any PNG colour type to RGBA.
#include "platform/content/picture_file.h"

#include <png.h>

#include <new>

#include "platform/content/content_file.h"

namespace kivo {

Result<RgbaImage> ReadRgbaPng(const std::string& file) {
    auto bytes = ReadContentFile(file, kMaxPictureBytes);
    if (!bytes) return bytes.status();
    return DecodeRgbaPng(file, *bytes);
}

Result<RgbaImage> DecodeRgbaPng(const std::string& file, const Bytes& bytes) {
    using R = Result<RgbaImage>;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // This reads only the header, so the size can be judged before pixels are allocated. libpng
    // keeps pointing at `bytes`, which must stay alive until the finish call.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return R::Error(file + ": not a readable PNG (" + png.message + ")");
    // Sides alone are not enough: 8192 x 8192 passes both side tests, yet its 67,108,864 pixels
    // exceed the cap of 16,777,216. Widening before multiplying keeps the product exact.
    if (png.width == 0 || png.height == 0 || png.width > unsigned(kMaxPictureSide) ||
        png.height > unsigned(kMaxPictureSide) || (long long)png.width * png.height > kMaxPicturePixels) {
        png_image_free(&png);
        return R::Error(file + ": the PNG says it is " + std::to_string(png.width) + " x " +
                        std::to_string(png.height) + " pixels, at most " + std::to_string(kMaxPictureSide) +
                        " a side and " + std::to_string(kMaxPicturePixels) + " in all are read");
    }
    png.format = PNG_FORMAT_RGBA;
    try {
        RgbaImage image(int(png.width), int(png.height));
        // Row stride 0 means tightly packed rows, top first, which fits a buffer of width x height
        // x 4 bytes.
        if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
            std::string why = png.message;
            png_image_free(&png);
            return R::Error(file + ": damaged PNG (" + why + ")");
        }
        // A successful finish has already released libpng's own state, so only the other ways out
        // free it.
        return image;
    } catch (const std::bad_alloc&) {
        png_image_free(&png);
        return R::Error(file + ": out of memory for its pixels");
    }
}

}  // namespace kivo
