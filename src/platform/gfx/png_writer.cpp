// PNG files from pictures: row filtering, the zlib stream, chunk framing.
#include "platform/gfx/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace kivo {

namespace {

constexpr std::size_t kPixelBytes = Image::kBytesPerPixel;
constexpr std::uint8_t kFilterSub = 1;
constexpr std::uint8_t kFilterUp = 2;
// A chunk's length field is a 31-bit number.
constexpr std::size_t kMaxChunkData = 0x7fffffff;

// Each output row is its filter byte followed by the filtered bytes. Every row but the first takes the Up
// filter (the difference to the row above); the first, with no row above, takes Sub (the difference to the
// pixel on its left). Measured on full-screen pictures with this compressor, choosing per row by the usual
// estimate (the smallest sum of signed byte magnitudes) does not pay: among all five filters it made
// camera pictures under 3% smaller and rendered ones 4% larger; between Sub and Up alone it gained under
// 1% and took the filtering from 1 ms to 4-5 ms.
void FilterRows(const Image& image, std::uint8_t* out) {
    const std::size_t n = image.RowBytes();
    out[0] = kFilterSub;
    std::memcpy(out + 1, image.Row(0), std::min(n, kPixelBytes));
    const std::uint8_t* first = image.Row(0);
    for (std::size_t i = kPixelBytes; i < n; ++i)
        out[1 + i] = static_cast<std::uint8_t>(first[i] - first[i - kPixelBytes]);
    for (int y = 1; y < image.height; ++y) {
        const std::uint8_t* row = image.Row(y);
        const std::uint8_t* above = image.Row(y - 1);
        std::uint8_t* dest = out + static_cast<std::size_t>(y) * (n + 1);
        dest[0] = kFilterUp;
        for (std::size_t i = 0; i < n; ++i) dest[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
    }
}

void PutBigEndian(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
}

// Appends one chunk: length, type, data, and the CRC of type and data.
void AppendChunk(Bytes& png, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    const std::size_t start = png.size();
    png.resize(start + 12 + size);
    std::uint8_t* at = png.data() + start;
    PutBigEndian(at, static_cast<std::uint32_t>(size));
    std::memcpy(at + 4, type, 4);
    if (size) std::memcpy(at + 8, data, size);
    PutBigEndian(at + 8 + size, libdeflate_crc32(0, at + 4, 4 + size));
}

std::string SizeText(const Image& image) {
    return std::to_string(image.width) + " x " + std::to_string(image.height);
}

}  // namespace

Result<Bytes> PngWriter::Encode(const Image& image) {
    if (image.empty())
        return Result<Bytes>::Error("PNG: the picture of " + SizeText(image) + " pixels is empty");
    if (!image.Consistent())
        return Result<Bytes>::Error("PNG: the picture of " + SizeText(image) + " pixels holds " +
                                    std::to_string(image.pixels.size()) + " bytes, not 3 per pixel");

    const std::size_t filteredSize = (image.RowBytes() + 1) * static_cast<std::size_t>(image.height);
    filtered_.resize(filteredSize);
    FilterRows(image, filtered_.data());
    compressed_.resize(PngDeflater::Bound(filteredSize));
    const std::size_t streamSize = deflater_.Compress(filtered_.data(), filteredSize, compressed_.data());

    Bytes png;
    const std::size_t idatChunks = streamSize / kMaxChunkData + 1;
    png.reserve(8 + 25 + streamSize + 12 * idatChunks + 12);
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.insert(png.end(), std::begin(kSignature), std::end(kSignature));

    std::uint8_t header[13];
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(image.height));
    header[8] = 8;   // bits per channel
    header[9] = 2;   // colour type: RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive per-row filtering
    header[12] = 0;  // not interlaced
    AppendChunk(png, "IHDR", header, sizeof header);

    for (std::size_t at = 0; at < streamSize; at += kMaxChunkData)
        AppendChunk(png, "IDAT", compressed_.data() + at, std::min(kMaxChunkData, streamSize - at));
    AppendChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace kivo
