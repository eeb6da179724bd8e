// The loading panel: fills its bar in fixed time steps, then shows the node that follows and hides itself.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "host/ui/slider.h"

namespace kivo {

class LoadingManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "LoadingManager";
    static void Describe(Schema<LoadingManager>& s) {
        s.Field("LoadingSlider", &LoadingManager::LoadingSlider)
            .Field("SetelahLoading", &LoadingManager::SetelahLoading);
    }

    void Start() override;

    float LoadingValue = 0;
    Ref<Slider> LoadingSlider;
    Ref<Node> SetelahLoading;

  private:
    Routine Loading();
};

}  // namespace kivo
