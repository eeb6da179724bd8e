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

// Runs the sticker board from a per-frame Update, which selects the pressed sticker, follows a
// long press into the menu, applies pinch and turn, keeps stickers on the picture and then looks
// for changes to record. Between touches it holds a snapshot of the poses; when a touch ends, the
// differences from it become one undo step. Adding, mirroring and duplicating record their own
// steps and renew the snapshot. ListStikerDiDalam decides what is on the board: a binned sticker
// leaves it and stays hidden while the history may still need it.
Ref<StickerManager> StickerManager::SMinstance;

namespace {

const bool kReset = RunState::OnReset([] { StickerManager::SMinstance = nullptr; });

// Palette pictures wider than this are narrowed to a cap.
constexpr float kWidthLimit = 50;
constexpr float kCap = 50;
// The first button of a revealed character's palette is shown larger.
constexpr float kRevealedFirstCap = 70;
// The long press menu's distance from its sticker, and where a duplicate lands from its original.
constexpr float kMenuGap = 24;
const Vec3 kDuplicateOffset{60, -60, 0};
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
    // Guards the division below against vectors of no or almost no length.
    if (lengths < 1e-15f) return 0;
    // Rounding can carry the quotient slightly past 1 or -1, where acos has no result.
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
    // Registered without a sender, so a press of whichever palette button posts it reaches this
    // board.
    VantorNotificationExtensions::AddObserver(this, EventHandler::Of(this, &StickerManager::SelectSticker),
                                              MessageCenter::Select_Sticker);
}

void StickerManager::OnDisable() {
    // Built from the same object, method and name as in OnEnable, again without a sender, so that
    // it matches that registration.
    VantorNotificationExtensions::RemoveObserver(this, EventHandler::Of(this, &StickerManager::SelectSticker),
                                                 MessageCenter::Select_Sticker);
}

void StickerManager::Update() {
    const Input& input = scene().input();
    // Remembered while the pointer is down, because SelectStickerStandard later takes this control
    // as the palette button whose picture is added.
    if (input.GetMouseButton()) vexuObjectselected = UiSelection::current();
    // A hidden (binned) sticker is as good as gone: it is not pinched or turned unseen.
    if (Node* selected = selectedGameObject.get(); selected && !OnBoard(selected)) {
        selectedGameObject = nullptr;
        selectedRotategameObject = nullptr;
    }
    if (input.GetMouseButtonDown()) {
        // What the routing gave the press to, where it landed: the sticker may already follow the pointer.
        Component* taker = scene().touchRouter().pressed();
        Node* sticker = StickerOf(taker);
        // A press inside the menu leaves it open, so that its buttons can still read which sticker
        // it belongs to; they close it themselves.
        if (!Within(taker, MenuSticker.get())) CloseMenu();
        if (sticker) {
            sticker->SetAsLastSibling();
            selectedGameObject = sticker;
            selectedRotategameObject = sticker->GetChild(0);
        } else {
            // The routing named no sticker, so a ray is tried. If that finds none either, the
            // earlier selection stays, and two fingers set down beside a sticker can still pinch
            // or turn it.
            WantToDrag();
        }
        // Null when the press was not routed to a sticker, which keeps the long press from
        // starting.
        pressed_ = sticker;
        pressTime_ = scene().time();
        pressAt_ = input.mousePressPosition();
    } else {
        FollowLongPress();
    }
    if (input.touchCount() == 2) {
        PinchStep();
        RotationStep();
    }
    // Comes before FollowSession, so the poses it compares and records are already within the
    // picture.
    KeepOnPicture();
    FollowSession();
}

Node* StickerManager::StickerOf(Component* taker) {
    // Climbs from the component's node to the root, so a press taken by a sticker's child counts
    // for the sticker.
    for (Node* n = taker ? &taker->node() : nullptr; n; n = n->parent())
        if (n->tag == kStickerTag) return n;
    return nullptr;
}

bool StickerManager::Within(Component* taker, const Node* root) {
    if (!root) return false;
    for (const Node* n = taker ? &taker->node() : nullptr; n; n = n->parent())
        if (n == root) return true;
    return false;
}

