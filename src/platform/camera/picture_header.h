// The size a picture file declares in its header, read without decoding it, so that a picture too large to
// hold is refused before the decoder allocates its pixels (a 20000 × 20000 PNG asks for 1.2 GB).
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <span>

namespace kivo::vision {

// The width and height a PNG, JPEG, BMP or WebP file declares (a side beyond what an int holds reads as
// INT_MAX). None for another format or a header cut short or malformed: the decoder has the last word then.
std::optional<cv::Size> DeclaredPictureSize(std::span<const std::uint8_t> bytes);

}  // namespace kivo::vision
