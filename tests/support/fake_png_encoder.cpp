// The recording PNG encoder.
#include "support/fake_png_encoder.h"

namespace kivo {

// Builds a readable size header followed by the raw pixels; encoding records the picture, then
// returns these bytes or the set failure.
Bytes FakePngEncoder::BytesFor(const Image& image) {
    const std::string head =
        "fake png " + std::to_string(image.width) + " x " + std::to_string(image.height) + "\n";
    Bytes bytes(head.begin(), head.end());
    // Pictures of equal size still differ here by their pixels.
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    return bytes;
}

Result<Bytes> FakePngEncoder::Encode(const Image& image) {
    encoded.push_back(image);
    if (failure) return Result<Bytes>::Error(*failure);
    return BytesFor(image);
}

}  // namespace kivo
