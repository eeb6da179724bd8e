// The live camera picture as an in-memory RGB picture whose revision moves with every frame shown.
#include "platform/camera/face_live_picture.h"

#include <opencv2/imgproc.hpp>

namespace kivo::vision {

std::shared_ptr<ImageTexture> MakePlaceholderPicture() {
    return std::make_shared<ImageTexture>(16, 16, Color{1, 1, 1, 1});
}

void ToLivePixels(const cv::Mat& bgr, LivePixels& out) {
    out.size = bgr.size();
    out.bytes.resize(std::size_t(bgr.cols) * std::size_t(bgr.rows) * Image::kBytesPerPixel);
    // This wraps the memory of `out.bytes` without owning it. Size and type already match what
    // cvtColor produces, so it writes there instead of allocating elsewhere.
    cv::Mat rgb(bgr.rows, bgr.cols, CV_8UC3, out.bytes.data());
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
}

void FaceLivePicture::Start(cv::Size size) {
    texture_ = std::make_shared<ImageTexture>(size.width, size.height);
}

bool FaceLivePicture::Show(LivePixels& pixels) {
    // Also false before Start and after Stop, when there is no texture.
    if (!texture_ || pixels.size != cv::Size(texture_->width(), texture_->height())) return false;
    if (pixels.bytes.size() != texture_->image().pixels.size()) return false;
    // Both buffers have equal length here, so the one handed back can be refilled for the same
    // frame size without growing.
    texture_->EditPixels().pixels.swap(pixels.bytes);
    return true;
}

}  // namespace kivo::vision
