// The picker button's preparation and press.
#include "face/clicked_face_ar.h"

#include "face/face_tattoo_names.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/ui/sprite_image.h"

namespace kivo {

void ClickedFaceAR::OnEnable() {
    StartRoutine(PersiapanButtonFaceAR());
}

Routine ClickedFaceAR::PersiapanButtonFaceAR() {
    co_await WaitForSeconds{0.1};
    Node* holder = scene().Find("FaceARManager");
    // Without the holder node the reference stays null, and a press then does nothing.
    faceARManager = holder ? holder->GetComponent<FaceARManager>() : nullptr;
    co_await WaitForSeconds{0.5};
    // The picture's sprite "TO_Zephra_2" gives the item name "Zephra_2", which must equal a node
    // name in the manager's list for the press to find it.
    if (SpriteImage* picture = node().GetComponentInChildren<SpriteImage>())
        NamaSementara1 = face::FaceItemName(picture->sprite);
}

void ClickedFaceAR::PilihFaceAR() {
    if (!faceARManager || !NamaSementara1) return;
    faceARManager->SelectedFaceAR(*NamaSementara1);
    Debug::Log(*NamaSementara1);
}

}  // namespace kivo
