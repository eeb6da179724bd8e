// The wheel's made-up two-finger pinch and turn.
#include "host/services/wheel_gesture.h"

#include <cmath>
#include <numbers>

namespace kivo {

// Turns wheel steps into two touches lying opposite each other around a fixed centre. Roll changes
// their distance and angle, Release marks the end, and Frame reports the touches and then makes
// the current values the baseline for the next movement, so it belongs once in each frame.
void WheelGesture::Roll(float steps, bool pinch, bool turn, Vec2 centre) {
    if (!on_ || ending_) {
        on_ = began_ = true;
        ending_ = false;
        centre_ = centre;
        distance_ = distanceBefore_ = kStartDistance;
        angle_ = angleBefore_ = 0;
    }
    // A power keeps steps reversible: one step takes 400 to about 440, and one step back returns
    // it to about 400.
    if (pinch) distance_ *= std::pow(kStepFactor, steps);
    if (turn) angle_ += kTurnStepDegrees * steps;
}

void WheelGesture::Release() {
    if (on_) ending_ = true;
}

std::vector<Touch> WheelGesture::Frame() {
    if (!on_) return {};
    // The offset from the centre to finger 1; finger 0 gets its negative, so 400 at 0 degrees puts
    // them 200 either side.
    const auto half = [](float distance, float degrees) {
        const float rad = degrees * std::numbers::pi_v<float> / 180;
        return Vec2{std::cos(rad) * distance / 2, std::sin(rad) * distance / 2};
    };
    const Vec2 now = half(distance_, angle_), before = half(distanceBefore_, angleBefore_);
    const TouchPhase phase = began_          ? TouchPhase::Began
                             : ending_       ? TouchPhase::Ended
                             : now != before ? TouchPhase::Moved
                                             : TouchPhase::Stationary;
    const auto finger = [&](int id, Vec2 at, Vec2 was) {
        return Touch{id, at, phase == TouchPhase::Began ? Vec2{} : at - was, phase};
    };
    std::vector<Touch> touches{finger(0, centre_ - now, centre_ - before),
                               finger(1, centre_ + now, centre_ + before)};
    began_ = false;
    distanceBefore_ = distance_;
    angleBefore_ = angle_;
    if (ending_) on_ = ending_ = false;
    return touches;
}

}  // namespace kivo
