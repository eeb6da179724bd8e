// Building the face tattoo buttons and the drawer toggle.
#include "face/pilihan_face_ar_manager.h"

#include "face/face_tattoo_names.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/ui/button.h"
#include "host/ui/rect_transform.h"
#include "host/ui/sprite_image.h"
#include "run/game_manager.h"

namespace kivo {

namespace {
// Relies on the template's layout, with the picture on the button's first child; returns null when
// that child or its SpriteImage is absent, and both callers then leave the picture alone.
SpriteImage* PictureOf(Node& button) {
    Node* first = button.GetChild(0);
    return first ? first->GetComponent<SpriteImage>() : nullptr;
}

// Compares whole collection entries, not sprite names, so callers convert a sprite name with
// CollectionEntryOf first.
bool Collected(const std::string& entry) {
    for (const std::string& owned : GameManager::listTerScan)
        if (owned == entry) return true;
    return false;
}
}  // namespace

void PilihanFaceARManager::Describe(Schema<PilihanFaceARManager>& s) {
    s.Field("PilihhanAR", &PilihanFaceARManager::PilihhanAR)
        .Field("TempatPilihanFaceAR", &PilihanFaceARManager::TempatPilihanFaceAR)
        .Field("TempatStickerAnimator", &PilihanFaceARManager::TempatStickerAnimator)
        .Field("ListFaceAR", &PilihanFaceARManager::ListFaceAR)
        .Field("NormalMaterial", &PilihanFaceARManager::NormalMaterial)
        .Field("labeljulahdimiliki", &PilihanFaceARManager::labeljulahdimiliki)
        .Op("MenggunakanFaceAR", &PilihanFaceARManager::MenggunakanFaceAR)
        .Op("CheatButton", &PilihanFaceARManager::CheatButton);
}

void PilihanFaceARManager::Start() {
    prepareFaceAR();
}

// Two passes give the drawer its order: owned tattoos from the scanned list, then those of
// ListFaceAR that the first pass did not cover.
void PilihanFaceARManager::prepareFaceAR() {
    if (!PilihhanAR || !TempatPilihanFaceAR) {
        Debug::LogError("PilihanFaceARManager on '" + node().Path() +
                        "': PilihhanAR and TempatPilihanFaceAR must be set; no face tattoo buttons are made");
        return;
    }
    for (const std::string& entry : GameManager::listTerScan) {
        // The scanned list can hold entries that are not tattoos; they get no button and do not
        // count.
        if (!face::IsTattooEntry(entry)) continue;
        MakeButton(face::TattooSpriteName(entry), true);
        ++jumlahFaceARDimiliki;
        // Rewritten after each owned tattoo, so three of them leave "3/70". With none owned this
        // line is not reached and the label keeps the text from the layout.
        if (labeljulahdimiliki)
            labeljulahdimiliki->text =
                std::to_string(jumlahFaceARDimiliki) + "/" + std::to_string(kFaceTattooCount);
    }
    for (const std::string& spriteName : ListFaceAR)
        if (!Collected(face::CollectionEntryOf(spriteName))) MakeButton(spriteName, false);
    // Arranged once, after the last button exists, so that the grid places all of them together.
    TempatPilihanFaceAR->Arrange();
}

void PilihanFaceARManager::MakeButton(const std::string& spriteName, bool usable) {
    Node* button = scene().Instantiate(*PilihhanAR, &TempatPilihanFaceAR->node());
    listButton.push_back(button);
    // A locked button keeps the template's material as its locked look; only usable ones receive
    // NormalMaterial below.
    if (auto* press = button->GetComponent<Button>()) press->interactable = usable;
    if (SpriteImage* picture = PictureOf(*button)) {
        picture->SetSprite(spriteName);
        if (usable) picture->material = NormalMaterial;
        // The sprite must be set before this, since its native size gives the shape; the width set
        // next then pulls the height along, so a 200 x 300 sprite ends at 100 x 150.
        picture->SetNativeSizeHeightFollowingWidth();
        if (auto* rect = picture->node().GetComponent<RectTransform>()) rect->SetWidth(kPictureWidth);
    }
}

void PilihanFaceARManager::MenggunakanFaceAR() {
    // The animation is chosen from the state before the flip: the first call finds Open false and
    // plays OpenTempatSticker. Open flips even when there is no animator.
    if (TempatStickerAnimator)
        TempatStickerAnimator->Play(Open ? "CloseTempatSticker" : "OpenTempatSticker", 0);
    Open = !Open;
}

// Changes only the existing buttons. GameManager::listTerScan and the owned count stay as they
// are, so the next start of the screen locks the same tattoos again.
void PilihanFaceARManager::CheatButton() {
    for (const Ref<Node>& ref : listButton) {
        Node* button = ref.get();
        if (!button) continue;
        if (auto* press = button->GetComponent<Button>()) press->interactable = true;
        if (SpriteImage* picture = PictureOf(*button)) picture->material = NormalMaterial;
    }
}

}  // namespace kivo
