// What the renderer is given: pictures with revisions, sprites cut from their sheets, and the frame's draw
// list with cameras by depth keeping their layers apart.
#include "host/draw_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/camera.h"
#include "host/mesh.h"
#include "host/services/scene_renderer.h"
#include "host/sprite_sheet.h"
#include "host/texture.h"
#include "host/ui/label.h"
#include "host/ui/raw_image.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// A revision stays put while the pixels are read and changes when they may have been rewritten.
// The checks ask for a different value, not for the next one.
TEST(Pictures, TheRevisionChangesWithEveryRewriteOfALivePicture) {
    ImageTexture live(4, 2, Color{1, 0, 0, 1});
    const auto first = live.revision();
    EXPECT_EQ(live.pixels().data[0], 255);
    EXPECT_EQ(live.revision(), first) << "reading changes nothing";
    live.EditPixels().At(0, 0)[1] = 200;
    const auto second = live.revision();
    EXPECT_NE(second, first);
    // The result is dropped and no byte is written, yet the revision must change: the change is
    // tied to the call, which can't know what its caller will write. Code that just reads should
    // use pixels().
    live.EditPixels();
    EXPECT_NE(live.revision(), second) << "every rewrite, not only the first";
    live.Replace(Image(8, 8));
    EXPECT_EQ(live.width(), 8);
    // Both temporaries live until the end of the statement, so a counter kept per picture and
    // starting from the same number would fail here.
    EXPECT_NE(ImageTexture(1, 1).revision(), ImageTexture(1, 1).revision()) << "no two pictures share one";
}

TEST(Pictures, ASharedPictureIsShownWithoutACopyAndCopiedOnItsFirstRewrite) {
    auto photo = std::make_shared<Image>(2, 2);
    // After this line photo and shown own the same 2 x 2 image, so a write through shown would
    // reach the owner if no copy were made first.
    ImageTexture shown{std::shared_ptr<const Image>(photo)};
    EXPECT_EQ(shown.pixels().data, photo->pixels.data());
    shown.EditPixels().At(1, 1)[0] = 9;
    EXPECT_EQ(photo->At(1, 1)[0], 0) << "the owner's picture is left as it was";
    EXPECT_EQ(shown.image().At(1, 1)[0], 9);

    // Channels run from 0 to 1 and are stored as bytes: alpha 0.5 gives 127.5, which has to round
    // up to 128, not be cut to 127.
    const RgbaTexture sticker(1, 1, Color{0, 0, 1, 0.5f});
    const PixelView v = sticker.pixels();
    EXPECT_EQ(v.format, PixelFormat::Rgba8);
    EXPECT_EQ(std::vector<int>(v.data, v.data + 4), (std::vector<int>{0, 0, 255, 128}));
}

TEST(SpriteSheets, ASheetWhoseSpriteLeavesTheAtlasOrRepeatsANameIsRefused) {
    auto atlas = std::make_shared<RgbaTexture>(64, 32);
    // An entry reads name, width, height, x, y. Stop ends at 32 + 32 = 64, exactly the atlas
    // width, so touching the edge is allowed; the entry refused below ends at 40 + 32 = 72.
    ASSERT_TRUE(SpriteSheet::Create("Ui", atlas, {{"Play", 32, 32, 0, 0}, {"Stop", 32, 32, 32, 0}}));
    auto outside = SpriteSheet::Create("Ui", atlas, {{"Play", 32, 32, 40, 0}});
    ASSERT_FALSE(outside);
    EXPECT_EQ(
        outside.message(),
        "sprite sheet 'Ui': sprite 'Play': the rectangle (40, 0, 32 x 32) is not inside the 64 x 32 atlas");
    // Both rectangles lie inside the atlas without overlapping, which leaves the repeated name as
    // the reason to refuse.
    EXPECT_FALSE(SpriteSheet::Create("Ui", atlas, {{"Play", 8, 8}, {"Play", 8, 8, 8, 0}}));
}

