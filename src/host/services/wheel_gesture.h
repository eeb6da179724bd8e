// Two made-up fingers for a mouse wheel with a modifier held: a touchpad's pinch arrives as Ctrl + wheel,
// so Ctrl + wheel spreads or closes the fingers and Shift + wheel turns them, around where the gesture
// began. The desktop window and the web page both make their pinches and turns with it.
#pragma once

#include <vector>

#include "host/services/input.h"

namespace kivo {

class WheelGesture {
  public:
    // How far apart the fingers start, how much one wheel step changes that distance, and how far one
    // step turns them.
    static constexpr float kStartDistance = 400;
    static constexpr float kStepFactor = 1.1f;
    static constexpr float kTurnStepDegrees = 10;

    // Rolls the wheel by `steps` (positive away from the user); a gesture that is not on begins around
    // `centre`. `pinch` changes the fingers' distance, `turn` their angle.
    void Roll(float steps, bool pinch, bool turn, Vec2 centre);
    // The fingers lift in the next frame.
    void Release();
    bool active() const { return on_; }
    // This frame's two fingers (ids 0 and 1; none while no gesture is on), with their movement since the
    // last frame.
    std::vector<Touch> Frame();

  private:
    bool on_ = false, began_ = false, ending_ = false;
    Vec2 centre_;
    float distance_ = 0, angle_ = 0, distanceBefore_ = 0, angleBefore_ = 0;
};

}  // namespace kivo
