// A camera source for tests that hands out one picture every frame, whatever its size: it stands where a
// real source's checks would not let such a picture through, to show what the trackers do with it. Its first
// `emptyReads` reads give no picture yet, as a browser's camera does while it starts.
#pragma once

#include <memory>
#include <opencv2/core.hpp>

#include "platform/camera/frame_source.h"

namespace kivo::testing {

class FixedFrameSource : public vision::FrameSource {
  public:
    explicit FixedFrameSource(cv::Mat picture, int emptyReads = 0)
        : picture_(std::move(picture)), emptyReads_(emptyReads) {}
    static Result<std::unique_ptr<vision::FrameSource>> Open(cv::Mat picture, int emptyReads = 0) {
        return std::unique_ptr<vision::FrameSource>(
            std::make_unique<FixedFrameSource>(std::move(picture), emptyReads));
    }

    Status Read(vision::CameraFrame& frame, double) override {
        if (emptyReads_ > 0) {
            --emptyReads_;
            frame.bgr.release();
            return Status::Ok();
        }
        picture_.copyTo(frame.bgr);
        frame.sequence = ++reads_;
        frame.seconds = double(reads_ - 1) / 30;
        return Status::Ok();
    }
    cv::Size frameSize() const override { return picture_.size(); }
    std::string describe() const override {
        return "fixed picture " + std::to_string(picture_.cols) + "x" + std::to_string(picture_.rows);
    }

  private:
    cv::Mat picture_;
    int emptyReads_;
    std::uint64_t reads_ = 0;
};

}  // namespace kivo::testing
