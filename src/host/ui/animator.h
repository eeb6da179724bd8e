// An animation controller: plays named states of its controller, one per layer.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/schema.h"

namespace kivo {

class Animator : public Component {
  public:
    static constexpr std::string_view kTypeName = "Animator";
    static void Describe(Schema<Animator>& s) {
        s.Field("states", &Animator::states)
            .Field("showStates", &Animator::showStates)
            .Field("hideStates", &Animator::hideStates);
    }

    // Plays `stateName` on `layer` from `normalizedTime` (0 is its start, 1 its end). A state the
    // controller does not have changes nothing and writes a warning. A state in showStates shows the node,
    // one in hideStates hides it: a drawer's opening and closing are seen, not only recorded.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);

    // The state playing on a layer, empty when none was played there.
    std::string currentState(int layer = 0) const;
    // Where on the layer the state was started from, and when (scene time).
    float startNormalizedTime(int layer = 0) const;
    double startTime(int layer = 0) const;
    // Times Play started a state, for anyone who needs to know an animation was started.
    int playCount() const { return playCount_; }

    // The states of the controller, by name.
    std::vector<std::string> states;
    // The states whose pose shows the node, and those whose pose hides it.
    std::vector<std::string> showStates, hideStates;

  private:
    struct Playing {
        std::string state;
        float normalizedTime = 0;
        double startTime = 0;
    };
    std::map<int, Playing> layers_;
    int playCount_ = 0;
};

}  // namespace kivo
