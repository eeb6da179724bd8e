// A fast zlib compressor for filtered PNG rows: repeats of the previous pixel or the one before it, plus
// per-block Huffman codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivo {

// Compresses one buffer into a zlib stream (RFC 1950 around RFC 1951 deflate). The only matches it looks
// for are runs that repeat the bytes three back (the previous RGB pixel) or six back (the pixel before
// that), which is where filtered picture rows repeat themselves: flat areas become runs of zeros,
// gradients runs of one pixel's step, patterns alternating from pixel to pixel runs of two pixels. Each block
// of input gets its own Huffman codes, or is stored as is when that would be smaller, so noise never
// grows the output by more than the stored-block framing. On 1080 x 2400 pictures, one core
// (bench/png_capture.cpp): a photograph under camera noise in 15 ms against libdeflate's fastest level's
// 56 ms, 8% smaller; a rendered screen in 15 ms against 24 ms, 7% larger; single-pixel checks in 4.5 ms
// and 29 KiB against 9 ms and 18 KiB. A general deflate at its default level makes rendered screens about
// a fifth smaller, at ten times the time.
//
// Keeps its working buffers between calls; not for use from two threads at once.
class PngDeflater {
  public:
    // The most bytes Compress writes for an input of `size` bytes.
    static std::size_t Bound(std::size_t size);
    // Writes the zlib stream of data[0, size) to `out`, which must hold Bound(size) bytes; returns its
    // length.
    std::size_t Compress(const std::uint8_t* data, std::size_t size, std::uint8_t* out);

    // A run of `length` bytes at `at` that repeats the bytes `distance` (3 or 6) before it.
    struct Match {
        std::size_t at;
        std::uint16_t length;
        std::uint8_t distance;
    };

  private:
    std::vector<Match> matches_;
};

}  // namespace kivo
