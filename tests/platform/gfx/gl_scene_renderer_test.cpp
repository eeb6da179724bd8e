// The renderer behind the drawing seam, headless: a screen's cameras, meshes and interface drawn where the
// host places them, read back through the real capture.
#include "platform/gfx/gl_scene_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gl_test_frame.h"
#include "host/mesh.h"
#include "host/texture.h"
#include "host/ui/raw_image.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// A 1080 x 1920 interface on a 216 x 384 screen: one canvas unit is a fifth of a pixel.
constexpr const char* kScreen = R"({"nodes": [
  {"name": "MainCamera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "backgroundColor": [0, 0, 1, 1]}]},
  {"name": "Model", "components": [{"type": "MeshHolder", "mesh": "Square"},
     {"type": "MeshRenderer", "material": "Red"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Live", "rotation": [0, 0, 90], "components": [{"type": "RectTransform", "size": [400, 400],
       "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [0, 0]},
       {"type": "RawImage"}]},
    {"name": "Button", "components": [{"type": "RectTransform", "size": [200, 200],
       "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100]},
       {"type": "SpriteImage", "color": [0, 1, 0, 1]}]},
    {"name": "Title", "components": [{"type": "RectTransform", "size": [1000, 300],
       "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 600]},
       {"type": "Label", "text": "Koleksi", "fontSize": 150, "color": [1, 1, 1, 1]}]}]}]})";

// A toggle's box and a slider's track, 100 x 100 and 500 x 50 units (20 x 20 and 100 x 10 pixels).
constexpr const char* kControls = R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Music", "components": [{"type": "RectTransform", "size": [100, 100], "anchorMin": [0, 0],
       "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100]},
       {"type": "SpriteImage", "color": [0, 0.5, 0, 1]}, {"type": "Toggle", "isOn": true}]},
    {"name": "Volume", "components": [{"type": "RectTransform", "size": [500, 50], "anchorMin": [0, 0],
       "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 500]},
       {"type": "SpriteImage", "color": [0, 0, 1, 1]}, {"type": "Slider", "value": 0.25}]}]}]})";

class SceneDrawing : public GlTestFrame {
  protected:
    void SetUp() override {
        SharedHeadlessGl();
        auto made = GlSceneRenderer::Create(216, 384);
        ASSERT_TRUE(made) << made.message();
        renderer = std::move(*made);
        host.ResizeScreen(216, 384);
        host.assets.Add(std::make_shared<Mesh>(
            "Square", std::vector<Vec3>{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}));
        host.assets.Find<Mesh>("Square")->triangles = {0, 1, 2, 0, 2, 3};
        host.assets.Add(std::make_shared<Material>("Red", Color{1, 0, 0, 1}));
        host.AddScreen("S", kScreen);
        host.AddScreen("C", kControls);
        host.Open("S");
        host.services.renderer = renderer.get();
    }
    void TearDown() override { host.services.renderer = nullptr; }
    Image Drawn() {
        auto image = renderer->capture().Capture({0, 0, 216, 384});
        EXPECT_TRUE(image) << image.message();
        return image ? *image : Image();
    }

    std::unique_ptr<GlSceneRenderer> renderer;
    TestHost host;
};

