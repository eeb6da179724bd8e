// The bin's trigger.
#include "photo/delete_sticker.h"

#include "host/collider.h"
#include "host/scene.h"
#include "host/services/debug_log.h"

namespace kivo {

void DeleteSticker::OnTriggerEnter(Collider& other) {
    Debug::Log("terserah");
    Node& body = other.node();
    if (body.tag != kivo::StickerManager::kStickerTag) return;
    Debug::Log(body.name);
    if (kivo::StickerManager* board = StickerManager.get()) board->removeStickerfromList(&body);
    scene().Destroy(&body);
}

}  // namespace kivo
