// The menu's idle movement and the transition panel's fade.
#include "host/ui/idle_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/node.h"
#include "host/scene.h"
#include "host/ui/rect_transform.h"
#include "host/ui/sprite_image.h"

namespace kivo {

// Works out pose and fade from scene time each frame, so uneven frames add no drift. IdleMotion
// offsets from the rest pose kept in Start; CurtainFade scales the picture's alpha by the time
// since OnEnable.
void IdleMotion::Start() {
    if (auto* rect = node().GetComponent<RectTransform>()) restPosition_ = rect->anchoredPosition();
    restRotation_ = node().localRotation;
    const float spread = restPosition_.x * 0.00137f + restPosition_.y * 0.00231f;
    // Subtracting the floor keeps negative places in range: (-100, 0) gives -0.137, hence 0.863.
    ownPhase_ = phase >= 0 ? phase : spread - std::floor(spread);
    started_ = true;
}

void IdleMotion::Update() {
    if (!started_ || period <= 0) return;
    const double turn = 2 * std::numbers::pi * (scene().time() / period + ownPhase_);
    if (auto* rect = node().GetComponent<RectTransform>())
        rect->SetAnchoredPosition(restPosition_ + Vec2{0, bob * float(std::sin(turn))});
    // The sway lags the bob by a quarter, so the figure leans into its rise like a hop.
    node().localRotation = restRotation_ * Quat::Euler(0, 0, sway * float(std::cos(turn)));
}

void CurtainFade::OnEnable() {
    shownAt_ = scene().time();
    Update();
}

float CurtainFade::Opacity(double elapsed) const {
    if (seconds <= 0) return 1;
    // With seconds 1.2, elapsed 0.3 gives t = 0.5; past 1.2 the clamp holds 0.
    const double t = std::clamp(1 - std::fabs(2 * elapsed / seconds - 1), 0.0, 1.0);
    return float(t * t * (3 - 2 * t));
}

void CurtainFade::Update() {
    auto* image = node().GetComponent<SpriteImage>();
    if (!image) return;
    // Taken once, since the alpha is overwritten below and a second showing would read a faded
    // value as full.
    if (fullAlpha_ < 0) fullAlpha_ = image->color.a;
    image->color.a = fullAlpha_ * Opacity(scene().time() - shownAt_);
}

}  // namespace kivo
