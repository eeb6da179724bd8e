// Choosing and showing face items.
#include "face/face_ar_manager.h"

#include "host/node.h"
#include "host/services/debug_log.h"

namespace kivo {

void FaceARManager::SelectedFaceAR(const std::string& namaKarakter) {
    for (const Ref<Node>& ref : ListFaceAR) {
        Node* item = ref.get();
        if (!item || item->name != namaKarakter) continue;
        // The old item is hidden before the new one is shown. Choosing the current item again
        // therefore switches it off and on, and it ends up visible; the other order would leave it
        // hidden.
        if (Node* chosen = FaceARTerpilih.get()) {
            chosen->SetActive(false);
            FaceARTerpilih = nullptr;
        }
        FaceARTerpilih = item;
        item->SetActive(true);
        Debug::Log(item->name);
    }
}

void FaceARManager::CloseFaceAR() {
    // FaceARTerpilih is left set, so FaceMask goes on using that item's paint.
    for (const Ref<Node>& item : ListFaceAR) SetActiveIfPresent(item.get(), false);
}

void FaceARManager::mulutTerbuka(bool mulut) {
    if (Node* chosen = FaceARTerpilih.get()) SetActiveIfPresent(chosen->GetChild(kOpenMouthChild), mulut);
}

void FaceARManager::SelectedFaceARtanpapilih(const std::string& namaKarakter) {
    for (const Ref<Node>& ref : ListFaceAR) {
        Node* item = ref.get();
        // A plain substring test: "Zephra_1" also matches "Zephra_12", and an empty text matches
        // every item present.
        if (!item || item->name.find(namaKarakter) == std::string::npos) continue;
        FaceARTerpilih = item;
        Debug::Log(item->name);
    }
}

}  // namespace kivo
