// The sticker bin: a board sticker that comes into its trigger volume while the finger still holds it
// lights the bin and is binned when the finger lifts there; one that arrives with no finger down (or is
// dropped on it) is binned at once. Binned means taken off the board and hidden, kept for an undo (destroyed
// with no board).
#pragma once

#include <string_view>

#include "host/schema.h"
#include "host/ui/sprite_image.h"
#include "photo/sticker_manager.h"

namespace kivo {

class DeleteSticker : public Component {
  public:
    static constexpr std::string_view kTypeName = "DeleteSticker";
    static void Describe(Schema<DeleteSticker>& s) {
        s.Field("StickerManager", &DeleteSticker::StickerManager)
            .Field("Lampu", &DeleteSticker::Lampu)
            .Field("WarnaLampu", &DeleteSticker::WarnaLampu);
    }

    // "terserah"; a "Sticker"-tagged node is held over the bin (lit) while the pointer is down, else binned.
    // Other bodies are ignored.
    void OnTriggerEnter(Collider& other) override;
    // Bins the held sticker once the pointer lifts over the bin; puts the light out when it leaves.
    void Update() override;

    Ref<kivo::StickerManager> StickerManager;
    Ref<SpriteImage> Lampu;               // the bin's picture, tinted while a sticker is held over it
    Color WarnaLampu{1, 0.55f, 0.3f, 1};  // the tint

  private:
    // Names the sticker in the log and hands it to the board's bin step.
    void Bin(Node& sticker);
    void Light(bool on);

    Ref<Node> held_;
    Color unlit_{1, 1, 1, 1};
    bool lit_ = false;
};

}  // namespace kivo