void StickerManager::FollowLongPress() {
    Node* sticker = pressed_.get();
    if (!sticker) return;
    const Input& input = scene().input();
    // A long press needs one finger at most, still down, on a sticker still on the board and
    // nearer to its press point than the drag distance. Once one of these fails, the press is
    // forgotten, and holding still again does not revive it.
    const bool resting = input.GetMouseButton() && input.touchCount() <= 1 && OnBoard(sticker) &&
                         (input.mousePosition() - pressAt_).Length() < TouchRouter::kDragStart;
    if (!resting) {
        pressed_ = nullptr;
        return;
    }
    if (scene().time() - pressTime_ < kLongPressSeconds) return;
    // Forgotten before the menu opens, so one press opens it once.
    pressed_ = nullptr;
    OpenMenu(*sticker);
}

void StickerManager::OpenMenu(Node& sticker) {
    Node* menu = MenuSticker.get();
    auto* rect = menu ? menu->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    menuFor_ = &sticker;
    const auto* box = sticker.GetComponent<BoxCollider>();
    // A box 200 high at scale 0.5 gives 50. The absolute value keeps the result positive for a
    // negative scale; without a box the gap is measured from the sticker's position.
    const float halfHeight = box ? box->size.y * std::fabs(sticker.localScale.y) / 2 : 0;
    const Vec2 size = rect->size();
    const Vec2 picture = PictureSize().value_or(Vec2{1080, 1920});  // without a canvas: the layouts' size
    // Above the sticker, or below it when there is no room above; always whole on the picture.
    const Vec3 at = sticker.localPosition;
    // On a picture 1920 high, with a menu 200 high and a sticker at 1700 with half height 100, y
    // is first 1824. The menu would end at 2024, so it goes below instead: 1700 - 100 - 24 - 200 =
    // 1376.
    float y = at.y + halfHeight + kMenuGap;
    if (y + size.y > picture.y) y = at.y - halfHeight - kMenuGap - size.y;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the menu is larger than the picture.
    rect->SetAnchoredPosition({std::clamp(at.x, size.x / 2, std::max(size.x / 2, picture.x - size.x / 2)),
                               std::clamp(y, 0.f, std::max(0.f, picture.y - size.y))});
    menu->SetActive(true);
}

void StickerManager::CloseMenu() {
    menuFor_ = nullptr;
    if (Node* menu = MenuSticker.get()) menu->SetActive(false);
}

std::optional<Vec2> StickerManager::PictureSize() const {
    Node* board = canvasUI.get();
    const Screen* screen = services().screen;
    if (!board || !screen) return std::nullopt;
    const Canvas* canvas = nullptr;
    // Takes the nearest canvas, starting with the board's own node and going up through its
    // parents.
    for (Node* n = board; n && !canvas; n = n->parent()) canvas = n->GetComponent<Canvas>();
    if (!canvas) return std::nullopt;
    const float scale = canvas->ScaleFactor(screen->width(), screen->height());
    // Written as a negation so that a scale that is not a number is refused along with zero and
    // negative ones.
    if (!(scale > 0)) return std::nullopt;
    // The board lies at the canvas's origin, in canvas units: the picture spans the window's size in them.
    return Vec2{float(screen->width()) / scale, float(screen->height()) / scale};
}

void StickerManager::KeepOnPicture() {
    Node* board = canvasUI.get();
    const std::optional<Vec2> picture = PictureSize();
    if (!board || !picture) return;
    for (const Ref<Node>& ref : ListStikerDiDalam) {
        Node* sticker = ref.get();
        // A local position is measured from the parent, so the board's limits mean nothing for a
        // sticker that hangs elsewhere.
        if (!sticker || sticker->parent() != board) continue;
        Vec3& at = sticker->localPosition;
        // The sticker's position is what is limited, not its edges, so its picture can still reach
        // over the border.
        at.x = std::clamp(at.x, 0.f, picture->x);
        at.y = std::clamp(at.y, 0.f, picture->y);
    }
}

// ---- undo and redo --------------------------------------------------------------------------------------

void StickerManager::FollowSession() {
    const Input& input = scene().input();
    // The frame of the release still belongs to the session, so a sticker binned on release is
    // part of the same step as its drag. The session closes in the first frame without any touch.
    const bool touching = input.GetMouseButton() || input.GetMouseButtonUp() || input.touchCount() > 0;
    if (touching) {
        inSession_ = true;
        return;
    }
    if (inSession_) {
        inSession_ = false;
        StickerStep step{{}, sessionZ_, z};
        for (const auto& [ref, before] : sessionPoses_) {
            Node* sticker = ref.get();
            if (!sticker) continue;
            const bool on = OnBoard(sticker);
            const StickerPose after = PoseOf(*sticker);
            // A sticker becomes part of the step if it left the board or its pose differs from the
            // snapshot. Snapshots hold only listed stickers, hence the fixed true for having been
            // on the board before.
            if (!on || !(after == before)) step.changes.push_back({ref, before, after, true, on});
        }
        if (!step.changes.empty()) Record(std::move(step));
    }
    // Renewed in each idle frame, so the next session starts from the state just before its first
    // touch.
    TakeSessionPoses();
}