TEST_F(SceneDrawing, CameraMeshAndInterfaceLandWhereTheHostPlacesThem) {
    host.Step();
    const Image image = Drawn();
    // The square in front of the camera, red under the model light.
    const Color model = At(image, 108, 192);
    EXPECT_GT(model.r, 0.6f);
    EXPECT_LT(model.g + model.b, 0.02f);
    ExpectColor(At(image, 5, 380), {0, 0, 1, 1});  // the camera's background
    // The button: 200 units at (100, 100) from the lower-left corner are 40 pixels at (20, 20).
    ExpectColor(At(image, 20, 20), {0, 1, 0, 1});
    ExpectColor(At(image, 59, 59), {0, 1, 0, 1});
    ExpectColor(At(image, 19, 30), {0, 0, 1, 1});
    ExpectColor(At(image, 60, 30), {0, 0, 1, 1});
    // The title's glyphs: white pixels only inside its rectangle, 200 x 60 pixels at (8, 120).
    int inside = 0, outside = 0;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 216; ++x) {
            const Color c = At(image, x, y);
            if (!(c.r > 0.6f && c.g > 0.6f && c.b > 0.6f)) continue;
            (x >= 8 && x < 208 && y >= 120 && y < 180 ? inside : outside)++;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// Drawn at a lower scale, the meshes are drawn into a smaller frame and laid over the full-size one: the
// model stays where it was, only its outline changes, while the title's pixels, glyph edges and all, and the
// button's are exactly the full-size frame's. The scale never goes below its floor.
TEST_F(SceneDrawing, AtALowerScaleTextStaysSharpWhileTheRestIsScaled) {
    host.Step();
    const Image full = Drawn();
    renderer->SetSceneScale(0.1f);
    EXPECT_EQ(renderer->sceneScale(), GlSceneRenderer::kMinSceneScale);
    host.Step();
    const Image scaled = Drawn();
    renderer->SetSceneScale(1);

    // The model's box in the full-size frame, and two pixels round it.
    int left = 216, right = -1, bottom = 384, top = -1;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 216; ++x)
            if (const Color c = At(full, x, y); c.r > 0.3f && c.b < 0.5f && c.g < 0.1f) {
                left = std::min(left, x - 2), right = std::max(right, x + 2);
                bottom = std::min(bottom, y - 2), top = std::max(top, y + 2);
            }
    ASSERT_GE(right, left) << "no model drawn";
    auto same = [](Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    int changedAtModel = 0, changedInTitle = 0, changedInButton = 0, glyphs = 0;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 216; ++x) {
            const Color a = At(full, x, y), b = At(scaled, x, y);
            if (x >= left && x <= right && y >= bottom && y <= top) {
                changedAtModel += !same(a, b);
            } else if (x >= 8 && x < 208 && y >= 120 && y < 180) {
                changedInTitle += !same(a, b);
                glyphs += a.r > 0.9f && a.g > 0.9f && a.b > 0.9f;
            } else if (x >= 20 && x < 60 && y >= 20 && y < 60) {
                changedInButton += !same(a, b);
            }
        }
    EXPECT_GT(changedAtModel, 0) << "the model is drawn at full size";
    EXPECT_EQ(changedInTitle, 0) << "the title is not drawn at full size";
    EXPECT_GT(glyphs, 50) << "the title is not where it was";
    EXPECT_EQ(changedInButton, 0) << "the button is not drawn at full size";
    const Color model = At(scaled, 108, 192);
    EXPECT_GT(model.r, 0.6f);
    EXPECT_LT(model.g + model.b, 0.02f);
    ExpectColor(At(scaled, 40, 40), {0, 1, 0, 1});  // the button's middle
    ExpectColor(At(scaled, 5, 380), {0, 0, 1, 1});  // the camera's background
}

TEST_F(SceneDrawing, TogglesShowTheirCheckAndSlidersTheirValue) {
    host.Open("C");
    host.Step();
    Image image = Drawn();
    ExpectColor(At(image, 30, 30), {1, 1, 1, 1});     // the check in the middle of the box
    ExpectColor(At(image, 21, 21), {0, 0.5f, 0, 1});  // the box's edge
    // The track from x 20 to 120 at y 100-110: filled (darker) up to a quarter, the handle there.
    const Color filled = At(image, 30, 105), open = At(image, 100, 105);
    EXPECT_NEAR(open.b, 1, 0.02f);
    EXPECT_LT(filled.b, 0.6f);
    EXPECT_GT(filled.b, 0.4f);
    EXPECT_LT(At(image, 45, 105).b, 0.35f) << "the handle at a quarter";

    host.Get<Toggle>("Canvas/Music")->SetIsOn(false);
    host.Get<Slider>("Canvas/Volume")->SetValue(1);
    host.Step();
    image = Drawn();
    ExpectColor(At(image, 30, 30), {0, 0.5f, 0, 1});
    EXPECT_LT(At(image, 100, 105).b, 0.6f);
}

