// The bin's trigger and its light.
#include "photo/delete_sticker.h"

#include "host/collider.h"
#include "host/physics.h"
#include "host/scene.h"
#include "host/services/debug_log.h"

namespace kivo {

void DeleteSticker::OnTriggerEnter(Collider& other) {
    Debug::Log("terserah");
    Node& body = other.node();
    if (body.tag != kivo::StickerManager::kStickerTag) return;
    // A sticker still under the finger is only over the bin: the finger may carry it on. Seeing the bin lit
    // under it, the user knows that lifting there bins it.
    if (scene().input().GetMouseButton()) {
        held_ = &body;
        Light(true);
        return;
    }
    Bin(body);
}

void DeleteSticker::Update() {
    Node* sticker = held_.get();
    if (!sticker) {
        if (lit_) Light(false);
        return;
    }
    const auto* binBox = node().GetComponent<BoxCollider>();
    const auto* stickerBox = sticker->GetComponent<BoxCollider>();
    if (!binBox || !stickerBox || !sticker->activeInHierarchy() ||
        !Physics::OverlapInPlane(*binBox, *stickerBox)) {
        held_ = nullptr;
        Light(false);
        return;
    }
    if (scene().input().GetMouseButton()) return;
    held_ = nullptr;
    Light(false);
    Bin(*sticker);
}

void DeleteSticker::Bin(Node& sticker) {
    Debug::Log(sticker.name);
    if (kivo::StickerManager* board = StickerManager.get())
        board->BinSticker(sticker);
    else
        scene().Destroy(&sticker);
}

void DeleteSticker::Light(bool on) {
    SpriteImage* picture = Lampu.get();
    if (!picture || on == lit_) return;
    if (on) unlit_ = picture->color;
    picture->color = on ? WarnaLampu : unlit_;
    lit_ = on;
}

}  // namespace kivo
