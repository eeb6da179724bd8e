// A face tattoo button of the picker: 0.6 s after it is enabled it knows its face item (from the sprite
// name of its picture) and the screen's FaceARManager; from then on a press chooses that item.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "face/face_ar_manager.h"
#include "host/schema.h"

namespace kivo {

class ClickedFaceAR : public Component {
  public:
    static constexpr std::string_view kTypeName = "ClickedFaceAR";
    static void Describe(Schema<ClickedFaceAR>& s) { s.Op("PilihFaceAR", &ClickedFaceAR::PilihFaceAR); }

    void OnEnable() override;

    // Bound to the button's press; before the preparation has finished it chooses nothing.
    void PilihFaceAR();

    Ref<FaceARManager> faceARManager;
    std::optional<std::string> NamaSementara1;

  private:
    Routine PersiapanButtonFaceAR();
};

}  // namespace kivo
