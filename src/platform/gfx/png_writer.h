// The PNG encoder of the desktop program, fast enough for a full-screen photo on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "host/services/png_encoder.h"
#include "platform/gfx/png_deflate.h"

namespace kivo {

// Writes 8-bit RGB, non-interlaced PNG files: IHDR, the zlib stream of the filtered rows in IDAT chunks,
// IEND. Rows are filtered with Up (the first with Sub) and compressed by PngDeflater; libdeflate computes
// the checksums. It does not write palettes, alpha, gamma or text chunks. A 1080 x 2400 screen, encoded
// and written safely (temporary file, flush, rename) on one core here, takes 19 ms rendered and 25 ms for
// a photograph under camera noise (bench/png_capture.cpp); libpng takes 31 and 123 ms at level 1 with the
// Up filter, 159 ms and over a second at its defaults.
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
