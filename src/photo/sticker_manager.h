// The sticker board of the character photo screen: the palette built from the revealed character's
// stickers, stickers added from the pressed palette button, selection by touch, and two-finger pinch and
// turn of the selected sticker; undo and redo of every sticker action, and a long press's menu (mirror,
// duplicate).
#pragma once

#include <any>
#include <memory>
#include <optional>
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
#include "photo/sticker_history.h"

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
            .Field("MenuSticker", &StickerManager::MenuSticker)
            .Op("SelectStickerStandard", &StickerManager::SelectStickerStandard)
            .Op("CheckNameButton", &StickerManager::CheckNameButton)
            .Op("removeStickerfromList", &StickerManager::removeStickerfromList)
            .Op("DestroyAllSticker", &StickerManager::DestroyAllSticker)
            .Op("BatalkanLangkah", &StickerManager::BatalkanLangkah)
            .Op("UlangiLangkah", &StickerManager::UlangiLangkah)
            .Op("CerminkanSticker", &StickerManager::CerminkanSticker)
            .Op("GandakanSticker", &StickerManager::GandakanSticker);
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
    // Destroys every sticker, those kept hidden for an undo too, and forgets the steps.
    void DestroyAllSticker();
    // The bin's taking: the sticker leaves the board, hidden and kept for an undo (one step).
    void BinSticker(Node& sticker);
    // Undo and redo of the last sticker step; nothing when there is none.
    void BatalkanLangkah();
    void UlangiLangkah();
    // The long press menu's choices, on the sticker it opened on; each closes the menu.
    void CerminkanSticker();
    void GandakanSticker();

    // How long a finger rests on a sticker, moving less than the touch routing's drag start, to open its
    // menu.
    static constexpr double kLongPressSeconds = 0.5;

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
    Ref<Node> MenuSticker;  // the long press menu, placed above its sticker

  private:
    Routine PrepareSticker();
    // Palette button i showing `spriteName`; the first one comes from the character sheet.
    void MakePaletteButton(std::size_t i, const std::string& spriteName, float firstButtonCap);
    void PinchStep();
    void RotationStep();
    // Keeps every sticker's centre on the picture (the canvas as the window shows it), so a sticker flung
    // past an edge stays at least partly in view and can be taken again.
    void KeepOnPicture();
    // The picture's size in canvas units; none without a screen or canvas.
    std::optional<Vec2> PictureSize() const;
    // The sticker a press's taker belongs to; none for another taker or none.
    static Node* StickerOf(Component* taker);
    static bool Within(Component* taker, const Node* root);
    // The touch session: poses are taken while no finger is down and compared when the last one has gone
    // (a frame after the release, so a bin on the release belongs to the same step).
    void FollowSession();
    void TakeSessionPoses();
    void Record(StickerStep step);
    void RecordAdded(Node& sticker);
    bool OnBoard(const Node* sticker) const;
    void SetOnBoard(Node& sticker, bool on);
    void Apply(const StickerStep& step, bool forward);
    // Opens the menu once the press on a sticker has rested long enough without moving or a second finger.
    void FollowLongPress();
    void OpenMenu(Node& sticker);
    void CloseMenu();

    StickerHistory history_;
    bool inSession_ = false;
    float sessionZ_ = 0;
    std::vector<std::pair<Ref<Node>, StickerPose>> sessionPoses_;
    Ref<Node> pressed_;  // the sticker of the press, while it may still become a long press
    double pressTime_ = 0;
    Vec2 pressAt_;
    Ref<Node> menuFor_;
};

}  // namespace kivo