// Two cameras keep their layers apart: the main camera draws the world (layer 0), the interface camera
// the canvas that names it (layer 5). A second canvas is drawn over everything.
constexpr const char* kTwoCameras = R"({"nodes": [
  {"name": "UICamera", "layer": 5, "components": [{"type": "Camera", "depth": 1, "cullingMask": 32,
     "clearFlags": "Depth"}]},
  {"name": "MainCamera", "components": [{"type": "Camera", "depth": -1, "cullingMask": 1}]},
  {"name": "Model", "components": [{"type": "MeshHolder", "mesh": "Quad"}, {"type": "MeshRenderer"}]},
  {"name": "Badge", "layer": 5, "components": [{"type": "MeshHolder", "mesh": "Quad"}, {"type": "MeshRenderer"}]},
  {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas", "camera": "UICamera"}], "children": [
    {"name": "Icon", "layer": 5, "components": [{"type": "RectTransform", "size": [64, 32]},
       {"type": "SpriteImage", "sheet": "Ui", "sprite": "Stop", "material": "Dim", "color": [1, 1, 1, 0.5]}]},
    {"name": "Stray", "components": [{"type": "RectTransform"}, {"type": "SpriteImage"}]},
    {"name": "Title", "layer": 5, "components": [{"type": "RectTransform"}, {"type": "Label", "text": "Foto"}]}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Live", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]}]}]})";

// Keeps a copy of each draw list it is handed, so a test can look at a frame after the step that
// made it. The copies still refer to the scene's nodes and pictures, so read them while the host
// is alive.
class RecordingRenderer : public SceneRenderer {
  public:
    void Draw(const DrawList& frame) override { frames.push_back(frame); }
    std::vector<DrawList> frames;
};

std::vector<std::string> Names(const std::vector<WidgetDraw>& widgets) {
    std::vector<std::string> out;
    for (const WidgetDraw& w : widgets) out.push_back(w.node->name);
    return out;
}

TEST(DrawLists, CamerasDrawByDepthOnlyTheirLayersAndTheOverlayComesLast) {
    TestHost host;
    host.ResizeScreen(1080, 1920);
    auto atlas = std::make_shared<RgbaTexture>(64, 32);
    host.assets.Add(*SpriteSheet::Create("Ui", atlas, {{"Play", 32, 32, 0, 0}, {"Stop", 32, 32, 32, 0}}));
    host.assets.Add(std::make_shared<Mesh>("Quad", std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    host.assets.Add(std::make_shared<Material>("Dim", Color{0.5f, 0.5f, 0.5f, 1}));
    host.AddScreen("S", kTwoCameras);
    host.Open("S");
    auto live = std::make_shared<ImageTexture>(4, 4);
    host.Get<RawImage>("Hud/Live")->texture = live;
    RecordingRenderer renderer;
    // The services keep a plain pointer to this local. It is cleared ahead of the ASSERT lines,
    // which can return early, because renderer is destroyed before host and the pointer would
    // dangle.
    host.services.renderer = &renderer;
    host.Step();
    host.services.renderer = nullptr;

    ASSERT_EQ(renderer.frames.size(), 1u);
    const DrawList& frame = renderer.frames[0];
    ASSERT_EQ(frame.cameras.size(), 2u);
    // UICamera comes first in the layout, but passes go by rising depth, so MainCamera at -1
    // precedes UICamera at 1. Mask 1 is the bit of layer 0, and mask 32 is 1 << 5, the bit of
    // layer 5.
    const CameraPass &main = frame.cameras[0], &ui = frame.cameras[1];
    EXPECT_EQ(main.camera->node().name, "MainCamera");
    ASSERT_EQ(main.meshes.size(), 1u);
    EXPECT_EQ(main.meshes[0].node->name, "Model");
    EXPECT_TRUE(main.interface.empty());
    ASSERT_EQ(ui.meshes.size(), 1u);
    EXPECT_EQ(ui.meshes[0].node->name, "Badge");
    EXPECT_EQ(Names(ui.interface), (std::vector<std::string>{"Icon", "Title"})) << "Stray is on layer 0";
    EXPECT_EQ(ui.camera->clearFlags, CameraClear::Depth);

    const WidgetDraw& icon = ui.interface[0];
    EXPECT_EQ(icon.picture, atlas.get());
    EXPECT_EQ(icon.source, (Rect{32, 0, 32, 32}));
    // Icon gives no anchors or position and lands in the middle of the window: (1080 - 64) / 2 =
    // 508 and (1920 - 32) / 2 = 944.
    EXPECT_EQ(icon.rect, (Rect{508, 944, 64, 32}));
    EXPECT_EQ(icon.color, (Color{0.5f, 0.5f, 0.5f, 0.5f})) << "the widget's colour times the material's";
    EXPECT_EQ(ui.interface[1].kind, WidgetKind::Text);
    EXPECT_EQ(ui.interface[1].text.text, "Foto");
    // Hud and Live are on layer 0, which MainCamera draws, but their canvas names no camera, so
    // Live goes to the overlay and not into that pass.
    ASSERT_EQ(frame.overlay.size(), 1u);
    EXPECT_EQ(frame.overlay[0].kind, WidgetKind::Picture);
    EXPECT_EQ(frame.overlay[0].picture, live.get());
}

// A toggle's check and a slider's fill and handle are marks right after their picture, in window pixels;
// a control with parts of its own adds none.
TEST(DrawLists, ControlsDescribeTheirMarksAfterTheirPicture) {
    TestHost host;
    host.ResizeScreen(1080, 1920);
    host.AddScreen("S", R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Box", "components": [{"type": "RectTransform", "size": [100, 100], "anchorMin": [0, 0],
         "anchorMax": [0, 0], "pivot": [0, 0]}, {"type": "SpriteImage", "color": [0, 0, 1, 0.5]},
         {"type": "Toggle", "isOn": true}]},
      {"name": "Track", "components": [{"type": "RectTransform", "size": [400, 50], "anchorMin": [0, 0],
         "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [0, 200]},
         {"type": "SpriteImage", "color": [1, 1, 1, 1]}, {"type": "Slider", "value": 0.25}]},
      {"name": "Switch", "components": [{"type": "RectTransform", "size": [100, 100]}, {"type": "SpriteImage"},
         {"type": "Toggle", "graphic": "Canvas/Switch/On"}], "children": [{"name": "On"}]}]}]})");
    host.Open("S");
    const std::vector<WidgetDraw> widgets = BuildDrawList(*host.scene, 1080, 1920).overlay;
    // A name appears once for the picture and once more per mark: Box has a check, Track a fill
    // and a handle. Switch names its own graphic and so has one entry.
    EXPECT_EQ(Names(widgets), (std::vector<std::string>{"Box", "Box", "Track", "Track", "Track", "Switch"}));
    struct Mark {
        std::size_t at;
        Rect rect;
        Color color;
    };
    // Check: 22 in from each side of the 100 box leaves 56, white at the box's alpha. Fill: 0.25
    // of 400 is 100 wide, at the track's height. Handle: 80 square about the fill's end (100,
    // 225), so it starts at (60, 185) and sticks out past the 50 high track.
    const Mark marks[] = {{1, {22, 22, 56, 56}, {1, 1, 1, 0.5f}},
                          {3, {0, 200, 100, 50}, {0.55f, 0.55f, 0.55f, 1}},
                          {4, {60, 185, 80, 80}, {0.3f, 0.3f, 0.3f, 1}}};
    for (const Mark& m : marks) {
        ASSERT_LT(m.at, widgets.size());
        const WidgetDraw& w = widgets[m.at];
        EXPECT_EQ(w.kind, WidgetKind::Mark) << m.at;
        EXPECT_NEAR(w.rect.x, m.rect.x, 1e-3) << m.at;
        EXPECT_NEAR(w.rect.y, m.rect.y, 1e-3) << m.at;
        EXPECT_NEAR(w.rect.width, m.rect.width, 1e-3) << m.at;
        EXPECT_NEAR(w.rect.height, m.rect.height, 1e-3) << m.at;
        EXPECT_EQ(w.color, m.color) << m.at;
    }
}

}  // namespace
}  // namespace kivo::testing
