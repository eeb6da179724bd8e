// The live camera picture face mode shows: the one place that knows the host's picture type. A camera
// frame is turned into the picture's pixel layout on the worker thread, and swapped in on the frame loop.
#pragma once

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "host/texture.h"

namespace kivo::vision {

// A frame's pixels in the picture's layout, made off the frame loop.
struct LivePixels {
    cv::Size size;
    std::vector<std::uint8_t> bytes;
};

// The plain white picture handed over inside every camera set-up.
std::shared_ptr<ImageTexture> MakePlaceholderPicture();

// Converts an 8-bit BGR frame (row 0 at the top) into the picture's layout: RGB, top row first.
void ToLivePixels(const cv::Mat& bgr, LivePixels& out);

class FaceLivePicture {
  public:
    // A new picture object of that size (each camera set-up gets its own).
    void Start(cv::Size size);
    // Shows these pixels: swapped in when the size matches, so no copy is made; `pixels` gets the old ones
    // back for reuse. Returns false (and shows nothing) for another size.
    bool Show(LivePixels& pixels);
    const std::shared_ptr<ImageTexture>& texture() const { return texture_; }
    void Stop() { texture_.reset(); }

  private:
    std::shared_ptr<ImageTexture> texture_;
};

}  // namespace kivo::vision
