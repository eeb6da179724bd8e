// Routing the primary pointer to the widget under it.
#include "host/ui/touch_router.h"

#include <algorithm>

#include "host/camera_view.h"
#include "host/draw_list.h"
#include "host/physics.h"
#include "host/scene.h"
#include "host/services/screen.h"
#include "host/ui/pointer_target.h"
#include "host/ui/raw_image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_space.h"
#include "host/ui/sprite_image.h"
#include "host/ui/touch_area.h"

namespace kivo {

namespace {

// Component and PointerTarget are separate bases, so this cast crosses between them and gives null
// for a component that takes no pointer calls. Route dereferences the result unchecked because
// pressed_ is only ever set from TakerOf, which has already tested it.
PointerTarget* AsTarget(Component* c) {
    return c ? dynamic_cast<PointerTarget*>(c) : nullptr;
}

// Whether a press on the node's rectangle lands on it.
bool Touchable(const Node& n) {
    if (!n.GetComponent<RectTransform>()) return false;
    // An enabled TouchArea decides alone: with raycastTarget false, even a node with a picture
    // lets the touch through to what lies behind it. A disabled one is ignored, and the node's
    // other components decide.
    if (const auto* area = n.GetComponent<TouchArea>(); area && area->enabled()) return area->raycastTarget;
    for (const auto& c : n.components())
        if (c->alive() && c->enabled() &&
            (dynamic_cast<const SpriteImage*>(c.get()) || dynamic_cast<const RawImage*>(c.get()) ||
             dynamic_cast<const PointerTarget*>(c.get())))
            return true;
    return false;
}

// The first enabled PointerTarget on the node or its ancestors; with `followingDrags`, the first that follows
// drags.
Component* TakerOf(const Node* n, bool followingDrags = false) {
    for (; n; n = n->parent())
        for (const auto& c : n->components())
            if (c->alive() && c->enabled() && AsTarget(c.get()) &&
                (!followingDrags || AsTarget(c.get())->FollowsDrags()))
                return c.get();
    return nullptr;
}

}  // namespace

TouchHit TouchRouter::HitAt(const Scene& scene, Vec2 point, int w, int h) {
    const Node* top = nullptr;
    ForEachInterfaceNode(scene, w, h,
                         [&](const Node& n, const WidgetFrame& frame, const Canvas&, const Camera*) {
                             // Each later match overwrites the earlier one, so the last node
                             // visited wins. This relies on the nodes being visited in drawing
                             // order.
                             if (Touchable(n) && frame.Shows(point)) top = &n;
                         });
    // Returns even when no taker is found, so a blocking panel also keeps the press from reaching
    // the world objects behind it.
    if (top) return {true, TakerOf(top), nullptr};

    std::vector<Camera*> cameras;
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    // The camera drawn last is on top: highest depth first, and of equal depths the later one.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        if (!Contains(PixelRect(**it, w, h), point)) continue;
        RaycastHit hit;
        // The nearest camera in this order whose ray meets something ends the search, whether or
        // not that object has a taker.
        if (Physics::Raycast(scene, ScreenPointToRay(**it, point, w, h), hit))
            return {true, TakerOf(hit.node), *it};
    }
    return {};
}

void TouchRouter::Route(Scene& scene) {
    const Input& input = scene.input();
    const Screen* screen = scene.services().screen;
    const int w = screen ? screen->width() : 0, h = screen ? screen->height() : 0;
    const Vec2 at = input.mousePosition();
    auto deliverAt = [&](void (PointerTarget::*call)(const PointerEvent&), Vec2 point) {
        // Looked up afresh for each call, since an earlier handler may have switched the taker
        // off. The call is then dropped, while the press itself stays recorded.
        Component* c = pressed_.get();
        if (!c || !c->isActiveAndEnabled()) return;
        (AsTarget(c)->*call)(PointerEvent{point, pressPosition_, w, h, pressCamera_.get()});
    };
    auto deliver = [&](void (PointerTarget::*call)(const PointerEvent&)) { deliverAt(call, at); };
    if (input.GetMouseButtonDown()) {
        // The press goes where it landed; a move made before this frame began is its first drag.
        const Vec2 landed = input.mousePressPosition();
        const TouchHit hit = HitAt(scene, landed, w, h);
        pressed_ = hit.taker;
        pressCamera_ = hit.camera;
        pressPosition_ = landed;
        deliverAt(&PointerTarget::OnPointerDown, landed);
        if (landed != at) deliver(&PointerTarget::OnDrag);
    } else if (input.GetMouseButton()) {
        Component* held = pressed_.get();
        // The distance is measured from where the press began, not from the last frame: a move of
        // 6 by 8 pixels has length 10 and just reaches kDragStart.
        if (held && !AsTarget(held)->FollowsDrags() && (at - pressPosition_).Length() >= kDragStart) {
            if (Component* dragger = TakerOf(held->node().parent(), true)) {
                deliver(&PointerTarget::OnPointerUp);
                pressed_ = dragger;
                // The new taker's press carries the current point but keeps the original
                // pressPosition_ and camera. The drag below then reaches it in the same frame.
                deliver(&PointerTarget::OnPointerDown);
            }
        }
        deliver(&PointerTarget::OnDrag);
    } else if (input.GetMouseButtonUp() && pressed_) {
        deliver(&PointerTarget::OnPointerUp);
        // pressed_ is tested again after the release handler has run; without that, an empty
        // pressed_ would equal the null taker of an empty spot.
        if (pressed_ && HitAt(scene, at, w, h).taker == pressed_.get())
            deliver(&PointerTarget::OnPointerClick);
        // Cleared only after the click, because deliver finds its receiver through pressed_.
        pressed_ = nullptr;
        pressCamera_ = nullptr;
    }
}

}  // namespace kivo
