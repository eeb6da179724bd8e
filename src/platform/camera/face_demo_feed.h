// The face demo feed: the shipped portrait moved, turned, scaled and darkened over time, as a camera source
// for face mode on a machine without a webcam, and the placement that synthetic test sequences share.
#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "host/result.h"
#include "platform/camera/frame_source.h"

namespace kivo::vision {

// Where the face of the shipped portrait is (content/faces/astronaut.png, 512 × 512).
inline constexpr float kPortraitFaceCentreX = 222, kPortraitFaceCentreY = 128, kPortraitFaceWidth = 88;

// How the portrait is put into a frame. At scale 1 its face is 22 % of the frame's width and centred;
// `shift` moves it in pixels (y down), `turnDegrees` turns it counterclockwise as seen, `gain` scales its
// brightness. Outside the portrait the frame is a flat grey.
struct PortraitPlacement {
    cv::Point2f shift{0, 0};
    float scale = 1;
    float turnDegrees = 0;
    float gain = 1;
};

// What lies beyond the portrait's edges in a frame: a flat grey (the synthetic sequences, where a face can
// leave the picture), or the portrait's edge pixels carried on (the demo feed, which stands in for a camera
// and so shows no flat wedge where the turned portrait leaves a corner open; mirroring the portrait there
// instead would bring a second, upside-down face into view).
enum class PortraitBorder { Grey, EdgeCarriedOn };

// The frame, 8-bit BGR of `size`, showing the portrait so placed.
void DrawPortrait(const cv::Mat& portrait, cv::Size size, const PortraitPlacement& placement, cv::Mat& out,
                  PortraitBorder border = PortraitBorder::Grey);
// Where the face's centre lands, in pixels of the frame (row 0 at the top).
cv::Point2f PortraitFaceCentre(cv::Size size, const PortraitPlacement& placement);

// The demo feed's motion at a time: a slow, looping wander of every placement value (period 40 s), the
// face always whole in the frame.
PortraitPlacement DemoPlacement(double seconds, cv::Size size);

// The feed as a camera source of the given frame size, on its own clock. An error names the portrait.
Result<std::unique_ptr<FrameSource>> OpenFaceDemoFeed(const std::string& portraitPath, cv::Size size);

}  // namespace kivo::vision