TEST_F(SceneDrawing, ControlsWithPartsOfTheirOwnGetNoMarks) {
    // The same controls, each naming a part (one that draws nothing): the parts draw them, not the marks.
    std::string screen = kControls;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{
              R"("isOn": true})",
              R"("isOn": true, "graphic": "Canvas/Music/On"}], "children": [{"name": "On"})"},
          {R"("value": 0.25})",
           R"("value": 0.25, "handleRect": "Canvas/Volume/Handle"}], "children": [{"name": "Handle"})"}})
        screen.replace(screen.find(from), from.size(), to);
    host.AddScreen("P", screen);
    host.Open("P");
    host.Step();
    const Image image = Drawn();
    ExpectColor(At(image, 30, 30), {0, 0.5f, 0, 1});
    ExpectColor(At(image, 30, 105), {0, 0, 1, 1});
    ExpectColor(At(image, 45, 105), {0, 0, 1, 1});
}

TEST_F(SceneDrawing, AModelShowsItsVertexColoursTimesItsMaterial) {
    host.assets.Find<Mesh>("Square")->colors.assign(4, Color{1, 1, 0, 1});  // yellow times the red material
    host.Step();
    const Color model = At(Drawn(), 108, 192);
    EXPECT_GT(model.r, 0.6f);
    EXPECT_LT(model.g + model.b, 0.02f);
    host.assets.Find<Mesh>("Square")->colors.assign(4, Color{0, 1, 0, 1});
    host.assets.Find<Mesh>("Square")->MarkChanged();
    host.Step();
    EXPECT_LT(At(Drawn(), 108, 192).r, 0.02f) << "green times red leaves nothing";
}

TEST_F(SceneDrawing, AStaticMeshIsSentOnceAndAgainOnlyWhenItChanges) {
    const std::uint64_t before = renderer->painter().meshUploads();
    for (int i = 0; i < 5; ++i) host.Step();
    EXPECT_EQ(renderer->painter().meshUploads(), before + 1) << "five frames of one unchanged mesh";
    host.assets.Find<Mesh>("Square")->MarkChanged();
    host.Step();
    host.Step();
    EXPECT_EQ(renderer->painter().meshUploads(), before + 2);
}

TEST_F(SceneDrawing, APictureTurnsWithItsNodeAndIsUploadedOnlyWhenItChanges) {
    // Left half red, right half green, as the camera delivers it; the node turns it a quarter.
    auto live = std::make_shared<ImageTexture>(2, 2);
    auto paint = [&](Color left, Color right) {
        Image& p = live->EditPixels();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const Color c = x == 0 ? left : right;
                p.At(x, y)[0] = std::uint8_t(c.r * 255);
                p.At(x, y)[1] = std::uint8_t(c.g * 255);
                p.At(x, y)[2] = std::uint8_t(c.b * 255);
            }
    };
    paint({1, 0, 0, 1}, {0, 1, 0, 1});
    host.Get<RawImage>("Canvas/Live")->texture = live;
    host.Step();
    const std::uint64_t uploads = renderer->painter().textures().uploads();
    Image image = Drawn();
    // The 80-pixel square in the upper-right corner, turned a quarter counter-clockwise: red below.
    ExpectColor(At(image, 176, 310), {1, 0, 0, 1});
    ExpectColor(At(image, 176, 378), {0, 1, 0, 1});

    host.Step();
    host.Step();
    EXPECT_EQ(renderer->painter().textures().uploads(), uploads) << "an unchanged picture is not sent again";
    paint({0, 0, 1, 1}, {1, 1, 1, 1});
    host.Step();
    EXPECT_EQ(renderer->painter().textures().uploads(), uploads + 1);
    ExpectColor(At(Drawn(), 176, 310), {0, 0, 1, 1});
}

}  // namespace
}  // namespace kivo::testing
