// Draws the tracker camera's picture behind the scene; the scan controller refreshes it every frame from
// the tracking state. The camera on the same node then sees through the tracker camera's lens, so what it
// draws at a tracked pose stands where the picture shows the print.
#pragma once

#include <memory>
#include <string_view>

#include "host/schema.h"
#include "host/services/image_tracker.h"

namespace kivo {

class CameraBackgroundBehaviour : public Component {
  public:
    static constexpr std::string_view kTypeName = "CameraBackgroundBehaviour";

    // Takes the state's camera picture as the one to draw, turned and mirrored as the state says; a state
    // without a picture keeps the last one. A state with the camera's pinhole gives it, turn and mirroring
    // included, as the lens of the Camera on this node (if there is one).
    void UpdateCameraBackgroundImage(const TrackingState& state);

    const std::shared_ptr<const Texture>& picture() const { return picture_; }
    // How the picture is shown: mirrored left to right, then turned clockwise by this many degrees.
    int pictureRotation() const { return rotation_; }
    bool pictureMirrored() const { return mirrored_; }

  private:
    std::shared_ptr<const Texture> picture_;
    int rotation_ = 0;
    bool mirrored_ = false;
};

}  // namespace kivo
