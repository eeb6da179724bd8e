// Picture headers: where PNG, JPEG, BMP and WebP keep their width and height. Every offset is checked against
// the bytes there are before it is read.
#include "platform/camera/picture_header.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace kivo::vision {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool StartsWith(Bytes bytes, std::size_t at, std::string_view text) {
    if (at > bytes.size() || bytes.size() - at < text.size()) return false;
    return std::equal(text.begin(), text.end(), bytes.begin() + std::ptrdiff_t(at),
                      [](char c, std::uint8_t b) { return std::uint8_t(c) == b; });
}

// An unsigned number of `count` bytes at `at`, most significant first or last; none past the end.
std::optional<std::uint64_t> Number(Bytes bytes, std::size_t at, std::size_t count, bool bigEndian) {
    if (at > bytes.size() || bytes.size() - at < count) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t byte = bytes[at + (bigEndian ? i : count - 1 - i)];
        value = (value << 8) | byte;
    }
    return value;
}

std::optional<cv::Size> SizeOf(std::optional<std::int64_t> width, std::optional<std::int64_t> height) {
    if (!width || !height) return std::nullopt;
    const auto side = [](std::int64_t v) { return int(std::min<std::int64_t>(std::llabs(v), INT_MAX)); };
    return cv::Size(side(*width), side(*height));
}

std::optional<std::int64_t> Signed(std::optional<std::uint64_t> v) {
    return v ? std::optional<std::int64_t>(std::int64_t(*v)) : std::nullopt;
}

// The signature, then the IHDR chunk first: its length, its name, width and height (big-endian).
std::optional<cv::Size> Png(Bytes b) {
    if (!StartsWith(b, 12, "IHDR")) return std::nullopt;
    return SizeOf(Signed(Number(b, 16, 4, true)), Signed(Number(b, 20, 4, true)));
}

// Segments from the start marker on, each with its big-endian length, up to the first frame header (SOF0 to
// SOF15 but for the table markers C4, C8 and CC): precision, height, width. A height of 0 is given later in
// the stream (a DNL marker), so it is not known here.
std::optional<cv::Size> Jpeg(Bytes b) {
    std::size_t at = 2;
    while (true) {
        if (at >= b.size() || b[at] != 0xFF) return std::nullopt;
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return std::nullopt;
        const std::uint8_t marker = b[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // the end, or a scan first
        const auto length = Number(b, at, 2, true);
        if (!length || *length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            const auto height = Number(b, at + 3, 2, true), width = Number(b, at + 5, 2, true);
            if (!height || *height == 0) return std::nullopt;
            return SizeOf(Signed(width), Signed(height));
        }
        at += std::size_t(*length);
    }
}

// The file header, then the bitmap header: its own length, then width and height (16-bit in the old OS/2
// header of 12 bytes, 32-bit signed in every later one; a negative height is a top-down bitmap).
std::optional<cv::Size> Bmp(Bytes b) {
    const auto headerBytes = Number(b, 14, 4, false);
    if (!headerBytes) return std::nullopt;
    if (*headerBytes == 12) return SizeOf(Signed(Number(b, 18, 2, false)), Signed(Number(b, 20, 2, false)));
    const auto width = Number(b, 18, 4, false), height = Number(b, 22, 4, false);
    if (!width || !height) return std::nullopt;
    return SizeOf(std::int32_t(std::uint32_t(*width)), std::int32_t(std::uint32_t(*height)));
}

// RIFF, then the first chunk: VP8X keeps the canvas size less one (24 bits each), a lossy VP8 frame its
// size after the start code (14 bits each), a lossless VP8L one after its signature byte (14 bits less one
// each, packed).
std::optional<cv::Size> Webp(Bytes b) {
    if (StartsWith(b, 12, "VP8X")) {
        const auto w = Number(b, 24, 3, false), h = Number(b, 27, 3, false);
        if (!w || !h) return std::nullopt;
        return SizeOf(std::int64_t(*w) + 1, std::int64_t(*h) + 1);
    }
    if (StartsWith(b, 12, "VP8 ")) {
        if (!StartsWith(b, 23, "\x9d\x01\x2a")) return std::nullopt;
        const auto w = Number(b, 26, 2, false), h = Number(b, 28, 2, false);
        if (!w || !h) return std::nullopt;
        return SizeOf(std::int64_t(*w & 0x3FFF), std::int64_t(*h & 0x3FFF));
    }
    if (StartsWith(b, 12, "VP8L")) {
        if (b.size() <= 20 || b[20] != 0x2F) return std::nullopt;
        const auto bits = Number(b, 21, 4, false);
        if (!bits) return std::nullopt;
        return SizeOf(std::int64_t(*bits & 0x3FFF) + 1, std::int64_t((*bits >> 14) & 0x3FFF) + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<cv::Size> DeclaredPictureSize(Bytes bytes) {
    if (StartsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) return Png(bytes);
    if (StartsWith(bytes, 0, "\xff\xd8")) return Jpeg(bytes);
    if (StartsWith(bytes, 0, "BM")) return Bmp(bytes);
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WEBP")) return Webp(bytes);
    return std::nullopt;
}

}  // namespace kivo::vision
