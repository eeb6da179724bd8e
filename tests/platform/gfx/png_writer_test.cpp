// The PNG writer's files decode with libpng to exactly the pixels written, whatever the size and content.
#include "platform/gfx/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>
#include <string>

namespace kivo {
namespace {

enum class Content { Random, Smooth, Flat, Mixed };

std::string Name(Content c) {
    switch (c) {
        case Content::Random:
            return "random";
        case Content::Smooth:
            return "smooth";
        case Content::Flat:
            return "flat";
        case Content::Mixed:
            return "mixed";
    }
    return "";
}

// Random bytes leave nothing to compress (stored blocks); smooth gradients and flat areas give long
// repeats (matches of every length up to the longest); "mixed" puts flat bands, gradients and noise in
// one picture, so blocks of both kinds follow each other.
Image MakePicture(int w, int h, Content content) {
    Image image(w, h);
    std::mt19937 random(static_cast<unsigned>(w * 7919 + h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.At(x, y);
            const int band = (y * 4) / h;
            for (int c = 0; c < 3; ++c) {
                int v = 0;
                switch (content) {
                    case Content::Random:
                        v = static_cast<int>(random() & 255);
                        break;
                    case Content::Smooth:
                        v = (x * (c + 1) + y * (3 - c)) / 3;
                        break;
                    case Content::Flat:
                        v = 40 + 70 * c;
                        break;
                    case Content::Mixed:
                        v = band == 0   ? 200
                            : band == 1 ? x + y + c * 20
                            : band == 2 ? static_cast<int>(random() % 9) + 100
                                        : (x / 5 + y / 3) % 2 * 255;
                        break;
                }
                p[c] = static_cast<std::uint8_t>(v);
            }
        }
    return image;
}

struct Decoded {
    std::string error;
    png_uint_32 format = 0;
    Image image;
};

Decoded DecodeWithLibpng(const Bytes& png) {
    Decoded out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        out.error = image.message;
        return out;
    }
    out.format = image.format;
    image.format = PNG_FORMAT_RGB;
    out.image = Image(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, out.image.pixels.data(), 0, nullptr))
        out.error = image.message;
    if (image.warning_or_error) out.error += std::string(" warning: ") + image.message;
    png_image_free(&image);
    return out;
}

struct Case {
    int width;
    int height;
    Content content;
};

class PngWriterRoundTrip : public testing::TestWithParam<Case> {};

TEST_P(PngWriterRoundTrip, DecodesToTheSamePixels) {
    const Case c = GetParam();
    const Image picture = MakePicture(c.width, c.height, c.content);
    PngWriter writer;
    auto png = writer.Encode(picture);
    ASSERT_TRUE(png.ok()) << png.message();
    const Decoded decoded = DecodeWithLibpng(*png);
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.format, png_uint_32{PNG_FORMAT_RGB}) << "stored as 8-bit RGB without alpha";
    ASSERT_EQ(decoded.image.width, c.width);
    ASSERT_EQ(decoded.image.height, c.height);
    EXPECT_TRUE(decoded.image.pixels == picture.pixels) << "pixels differ after decoding";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngWriterRoundTrip,
                         testing::Values(Case{1, 1, Content::Random}, Case{1, 1, Content::Flat},
                                         Case{3, 1, Content::Smooth}, Case{1, 5, Content::Mixed},
                                         Case{7, 5, Content::Random}, Case{33, 17, Content::Smooth},
                                         Case{301, 203, Content::Random}, Case{301, 203, Content::Smooth},
                                         Case{640, 480, Content::Flat}, Case{541, 977, Content::Mixed}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_" + Name(info.param.content);
                         });

// The same writer serves picture after picture; what one picture left in its buffers must not leak into
// the next, smaller one.
TEST(PngWriter, ReusedForASmallerPictureWritesOnlyThatPicture) {
    PngWriter writer;
    ASSERT_TRUE(writer.Encode(MakePicture(400, 300, Content::Random)).ok());
    const Image small = MakePicture(9, 4, Content::Smooth);
    auto png = writer.Encode(small);
    ASSERT_TRUE(png.ok()) << png.message();
    const Decoded decoded = DecodeWithLibpng(*png);
    ASSERT_EQ(decoded.error, "");
    EXPECT_TRUE(decoded.image == small);
}

// A picture whose pixels alternate every pixel, in checks, repeats only two pixels back after filtering;
// a compressor looking one pixel back alone made 2.1 MB of it where libdeflate's fastest level makes 17 kB.
TEST(PngWriter, ChecksOfSinglePixelsStaySmall) {
    Image checks(1080, 2400);
    for (int y = 0; y < checks.height; ++y)
        for (int x = 0; x < checks.width; ++x) {
            const bool dark = (x + y) % 2 == 0;
            std::uint8_t* p = checks.At(x, y);
            p[0] = dark ? 20 : 230;
            p[1] = dark ? 40 : 200;
            p[2] = dark ? 90 : 60;
        }
    PngWriter writer;
    auto png = writer.Encode(checks);
    ASSERT_TRUE(png.ok()) << png.message();
    EXPECT_LT(png->size(), 64u * 1024);
    const Decoded decoded = DecodeWithLibpng(*png);
    ASSERT_EQ(decoded.error, "");
    EXPECT_TRUE(decoded.image == checks);
}

TEST(PngWriter, RefusesPicturesWithoutMatchingPixels) {
    PngWriter writer;
    Image empty;
    Image shortBuffer(4, 4);
    shortBuffer.pixels.resize(47);
    for (const Image* bad : {&empty, &shortBuffer}) {
        auto png = writer.Encode(*bad);
        ASSERT_FALSE(png.ok());
        EXPECT_NE(png.message().find(std::to_string(bad->width) + " x " + std::to_string(bad->height)),
                  std::string::npos)
            << png.message();
    }
}

}  // namespace
}  // namespace kivo
