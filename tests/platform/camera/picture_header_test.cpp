// The size a picture file declares, read from its header: right for every format it reads, and never wrong
// (none instead) for a header cut short at any byte.
#include "platform/camera/picture_header.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <opencv2/imgcodecs.hpp>

#include "support/picture_files.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace kivo::vision {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each format encodes the same 37 x 23 noise picture, so one expected size serves them all. A
// refused encoding is noted without stopping the test.
Bytes Encoded(const std::string& extension, std::vector<int> parameters = {}) {
    Bytes bytes;
    EXPECT_TRUE(cv::imencode(extension, kivo::testing::NoisePicture({37, 23}), bytes, parameters))
        << extension;
    return bytes;
}

Bytes FileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, which the loop over the cases refuses
    // before it reads a size.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Shown(std::optional<cv::Size> size) {
    return size ? std::to_string(size->width) + "x" + std::to_string(size->height) : "none";
}

TEST(PictureHeader, EachFormatDeclaresItsSizeAndAHeaderCutShortDeclaresNone) {
    // A JPEG whose frame header comes after a long application segment (as a camera's EXIF block does).
    Bytes longJpeg = Encoded(".jpg");
    Bytes app1 = {0xFF, 0xE1, 0xEA, 0x62};  // 60002 bytes of segment, its length included
    // The first 4 bytes are the marker and the length field. The length 0xEA62 is 60002: its own 2
    // bytes and 60000 of filling.
    app1.resize(4 + 60000, 'x');
    // The segment goes in after the 2-byte start-of-image marker, which has to stay first in a
    // JPEG.
    longJpeg.insert(longJpeg.begin() + 2, app1.begin(), app1.end());
    ASSERT_FALSE(cv::imdecode(longJpeg, cv::IMREAD_COLOR).empty()) << "a JPEG a decoder takes";

    struct Case {
        std::string name;
        Bytes bytes;
        cv::Size size;
    };
    std::vector<Case> cases = {
        {"PNG", Encoded(".png"), {37, 23}},
        {"JPEG", Encoded(".jpg"), {37, 23}},
        {"JPEG after 60000 bytes of EXIF", longJpeg, {37, 23}},
        {"a photograph's JPEG", FileBytes(kivo::testing::TestDataPath("photos/rocket.jpg")), {640, 427}},
        {"BMP", Encoded(".bmp"), {37, 23}},
    };
    if (cv::haveImageWriter(".webp")) {
        cases.push_back({"lossy WebP", Encoded(".webp", {cv::IMWRITE_WEBP_QUALITY, 80}), {37, 23}});
        // A quality above 100 asks OpenCV for lossless WebP, whose header is laid out differently
        // from the lossy one.
        cases.push_back({"lossless WebP", Encoded(".webp", {cv::IMWRITE_WEBP_QUALITY, 101}), {37, 23}});
    }
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        EXPECT_EQ(Shown(DeclaredPictureSize(c.bytes)), Shown(c.size)) << c.name;
        // Every shorter prefix is tried, the empty one included. The limit of 70000 lies beyond
        // the 60004 bytes put into the long JPEG, so cuts fall before, inside and after that
        // segment.
        for (std::size_t length = 0; length < std::min<std::size_t>(c.bytes.size(), 70000); ++length) {
            const auto declared = DeclaredPictureSize(std::span(c.bytes.data(), length));
            // A cut after the size fields may still declare a size, so only a wrong one fails.
            if (declared) {
                ASSERT_EQ(*declared, c.size) << c.name << " cut at " << length;
            }
        }
    }
}

TEST(PictureHeader, LargeAndTopDownSizesAndOtherFormats) {
    TempFolder dir;
    kivo::testing::WritePngHeader(dir / "large.png", 20000, 20000);
    // This width does not fit an int: it must come back as INT_MAX, not wrap round to -1.
    kivo::testing::WritePngHeader(dir / "huge.png", 0xFFFFFFFFu, 3);
    EXPECT_EQ(Shown(DeclaredPictureSize(FileBytes(dir / "large.png"))), "20000x20000");
    EXPECT_EQ(Shown(DeclaredPictureSize(FileBytes(dir / "huge.png"))), std::to_string(INT_MAX) + "x3");

    Bytes topDown = Encoded(".bmp");
    const std::int32_t height = -23;
    // A BMP keeps its height as a signed little-endian number at byte 22, negative when the top
    // row comes first. -23 is 0xFFFFFFE9, written as E9 FF FF FF.
    for (int i = 0; i < 4; ++i) topDown[22 + std::size_t(i)] = std::uint8_t(std::uint32_t(height) >> (8 * i));
    EXPECT_EQ(Shown(DeclaredPictureSize(topDown)), "37x23") << "a top-down bitmap";

    EXPECT_EQ(Shown(DeclaredPictureSize(Encoded(".ppm"))), "none") << "a format it does not read";
    const std::string text = "not a picture at all";
    EXPECT_EQ(Shown(DeclaredPictureSize(Bytes(text.begin(), text.end()))), "none");
}

}  // namespace
}  // namespace kivo::vision
