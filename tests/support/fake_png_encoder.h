// A PNG encoder for behaviour tests: records each picture and returns bytes that tell which picture it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/services/png_encoder.h"

namespace kivo {

class FakePngEncoder : public PngEncoder {
  public:
    // What Encode returns for a picture: "fake png W x H" followed by the pixel bytes, so a test can compare
    // a written file with the picture it should hold.
    static Bytes BytesFor(const Image& image);

    Result<Bytes> Encode(const Image& image) override;

    std::vector<Image> encoded;          // every picture passed, in order
    std::optional<std::string> failure;  // when set, Encode fails with this message (after recording)
};

}  // namespace kivo