void StickerManager::TakeSessionPoses() {
    sessionPoses_.clear();
    sessionZ_ = z;
    for (const Ref<Node>& ref : ListStikerDiDalam)
        if (Node* sticker = ref.get()) sessionPoses_.emplace_back(ref, PoseOf(*sticker));
}

void StickerManager::Record(StickerStep step) {
    // A sticker from a dropped step may still lie on the board; only those off it are destroyed.
    for (Node* dropped : history_.Record(std::move(step)))
        if (!OnBoard(dropped)) scene().Destroy(dropped);
    // The recorded change enters the snapshot, or the end of a running session would record it a
    // second time.
    TakeSessionPoses();
}

bool StickerManager::OnBoard(const Node* sticker) const {
    return std::any_of(ListStikerDiDalam.begin(), ListStikerDiDalam.end(),
                       [sticker](const Ref<Node>& n) { return n.get() == sticker; });
}

void StickerManager::SetOnBoard(Node& sticker, bool on) {
    // Visibility and list membership change together here, and a sticker already listed is not
    // added again.
    sticker.SetActive(on);
    if (!on)
        removeStickerfromList(&sticker);
    else if (!OnBoard(&sticker))
        ListStikerDiDalam.emplace_back(&sticker);
}

void StickerManager::Apply(const StickerStep& step, bool forward) {
    CloseMenu();
    if (forward) {
        for (const StickerChange& c : step.changes)
            if (Node* sticker = c.sticker.get()) {
                ApplyPose(*sticker, c.after);
                SetOnBoard(*sticker, c.onBoardAfter);
            }
    } else {
        // Runs backwards, so if a step named one sticker twice, its earliest pose would be applied
        // last and remain.
        for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c)
            if (Node* sticker = c->sticker.get()) {
                SetOnBoard(*sticker, c->onBoardBefore);
                ApplyPose(*sticker, c->before);
            }
    }
    // The turn angle goes back along with the poses, so the next turn continues from the angle
    // that belonged to them.
    z = forward ? step.zAfter : step.zBefore;
    // Without a new snapshot, an undo pressed during a touch would be taken for a user's change
    // when the touch ends, and recorded.
    TakeSessionPoses();
}

void StickerManager::BatalkanLangkah() {
    // The step still lives in the history while it is applied; Apply records nothing, so the
    // pointer stays valid.
    if (const StickerStep* step = history_.Undo()) Apply(*step, false);
}

void StickerManager::UlangiLangkah() {
    if (const StickerStep* step = history_.Redo()) Apply(*step, true);
}

void StickerManager::BinSticker(Node& sticker) {
    // During a touch the sticker is only hidden. FollowSession then finds it off the board and
    // records drag and binning as one step, whose undo brings it back to where the drag began.
    if (inSession_) {
        SetOnBoard(sticker, false);
        return;
    }
    const StickerPose pose = PoseOf(sticker);
    SetOnBoard(sticker, false);
    // The pose is the same on both sides; the change lies in the two flags, from on the board to
    // off it.
    Record({{{&sticker, pose, pose, true, false}}, z, z});
}

void StickerManager::RecordAdded(Node& sticker) {
    const StickerPose pose = PoseOf(sticker);
    // The reverse of binning: undo hides the new sticker and redo shows it again, while its node
    // lives on.
    Record({{{&sticker, pose, pose, false, true}}, z, z});
}

// ---- the long press menu --------------------------------------------------------------------------------

void StickerManager::CerminkanSticker() {
    // Read before CloseMenu, which clears menuFor_.
    Node* sticker = menuFor_.get();
    CloseMenu();
    Node* picture = sticker ? sticker->GetChild(0) : nullptr;
    if (!picture || !OnBoard(sticker)) return;
    const StickerPose before = PoseOf(*sticker);
    // Only the picture child is mirrored. The root's x scale stays as it was, which PinchStep
    // compares with positive limits.
    picture->localScale.x = -picture->localScale.x;
    Record({{{sticker, before, PoseOf(*sticker), true, true}}, z, z});
}

