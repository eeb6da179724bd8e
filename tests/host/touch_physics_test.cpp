// Touch physics: rays from a camera through screen points against box colliders, trigger volumes meeting
// other colliders, and the one-finger drag.
#include <gtest/gtest.h>

#include "host/camera.h"
#include "host/camera_view.h"
#include "host/collider.h"
#include "host/physics.h"
#include "host/ui/one_finger_drag.h"
#include "host/ui/screen_space.h"
#include "spy.h"
#include "support/camera_640.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// An orthographic camera over a 1000 x 2000 screen whose world units are its pixels, and boxes on it.
constexpr const char* kBoard = R"({"nodes": [
  {"name": "Eye", "position": [500, 1000, -10],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 1000}]},
  {"name": "Back", "position": [500, 1000, 5], "components": [{"type": "BoxCollider", "size": [400, 400, 1]}]},
  {"name": "Front", "position": [500, 1000, 0], "scale": [2, 2, 1], "rotation": [0, 0, 45],
   "components": [{"type": "BoxCollider", "size": [50, 50, 1]}]},
  {"name": "Twin", "position": [200, 300, 0], "components": [{"type": "BoxCollider", "size": [100, 100, 1]}]},
  {"name": "Twin2", "position": [200, 300, 0], "components": [{"type": "BoxCollider", "size": [100, 100, 1]}]}
]})";

class Rays : public ::testing::Test {
  protected:
    Rays() {
        host.ResizeScreen(1000, 2000);
        host.AddScreen("S", kBoard);
        host.Open("S");
    }
    Node* HitAt(Vec2 screenPoint) {
        Ray ray = ScreenPointToRay(*host.Get<Camera>("Eye"), screenPoint, 1000, 2000);
        RaycastHit hit;
        return Physics::Raycast(*host.scene, ray, hit) ? hit.node : nullptr;
    }
    TestHost host;
};

TEST_F(Rays, AScreenPointHitsTheNearestBoxOnItsRay) {
    EXPECT_EQ(HitAt({500, 1000}), host.At("Front"));
    // The front box is turned 45° and doubled: 70 pixels right of its centre is inside (half diagonal
    // 70.7), 60 pixels up and right is not; there the ray reaches the box behind.
    EXPECT_EQ(HitAt({570, 1000}), host.At("Front"));
    EXPECT_EQ(HitAt({560, 1060}), host.At("Back"));
    EXPECT_EQ(HitAt({900, 100}), nullptr);
    // Equally near: the box made last, drawn over the other.
    EXPECT_EQ(HitAt({200, 300}), host.At("Twin2"));
}

TEST_F(Rays, SwitchedOffHiddenOrDegenerateBoxesAreNotHit) {
    host.Get<BoxCollider>("Front")->SetEnabled(false);
    EXPECT_EQ(HitAt({500, 1000}), host.At("Back"));
    host.At("Back")->SetActive(false);
    EXPECT_EQ(HitAt({500, 1000}), nullptr);
    host.At("Twin2")->localScale = {0, 0, 0};
    EXPECT_EQ(HitAt({200, 300}), host.At("Twin"));
}

TEST(CameraView, ViewportAspectAndPerspectiveRays) {
    TestHost host;
    host.AddScreen("S", R"({"nodes": [{"name": "Eye", "components": [
        {"type": "Camera", "fieldOfView": 90, "rect": [0.5, 0, 0.5, 1]}]}]})");
    host.Open("S");
    const Camera& eye = *host.Get<Camera>("Eye");
    EXPECT_FLOAT_EQ(Aspect(eye, 1000, 2000), 0.25f);
    // The right half of the screen is the viewport; its right edge is 45° off the view axis.
    const Ray centre = ScreenPointToRay(eye, {750, 1000}, 1000, 2000);
    const Ray edge = ScreenPointToRay(eye, {1000, 1000}, 1000, 2000);
    EXPECT_NEAR(centre.direction.z, 1, 1e-6f);
    EXPECT_NEAR(edge.direction.x, edge.direction.z * 0.25f, 1e-6f);
}

