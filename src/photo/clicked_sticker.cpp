// Palette button presses.
#include "photo/clicked_sticker.h"

#include "host/scene.h"
#include "host/services/debug_log.h"
#include "notify/message_center.h"
#include "notify/vantor_notification_extensions.h"

namespace kivo {

// Passes a palette button's press to the sticker board, either as a Select_Sticker notification or
// as a direct call on the board found in OnEnable; with no board found, the direct call does
// nothing.
void ClickedSticker::OnEnable() {
    Node* board = scene().Find("StickerManager");
    stickerManager = board ? board->GetComponent<StickerManager>() : nullptr;
}

void ClickedSticker::DipencetAtoApaGitu() {
    Debug::Log("apalel2");
    VantorNotificationExtensions::PostNotification(this, MessageCenter::Select_Sticker);
}

void ClickedSticker::PilihSticker() {
    if (StickerManager* board = stickerManager.get()) board->SelectStickerStandard();
}

}  // namespace kivo
