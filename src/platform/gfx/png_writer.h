// The PNG encoder of the desktop program: per-row filters chosen by a cheap estimate, compressed with libdeflate.
#pragma once

#include <cstdint>
#include <vector>

#include "host/png_encoder.h"
#include "platform/gfx/png_deflate.h"

namespace kivo {

// Writes 8-bit RGB, non-interlaced PNG files with one IDAT stream. Each row takes the Sub or the Up filter,
// whichever gives the smaller sum of signed byte magnitudes (the classic estimate, limited to the two
// filters that are cheap to compute); the filtered rows are compressed in one pass by libdeflate. It does
// not write palettes, alpha, gamma or text chunks.
//
// One instance keeps its working buffers between pictures so that repeated full-screen captures do not
// fault in fresh memory each time; it is not for use from two threads at once.
class PngWriter : public PngEncoder {
public:
    Result<Bytes> Encode(const Image& image) override;

private:
    PngDeflater deflater_;
    std::vector<std::uint8_t> filtered_;
    std::vector<std::uint8_t> compressed_;
};

}  // namespace kivo
