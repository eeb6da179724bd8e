// Gentle movement for a menu's pictures: an idle bob and sway about the widget's laid-out place, and a fade
// that rises and falls over a set time from the moment the node is shown (a transition panel's curtain).
#pragma once

#include <string_view>

#include "host/math.h"
#include "host/schema.h"

namespace kivo {

// Bobs `bob` canvas units up and down and sways `sway` degrees either way, once every `period` seconds,
// `phase` (0 to 1) of a period ahead; the laid-out place and turn are the middle. A negative phase is taken
// from the laid-out place, so a row of figures from one roster line moves out of step.
class IdleMotion : public Component {
  public:
    static constexpr std::string_view kTypeName = "IdleMotion";
    static void Describe(Schema<IdleMotion>& s) {
        s.Field("bob", &IdleMotion::bob)
            .Field("sway", &IdleMotion::sway)
            .Field("period", &IdleMotion::period)
            .Field("phase", &IdleMotion::phase);
    }
    void Start() override;
    void Update() override;

    float bob = 12, sway = 3, period = 3, phase = 0;

  private:
    Vec2 restPosition_;
    Quat restRotation_;
    float ownPhase_ = 0;
    bool started_ = false;
};

// Shows the node's picture faded in over the first half of `seconds` after it is shown and out over the
// second half, smoothly: a panel switched under it at the midpoint is never seen switching.
class CurtainFade : public Component {
  public:
    static constexpr std::string_view kTypeName = "CurtainFade";
    static void Describe(Schema<CurtainFade>& s) { s.Field("seconds", &CurtainFade::seconds); }
    void OnEnable() override;
    void Update() override;
    // Its opacity `elapsed` seconds after being shown: 0, rising to 1 at half the time, 0 again at the end.
    float Opacity(double elapsed) const;

    float seconds = 1.2f;

  private:
    double shownAt_ = 0;
    float fullAlpha_ = -1;
};

}  // namespace kivo