void StickerManager::GandakanSticker() {
    Node* sticker = menuFor_.get();
    CloseMenu();
    Node* board = canvasUI.get();
    if (!sticker || !board || !OnBoard(sticker)) return;
    Node* copy = scene().Instantiate(*sticker, board);
    // A copy that lands beyond the picture's edge is brought back by KeepOnPicture.
    copy->localPosition = sticker->localPosition + kDuplicateOffset;
    ListStikerDiDalam.emplace_back(copy);
    RecordAdded(*copy);
}

// ---- the palette ----------------------------------------------------------------------------------------

Routine StickerManager::PrepareSticker() {
    co_await WaitForSeconds{0.5};
    std::vector<std::string> names;
    float firstCap = kCap;
    if (!GameManager::SelectedCharacter.empty()) {
        Debug::Log("ad selected");
        // A marker without an anchor gives an empty list, and so no palette buttons, rather than
        // the general list.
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
        // The sheet is set before SetSprite, which is given just a name to find its picture by.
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
    // Kept hidden until its picture and box are set, so a half-built sticker is not shown.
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
    // Recorded last, so the step holds the finished sticker's pose.
    RecordAdded(*sticker);
}

void StickerManager::removeStickerfromList(Node* other) {
    auto it = std::find_if(ListStikerDiDalam.begin(), ListStikerDiDalam.end(),
                           [other](const Ref<Node>& n) { return n.get() == other; });
    // Does nothing for a sticker that is not listed.
    if (it != ListStikerDiDalam.end()) ListStikerDiDalam.erase(it);
}

void StickerManager::DestroyAllSticker() {
    CloseMenu();
    for (const Ref<Node>& sticker : ListStikerDiDalam) scene().Destroy(sticker.get());
    ListStikerDiDalam.clear();
    // The history also names binned stickers, which are hidden and no longer listed; without this
    // they would be left behind.
    for (Node* kept : history_.Clear()) scene().Destroy(kept);
    TakeSessionPoses();
}

// ---- touches --------------------------------------------------------------------------------------------

void StickerManager::WantToDrag() {
    const Camera* camera = CameraUI.get();
    const Screen* screen = services().screen;
    if (!camera || !screen) return;
    // Cast from where the press landed, since the pointer may have moved on by now.
    const Ray ray =
        ScreenPointToRay(*camera, scene().input().mousePressPosition(), screen->width(), screen->height());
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
    // Taking each finger's last movement off its position gives the distance of the frame before.
    const float before = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).Length();
    const float now = (t0.position - t1.position).Length();
    // Fingers moving from 200 to 300 pixels apart give (200 - 300) / -500 = 0.2, so a scale of 0.5
    // becomes 0.7. Closing fingers give a negative step.
    const float step = (before - now) / -kPinchPixelsPerScale;
    const float x = sticker->localScale.x;
    // The windows are tested before the change, so one step may carry the scale a little past them.
    const bool grow = step > 0 && x > 0.3f && x < 1.0f;
    // Shrinking also depends on the x scale of the board's own node.
    const bool shrink = step < 0 && x > 0.4f && x < 1.1f && node().localScale.x > 0.1f;
    if (grow || shrink) sticker->localScale = sticker->localScale + Vec3{step, step, step};
}

void StickerManager::RotationStep() {
    Node* picture = selectedRotategameObject.get();
    if (!picture) return;
    const Vec2 p0 = scene().input().GetTouch(0).position, p1 = scene().input().GetTouch(1).position;
    // The first frame only stores the line between the fingers. Turning starts once they are
    // farther apart than rotGestureWidth; squares are compared, which saves the root.
    if (!rotating) {
        startVector = p1 - p0;
        rotating =
            startVector.x * startVector.x + startVector.y * startVector.y > rotGestureWidth * rotGestureWidth;
        return;
    }
    const Vec2 v = p1 - p0;
    const float angle = UnsignedAngle(startVector, v);
    // A turn no larger than the minimum ends the gesture, and the next frame stores a new starting
    // line.
    if (!(angle > rotAngleMinimum)) {
        rotating = false;
        return;
    }
    // The cross product gives the direction that the unsigned angle lacks: from (1, 0) to (0, 1)
    // it is 1, so 90 degrees are added to z. It is 0 for exactly opposite lines, where no
    // direction can be told.
    const float turn = startVector.x * v.y - startVector.y * v.x;
    if (turn == 0) return;
    z += turn > 0 ? angle : -angle;
    // The rotation is set from the running angle z rather than added to the picture's own, which
    // is why steps store z beside the poses.
    picture->SetRotation(Quat::AngleAxis(z, {0, 0, 1}));
    // The next frame measures from here, so a turn is not counted twice.
    startVector = v;
}

}  // namespace kivo
