// A sticker palette button: asks the board to add its picture, through the notification center or directly.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "photo/sticker_manager.h"

namespace kivo {

class ClickedSticker : public Component {
  public:
    static constexpr std::string_view kTypeName = "ClickedSticker";
    static void Describe(Schema<ClickedSticker>& s) {
        s.Op("DipencetAtoApaGitu", &ClickedSticker::DipencetAtoApaGitu)
            .Op("PilihSticker", &ClickedSticker::PilihSticker);
    }

    // Finds the board on the active node named "StickerManager".
    void OnEnable() override;
    // "apalel2", then posts Select_Sticker with this button as the sender and no payload.
    void DipencetAtoApaGitu();
    // Asks the board directly, without a notification or log line.
    void PilihSticker();

    Ref<StickerManager> stickerManager;
};

}  // namespace kivo
