// The PNG encoder of the desktop program, fast enough for a full-screen photo on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "host/png_encoder.h"
#include "platform/gfx/png_deflate.h"

namespace kivo {

// Writes 8-bit RGB, non-interlaced PNG files: IHDR, the zlib stream of the filtered rows in IDAT chunks,
// IEND. Rows are filtered with Up (the first with Sub) and compressed by PngDeflater; libdeflate computes
// the checksums. It does not write palettes, alpha, gamma or text chunks. A 1080 x 2400 screen takes
// about 15 ms rendered and 21-24 ms under camera noise on one core here, file writing included
// (bench/png_capture.cpp); libpng at its defaults takes 160-200 ms and over a second.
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