TEST(CameraView, ACameraWithALensCastsItsRaysBackThroughWhereItDraws) {
    // A 640 x 480 pinhole with its principal point off the centre, on the right half of a portrait screen,
    // shown as delivered or turned and mirrored: the ray through where a point is drawn passes through it.
    TestHost host;
    host.AddScreen("S", R"({"nodes": [{"name": "Eye", "components": [
        {"type": "Camera", "rect": [0.5, 0, 0.5, 1]}]}]})");
    host.Open("S");
    Camera& eye = *host.Get<Camera>("Eye");
    const Rect viewport = PixelRect(eye, 1080, 1920);
    const CameraIntrinsics k = Camera640();
    for (const auto& [rotation, mirrored] :
         {std::pair{0, false}, std::pair{90, true}, std::pair{270, false}}) {
        eye.pictureLens = PictureLens{k, rotation, mirrored};
        const Mat4 projection = LensProjection(*eye.pictureLens, viewport, 0.01f, 20);
        for (Vec3 point : {Vec3{0.01f, -0.02f, 0.3f}, Vec3{-0.05f, 0.03f, 0.5f}}) {
            SCOPED_TRACE(::testing::Message() << rotation << (mirrored ? " mirrored " : " ") << point.x);
            const float clip[4] = {projection(0, 0) * point.x + projection(0, 1) * point.y +
                                       projection(0, 2) * point.z + projection(0, 3),
                                   projection(1, 0) * point.x + projection(1, 1) * point.y +
                                       projection(1, 2) * point.z + projection(1, 3),
                                   0, projection(3, 2) * point.z};
            const Vec2 screen{viewport.x + (clip[0] / clip[3] + 1) / 2 * viewport.width,
                              viewport.y + (clip[1] / clip[3] + 1) / 2 * viewport.height};
            const Ray ray = ScreenPointToRay(eye, screen, 1080, 1920);
            const Vec3 expected = point.Normalized();
            EXPECT_NEAR(ray.direction.x, expected.x, 1e-5f);
            EXPECT_NEAR(ray.direction.y, expected.y, 1e-5f);
            EXPECT_NEAR(ray.direction.z, expected.z, 1e-5f);
        }
    }
}

// ---- trigger volumes ------------------------------------------------------------------------------------

class Watcher : public Component {
  public:
    static constexpr std::string_view kTypeName = "Watcher";
    void OnTriggerEnter(Collider& other) override {
        Spy::events.push_back(node().name + " meets " + other.node().name);
    }
};

TEST(Triggers, AnOverlapStartingCallsBothNodesOnceInTheFramesContactStep) {
    TestHost host;
    host.registry.Register<Watcher>();
    host.registry.Register<Spy>();
    host.AddScreen("S", R"({"nodes": [
      {"name": "Bin", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [100, 100, 1], "isTrigger": true},
                                                       {"type": "Watcher"}]},
      {"name": "Item", "position": [300, 0, 7], "components": [{"type": "BoxCollider", "size": [50, 50, 1]}, {"type": "Watcher"}]},
      {"name": "Wall", "position": [300, 0, 0], "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]}]})");
    host.Open("S");
    Spy::events.clear();
    Node* item = host.At("Item");
    host.Step();
    EXPECT_TRUE(Spy::events.empty()) << "two bodies that are no triggers overlap without a call";

    // Moved into the bin's plane box (its depth does not matter): heard in the next frame, once.
    item->localPosition = {60, 0, 7};
    host.Step(3);
    EXPECT_EQ(Spy::events, (std::vector<std::string>{"Bin meets Item", "Item meets Bin"}));
    // Out and back in again: a new meeting.
    item->localPosition = {100, 0, 0};  // edges touching only
    host.Step();
    item->localPosition = {0, 60, 0};
    host.Step();
    EXPECT_EQ(Spy::events.size(), 4u);
    // A trigger switched off and on meets what it overlaps anew.
    host.Get<BoxCollider>("Bin")->SetEnabled(false);
    host.Step();
    host.Get<BoxCollider>("Bin")->SetEnabled(true);
    host.Step();
    EXPECT_EQ(Spy::events.size(), 6u);
}

TEST(Triggers, AContactIsHeardBeforeTheFramesUpdates) {
    TestHost host;
    host.registry.Register<Watcher>();
    host.registry.Register<Spy>();
    host.AddScreen("S", R"({"nodes": [
      {"name": "Bin", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Watcher"},
                                     {"type": "Spy", "label": "bin"}]},
      {"name": "Item", "position": [5, 0, 0], "components": [{"type": "BoxCollider"}]}]})");
    host.Open("S");
    host.Step();
    Spy::events.clear();
    host.At("Item")->localPosition = {0.5f, 0, 0};
    host.Step();
    ASSERT_GE(Spy::events.size(), 2u);
    EXPECT_EQ(Spy::events[0], "Bin meets Item");
    EXPECT_EQ(Spy::events[1], "bin:Update");
}

// ---- the one-finger drag --------------------------------------------------------------------------------

