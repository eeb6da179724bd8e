// The sticker board: palette, board stickers, selection, pinch and turn.
#include "photo/sticker_manager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "host/camera_view.h"
#include "host/collider.h"
#include "host/physics.h"
#include "host/run_state.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/screen.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"
#include "host/ui/selection.h"
#include "host/ui/sprite_image.h"
#include "host/ui/touch_router.h"
#include "notify/message_center.h"
#include "notify/vantor_notification_extensions.h"
#include "run/game_manager.h"
#include "scan/variable_script.h"

namespace kivo {

Ref<StickerManager> StickerManager::SMinstance;

namespace {

const bool kReset = RunState::OnReset([] { StickerManager::SMinstance = nullptr; });

// Palette pictures wider than this are narrowed to a cap.
constexpr float kWidthLimit = 50;
constexpr float kCap = 50;
// The first button of a revealed character's palette is shown larger.
constexpr float kRevealedFirstCap = 70;
// Growth of the finger distance, in pixels, per unit of sticker scale.
constexpr float kPinchPixelsPerScale = 500;

// The sticker names of the revealed marker's anchor; none when the anchor map holds no anchor for it.
std::optional<std::vector<std::string>> RevealedStickerNames(const std::string& marker) {
    auto entry = GameManager::DICVariableScript.find(marker);
    if (entry == GameManager::DICVariableScript.end() || !entry->second) return std::nullopt;
    return entry->second->NamaSticker;
}

// The angle in degrees between two vectors, 0 to 180; 0 when either has no length.
float UnsignedAngle(Vec2 a, Vec2 b) {
    const float lengths = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    if (lengths < 1e-15f) return 0;
    const float cosine = std::clamp((a.x * b.x + a.y * b.y) / lengths, -1.f, 1.f);
    return std::acos(cosine) * 180.f / std::numbers::pi_v<float>;
}

}  // namespace

// ---- lifecycle ------------------------------------------------------------------------------------------

void StickerManager::Start() {
    SMinstance = this;
    StartRoutine(PrepareSticker());
}

void StickerManager::OnEnable() {
    VantorNotificationExtensions::AddObserver(this, EventHandler::Of(this, &StickerManager::SelectSticker),
                                              MessageCenter::Select_Sticker);
}

void StickerManager::OnDisable() {
    VantorNotificationExtensions::RemoveObserver(this, EventHandler::Of(this, &StickerManager::SelectSticker),
                                                 MessageCenter::Select_Sticker);
}

void StickerManager::Update() {
    const Input& input = scene().input();
    if (input.GetMouseButton()) vexuObjectselected = UiSelection::current();
    if (input.GetMouseButtonDown()) {
        BringTouchedToFront();
        WantToDrag();
    }
    if (input.touchCount() == 2) {
        PinchStep();
        RotationStep();
    }
    KeepOnPicture();
}

void StickerManager::BringTouchedToFront() {
    const Screen* screen = services().screen;
    if (!screen) return;
    const TouchHit hit =
        TouchRouter::HitAt(scene(), scene().input().mousePosition(), screen->width(), screen->height());
    for (Node* n = hit.taker ? &hit.taker->node() : nullptr; n; n = n->parent())
        if (n->tag == kStickerTag) {
            n->SetAsLastSibling();
            return;
        }
}

void StickerManager::KeepOnPicture() {
    Node* board = canvasUI.get();
    const Screen* screen = services().screen;
    if (!board || !screen) return;
    const Canvas* canvas = nullptr;
    for (Node* n = board; n && !canvas; n = n->parent()) canvas = n->GetComponent<Canvas>();
    if (!canvas) return;
    const float scale = canvas->ScaleFactor(screen->width(), screen->height());
    if (!(scale > 0)) return;
    // The board lies at the canvas's origin, in canvas units: the picture spans the window's size in them.
    const float width = float(screen->width()) / scale, height = float(screen->height()) / scale;
    for (const Ref<Node>& ref : ListStikerDiDalam) {
        Node* sticker = ref.get();
        if (!sticker || sticker->parent() != board) continue;
        Vec3& at = sticker->localPosition;
        at.x = std::clamp(at.x, 0.f, width);
        at.y = std::clamp(at.y, 0.f, height);
    }
}

// ---- the palette ----------------------------------------------------------------------------------------

Routine StickerManager::PrepareSticker() {
    co_await WaitForSeconds{0.5};
    std::vector<std::string> names;
    float firstCap = kCap;
    if (!GameManager::SelectedCharacter.empty()) {
        Debug::Log("ad selected");
        names = RevealedStickerNames(GameManager::SelectedCharacter).value_or(std::vector<std::string>{});
        firstCap = kRevealedFirstCap;
    } else {
        names = listSticker;
    }
    for (std::size_t i = 0; i < names.size(); ++i) MakePaletteButton(i, names[i], firstCap);
}

void StickerManager::MakePaletteButton(std::size_t i, const std::string& spriteName, float firstButtonCap) {
    Node* original = Sticker.get();
    GridLayoutGroup* grid = TempatSticker.get();
    if (!original || !grid) return;
    Node* button = scene().Instantiate(*original, &grid->node());
    Node* picture = button->GetChild(0);
    if (auto* image = picture ? picture->GetComponent<SpriteImage>() : nullptr) {
        if (i == 0) image->sheet = AtlasKarakter;
        image->SetSprite(spriteName);
        image->SetNativeSizeHeightFollowingWidth();
        if (auto* rect = picture->GetComponent<RectTransform>(); rect && rect->width() > kWidthLimit)
            rect->SetWidth(i == 0 ? firstButtonCap : kCap);
    }
    grid->Arrange();
}

// ---- board stickers -------------------------------------------------------------------------------------

void StickerManager::SelectSticker(ObjectId, const std::any&) {
    Debug::Log("hehe");
    SelectStickerStandard();
}

void StickerManager::SelectStickerStandard() {
    if (Node* control = vexuObjectselected.get()) CheckNameButton(control);
}

void StickerManager::CheckNameButton(Node* target) {
    Node* original = DragableObject.get();
    Node* parent = canvasUI.get();
    if (!target || !original || !parent) return;
    Node* sticker = scene().Instantiate(*original, parent);
    ListStikerDiDalam.emplace_back(sticker);
    sticker->SetActive(false);
    Node* picture = sticker->GetChild(0);
    Node* source = target->GetChild(0);
    auto* image = picture ? picture->GetComponent<SpriteImage>() : nullptr;
    auto* sourceImage = source ? source->GetComponent<SpriteImage>() : nullptr;
    if (image && sourceImage) {
        image->sheet = sourceImage->sheet;
        image->SetSprite(sourceImage->sprite);
        image->SetNativeSize();
    }
    // Touches and the bin see only the root's box, sized like the picture.
    auto* rootBox = sticker->GetComponent<BoxCollider>();
    auto* pictureBox = picture ? picture->GetComponent<BoxCollider>() : nullptr;
    if (rootBox && pictureBox) rootBox->size = pictureBox->size;
    if (pictureBox) pictureBox->SetEnabled(false);
    sticker->SetActive(true);
}

void StickerManager::removeStickerfromList(Node* other) {
    auto it = std::find_if(ListStikerDiDalam.begin(), ListStikerDiDalam.end(),
                           [other](const Ref<Node>& n) { return n.get() == other; });
    if (it != ListStikerDiDalam.end()) ListStikerDiDalam.erase(it);
}

void StickerManager::DestroyAllSticker() {
    for (const Ref<Node>& sticker : ListStikerDiDalam) scene().Destroy(sticker.get());
    ListStikerDiDalam.clear();
}

// ---- touches --------------------------------------------------------------------------------------------

void StickerManager::WantToDrag() {
    const Camera* camera = CameraUI.get();
    const Screen* screen = services().screen;
    if (!camera || !screen) return;
    const Ray ray =
        ScreenPointToRay(*camera, scene().input().mousePosition(), screen->width(), screen->height());
    RaycastHit hit;
    if (!Physics::Raycast(scene(), ray, hit) || hit.node->tag != kStickerTag) return;
    selectedGameObject = hit.node;
    selectedRotategameObject = hit.node->GetChild(0);
}

void StickerManager::PinchStep() {
    Node* sticker = selectedGameObject.get();
    if (!sticker) return;
    const Touch& t0 = scene().input().GetTouch(0);
    const Touch& t1 = scene().input().GetTouch(1);
    const float before = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).Length();
    const float now = (t0.position - t1.position).Length();
    const float step = (before - now) / -kPinchPixelsPerScale;
    const float x = sticker->localScale.x;
    // The windows are tested before the change, so one step may carry the scale a little past them.
    const bool grow = step > 0 && x > 0.3f && x < 1.0f;
    const bool shrink = step < 0 && x > 0.4f && x < 1.1f && node().localScale.x > 0.1f;
    if (grow || shrink) sticker->localScale = sticker->localScale + Vec3{step, step, step};
}

void StickerManager::RotationStep() {
    Node* picture = selectedRotategameObject.get();
    if (!picture) return;
    const Vec2 p0 = scene().input().GetTouch(0).position, p1 = scene().input().GetTouch(1).position;
    if (!rotating) {
        startVector = p1 - p0;
        rotating =
            startVector.x * startVector.x + startVector.y * startVector.y > rotGestureWidth * rotGestureWidth;
        return;
    }
    const Vec2 v = p1 - p0;
    const float angle = UnsignedAngle(startVector, v);
    if (!(angle > rotAngleMinimum)) {
        rotating = false;
        return;
    }
    const float turn = startVector.x * v.y - startVector.y * v.x;
    if (turn == 0) return;
    z += turn > 0 ? angle : -angle;
    picture->SetRotation(Quat::AngleAxis(z, {0, 0, 1}));
    startVector = v;
}

}  // namespace kivo
