// The face demo feed and the portrait placement.
#include "platform/camera/face_demo_feed.h"

#include <cmath>
#include <numbers>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace kivo::vision {

namespace {

// On a 640-pixel-wide frame this makes the face 140.8 pixels wide at scale 1.
constexpr float kFaceShareOfWidth = 0.22f;
const cv::Scalar kBackground(110, 110, 110);

class FaceDemoFeed : public FrameSource {
  public:
    FaceDemoFeed(cv::Mat portrait, cv::Size size) : portrait_(std::move(portrait)), size_(size) {}

    Status Read(CameraFrame& frame, double dtSeconds) override {
        // The first Read leaves the clock at 0, so the motion starts from its beginning whatever
        // step is passed; a negative step counts as zero.
        if (sequence_ > 0) seconds_ += std::max(0.0, dtSeconds);
        frame.sequence = ++sequence_;
        frame.seconds = seconds_;
        DrawPortrait(portrait_, size_, DemoPlacement(seconds_, size_), frame.bgr,
                     PortraitBorder::EdgeCarriedOn);
        return Status::Ok();
    }
    cv::Size frameSize() const override { return size_; }
    std::string describe() const override { return "face demo feed"; }

  private:
    cv::Mat portrait_;
    cv::Size size_;
    std::uint64_t sequence_ = 0;
    double seconds_ = 0;
};

}  // namespace

cv::Point2f PortraitFaceCentre(cv::Size size, const PortraitPlacement& p) {
    return cv::Point2f(size.width / 2.f, size.height / 2.f) + p.shift;
}

void DrawPortrait(const cv::Mat& portrait, cv::Size size, const PortraitPlacement& p, cv::Mat& out,
                  PortraitBorder border) {
    // Portrait pixels to frame pixels: at width 640 and scale 1 this is 0.22 * 640 / 88 = 1.6.
    const double scale = p.scale * kFaceShareOfWidth * size.width / kPortraitFaceWidth;
    cv::Mat toFrame = cv::getRotationMatrix2D(cv::Point2f(kPortraitFaceCentreX, kPortraitFaceCentreY),
                                              p.turnDegrees, scale);
    const cv::Point2f centre = PortraitFaceCentre(size, p);
    // The rotation matrix keeps the portrait's face centre where it was, so adding this difference
    // carries that point to its place in the frame, unaffected by turn and scale.
    toFrame.at<double>(0, 2) += centre.x - kPortraitFaceCentreX;
    toFrame.at<double>(1, 2) += centre.y - kPortraitFaceCentreY;
    cv::warpAffine(portrait, out, toFrame, size, cv::INTER_LINEAR,
                   border == PortraitBorder::Grey ? cv::BORDER_CONSTANT : cv::BORDER_REPLICATE, kBackground);
    // The conversion saturates, so a gain above 1 clips at 255 instead of wrapping round.
    if (p.gain != 1) out.convertTo(out, -1, p.gain);
}

PortraitPlacement DemoPlacement(double t, cv::Size size) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    // The periods 20, 8, 10, 40/3 and 5 s fit 2, 5, 4, 3 and 8 times into 40 s, so the whole
    // motion repeats without a jump.
    auto wave = [t](double period, double phase = 0) { return float(std::sin(kTwoPi * t / period + phase)); };
    PortraitPlacement p;
    // At the largest scale, 1.25, half the face is 13.75 % of the width; with the 18 % shift it
    // reaches 31.75 % from the middle, short of the 50 % edge.
    p.shift = {0.18f * size.width * wave(20), 0.1f * size.height * wave(8, 1)};
    p.turnDegrees = 15 * wave(10, 2);
    p.scale = 1 + 0.25f * wave(40 / 3.0, 0.5);
    // Runs from 0.5 to 1, so the portrait is darkened but not brightened.
    p.gain = 0.75f + 0.25f * float(std::cos(kTwoPi * t / 5));
    return p;
}

Result<std::unique_ptr<FrameSource>> OpenFaceDemoFeed(const std::string& portraitPath, cv::Size size) {
    using R = Result<std::unique_ptr<FrameSource>>;
    cv::Mat portrait;
    try {
        portrait = cv::imread(portraitPath, cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
    }
    // A decoder exception leaves the picture empty, so it ends in this same error.
    if (portrait.empty()) return R::Error("face demo feed: cannot read the portrait " + portraitPath);
    if (size.width < 16 || size.height < 16)
        return R::Error("face demo feed: frame size " + std::to_string(size.width) + " x " +
                        std::to_string(size.height) + " is too small");
    return R(std::make_unique<FaceDemoFeed>(std::move(portrait), size));
}

}  // namespace kivo::vision
