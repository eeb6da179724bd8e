// The sticker bin: a board sticker that enters its trigger volume is taken off the board and destroyed.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "photo/sticker_manager.h"

namespace kivo {

class DeleteSticker : public Component {
  public:
    static constexpr std::string_view kTypeName = "DeleteSticker";
    static void Describe(Schema<DeleteSticker>& s) {
        s.Field("StickerManager", &DeleteSticker::StickerManager);
    }

    // "terserah"; a "Sticker"-tagged node is named in the log, removed from the board's list and destroyed
    // at the end of the frame. Other bodies are ignored.
    void OnTriggerEnter(Collider& other) override;

    Ref<kivo::StickerManager> StickerManager;
};

}  // namespace kivo
