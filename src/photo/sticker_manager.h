// The sticker board of the character photo screen: the palette built from the revealed character's
// stickers, stickers added from the pressed palette button, selection by touch, and two-finger pinch and
// turn of the selected sticker.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/camera.h"
#include "host/math.h"
#include "host/routine.h"
#include "host/schema.h"
#include "host/sprite_sheet.h"
#include "host/ui/grid_layout_group.h"
#include "notify/event_handler.h"

namespace kivo {

class StickerManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "StickerManager";
    static void Describe(Schema<StickerManager>& s) {
        s.Field("Sticker", &StickerManager::Sticker)
            .Field("TempatSticker", &StickerManager::TempatSticker)
            .Field("DragableObject", &StickerManager::DragableObject)
            .Field("canvasUI", &StickerManager::canvasUI)
            .Field("AtlasKarakter", &StickerManager::AtlasKarakter)
            .Field("CameraUI", &StickerManager::CameraUI)
            .Field("rotGestureWidth", &StickerManager::rotGestureWidth)
            .Field("rotAngleMinimum", &StickerManager::rotAngleMinimum)
            .Field("listSticker", &StickerManager::listSticker)
            .Op("SelectStickerStandard", &StickerManager::SelectStickerStandard)
            .Op("CheckNameButton", &StickerManager::CheckNameButton)
            .Op("removeStickerfromList", &StickerManager::removeStickerfromList)
            .Op("DestroyAllSticker", &StickerManager::DestroyAllSticker);
    }

    // The tag of board stickers; only nodes with it are selected or taken by the bin.
    static constexpr const char* kStickerTag = "Sticker";
    // The board of the current character photo screen; none before one has run and once it is destroyed.
    static Ref<StickerManager> SMinstance;

    // Claims SMinstance and builds the palette 0.5 s later.
    void Start() override;
    // Observes Select_Sticker from every sender while enabled.
    void OnEnable() override;
    void OnDisable() override;
    // Records the selected control while the pointer is held, selects on a pointer press, and pinches and
    // turns with exactly two touches.
    void Update() override;

    // The Select_Sticker handler: "hehe", then SelectStickerStandard. Sender and payload are not used.
    void SelectSticker(ObjectId sender, const std::any& data);
    // Adds a board sticker for the recorded control, when it is still there.
    void SelectStickerStandard();
    // Adds a board sticker showing the picture of `target`'s first child.
    void CheckNameButton(Node* target);
    // Selection: the "Sticker"-tagged node first hit by the ray from CameraUI through the pointer; a miss
    // keeps the selection.
    void WantToDrag();
    void removeStickerfromList(Node* other);
    void DestroyAllSticker();

    Ref<Node> Sticker;
    Ref<GridLayoutGroup> TempatSticker;
    Ref<Node> DragableObject;
    Ref<Node> canvasUI;
    std::vector<Ref<Node>> ListStikerDiDalam;
    Ref<Node> vexuObjectselected;
    std::shared_ptr<SpriteSheet> AtlasKarakter;
    Ref<Camera> CameraUI;
    Ref<Node> selectedGameObject;
    Ref<Node> selectedRotategameObject;
    bool rotating = false;
    Vec2 startVector;
    float rotGestureWidth = 0;
    float rotAngleMinimum = 0;
    float z = 0;
    std::vector<std::string> listSticker;

  private:
    Routine PrepareSticker();
    // Palette button i showing `spriteName`; the first one comes from the character sheet.
    void MakePaletteButton(std::size_t i, const std::string& spriteName, float firstButtonCap);
    void PinchStep();
    void RotationStep();
    // The sticker a press lands on (the one drawn on top there) is drawn over the others from now on.
    void BringTouchedToFront();
    // Keeps every sticker's centre on the picture (the canvas as the window shows it), so a sticker flung
    // past an edge stays at least partly in view and can be taken again.
    void KeepOnPicture();
};

}  // namespace kivo