TEST(OneFingerDragging, TheNodeHeldFollowsThePointerWithItsGrabOffsetUntilReleaseOrASecondFinger) {
    TestHost host;
    host.ResizeScreen(1000, 2000);
    host.AddScreen("S", R"({"nodes": [
      {"name": "Eye", "position": [500, 1000, -10],
       "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 1000}]},
      {"name": "Card", "position": [300, 300, 2], "components": [
         {"type": "BoxCollider", "size": [100, 100, 1]}, {"type": "OneFingerDrag", "camera": "Eye"}]}]})");
    host.Open("S");
    Node* card = host.At("Card");
    auto& in = host.input.state;
    auto frame = [&](Vec2 at, bool held) {
        in.pointer = at;
        in.pointerHeld = held;
        host.Step();
    };
    frame({900, 900}, true);  // down elsewhere: no drag even when moved over the card
    frame({300, 300}, true);
    frame({400, 400}, true);
    EXPECT_EQ(card->position(), (Vec3{300, 300, 2}));
    frame({0, 0}, false);
    frame({320, 310}, true);  // grabbed 20 right and 10 above its centre
    frame({520, 710}, true);
    EXPECT_EQ(card->position(), (Vec3{500, 700, 2}));
    host.input.SetTouches({{0, {520, 710}, {}}, {1, {900, 100}, {}}});
    frame({600, 800}, true);
    EXPECT_EQ(card->position(), (Vec3{500, 700, 2})) << "a second finger ends the drag";
    host.input.SetTouches({});
    frame({700, 900}, true);
    EXPECT_EQ(card->position(), (Vec3{500, 700, 2})) << "a drag only begins on a pointer press";
}

// The photo screen's arrangement: an interface camera sized for a 1080 x 2400 window, a canvas it draws, and
// a sticker on the canvas's board that is drawn by its picture's rectangle and dragged through the camera.
constexpr const char* kStickerBoard = R"({"nodes": [
  {"name": "UICamera", "position": [540, 1200, -100],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 1200}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "camera": "UICamera"}], "children": [
    {"name": "Board", "children": [
      {"name": "Sticker", "position": [540, 1200, 0], "scale": [0.6, 0.6, 0.6], "components": [
         {"type": "BoxCollider", "size": [200, 200, 1]}, {"type": "OneFingerDrag", "camera": "UICamera"}],
       "children": [{"name": "Picture", "components": [
         {"type": "RectTransform", "size": [200, 200]}, {"type": "SpriteImage"}]}]}]}]}]})";

Vec2 Centre(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(OneFingerDragging, AStickerOnTheCanvasFollowsTheFingerExactlyAtEveryWindowSize) {
    struct Case {
        int width, height;
        Vec2 move;  // window pixels
    };
    const Case cases[] = {{1080, 1920, {150, -300}},
                          {540, 960, {-75, 120}},
                          {1080, 2400, {200, 400}},
                          {720, 1600, {-40, -90}},
                          {1200, 2000, {300, 100}}};
    TestHost host;
    host.AddScreen("S", kStickerBoard);
    host.ResizeScreen(cases[0].width, cases[0].height);
    host.Open("S");
    host.Step();
    Node* picture = host.At("Canvas/Board/Sticker/Picture");
    auto& in = host.input.state;
    // One host throughout: every case after the first is the same window resized.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        host.ResizeScreen(c.width, c.height);
        in.pointerHeld = false;
        host.Step();
        const Vec2 before = Centre(*WorldRect(*picture, c.width, c.height));
        // Grabbed off its centre: the offset is kept.
        const Vec2 grab = before + Vec2{10, -6};
        Ray ray = ScreenPointToRay(*host.Get<Camera>("UICamera"), grab, c.width, c.height);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(*host.scene, ray, hit))
            << "the camera's ray meets the sticker where it is drawn";
        EXPECT_EQ(hit.node, picture->parent());
        in.pointer = grab;
        in.pointerHeld = true;
        host.Step();
        ASSERT_TRUE(host.Get<OneFingerDrag>("Canvas/Board/Sticker")->dragging());
        for (float t : {0.5f, 1.f}) {
            in.pointer = grab + c.move * t;
            host.Step();
        }
        const Vec2 after = Centre(*WorldRect(*picture, c.width, c.height));
        EXPECT_NEAR(after.x - before.x, c.move.x, 0.01f);
        EXPECT_NEAR(after.y - before.y, c.move.y, 0.01f);
    }
}

}  // namespace
}  // namespace kivo::testing
