// Draws the tracker camera's picture behind the scene; the scan controller refreshes it every frame from
// the tracking state.
#pragma once

#include <memory>
#include <string_view>

#include "host/image_tracker.h"
#include "host/schema.h"

namespace kivo {

class CameraBackgroundBehaviour : public Component {
  public:
    static constexpr std::string_view kTypeName = "CameraBackgroundBehaviour";

    // Takes the state's camera picture as the one to draw; a state without a picture keeps the last one.
    void UpdateCameraBackgroundImage(const TrackingState& state);

    const std::shared_ptr<const Texture>& picture() const { return picture_; }

  private:
    std::shared_ptr<const Texture> picture_;
};

}  // namespace kivo
