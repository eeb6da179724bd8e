// The shipped card scanner drawn by the real renderer from a known tracking state: the camera picture fills
// the screen behind the scene, and the revealed character stands on its print where the picture shows the
// print, at phone screen sizes, for a picture shown as delivered and one turned and mirrored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gl_test_frame.h"
#include "host/ui/canvas.h"
#include "platform/gfx/gl_scene_renderer.h"
#include "support/camera_640.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

constexpr const char* kMarker = "Kartu_Zephra_1";
constexpr float kCardWidth = 0.063f, kCardHeight = 0.088f;
// The character stands 0.8 times its print's width tall.
constexpr float kModelHeight = 0.8f * kCardWidth;

// Each pixel's colour tells where it is in the picture: red across, green down.
std::shared_ptr<ImageTexture> CoordinatePicture(int width, int height) {
    auto picture = std::make_shared<ImageTexture>(width, height);
    Image& p = picture->EditPixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            p.At(x, y)[0] = std::uint8_t(std::lround(x * 255.0 / (width - 1)));
            p.At(x, y)[1] = std::uint8_t(std::lround(y * 255.0 / (height - 1)));
            p.At(x, y)[2] = 64;
        }
    return picture;
}

struct View {
    int screenWidth, screenHeight;
    int rotation;
    bool mirrored;
};

// Where a camera-frame point is in the picture as delivered (pixels from its top-left corner).
Vec2 InPicture(const CameraIntrinsics& k, Vec3 p) {
    return {k.fx * p.x / p.z + k.cx, k.cy - k.fy * p.y / p.z};
}

// Where the screen (pixels from its top-left corner) shows a picture pixel: mirrored, turned clockwise,
// then scaled to cover the screen and centred on it.
Vec2 OnScreen(const CameraIntrinsics& k, const View& view, Vec2 pixel) {
    float u = pixel.x, v = pixel.y, w = float(k.width), h = float(k.height);
    if (view.mirrored) u = w - u;
    for (int i = 0; i < view.rotation / 90; ++i) {
        const float turnedU = h - v, turnedV = u;
        u = turnedU;
        v = turnedV;
        std::swap(w, h);
    }
    const float scale = std::max(view.screenWidth / w, view.screenHeight / h);
    return {u * scale + (view.screenWidth - w * scale) / 2, v * scale + (view.screenHeight - h * scale) / 2};
}

// Whether a pixel shown is the picture's own darkened evenly, as the figure's contact shadow darkens the
// card: every channel near the same share of what it was.
bool Shaded(const std::uint8_t* shown, const std::uint8_t* bare) {
    const float k = float(shown[0] + shown[1] + shown[2]) / float(std::max(1, bare[0] + bare[1] + bare[2]));
    if (k >= 1) return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(shown[c] - k * bare[c]) > 20) return false;  // the shade is a little blue
    return true;
}

class ScanScreenDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        SharedHeadlessGl();
        host.AddShippedScreens();
        host.tracker.cameraImage = CoordinatePicture(640, 480);
        host.tracker.intrinsics = Camera640();
    }

    Image Frame(const View& view) {
        host.Step();
        auto image = renderer->capture().Capture({0, 0, view.screenWidth, view.screenHeight});
        EXPECT_TRUE(image) << image.message();
        return image ? *image : Image();
    }

    TestHost host;
    std::unique_ptr<GlSceneRenderer> renderer;
};

TEST_F(ScanScreenDrawing, TheCharacterStandsOnItsPrintInTheCameraPicture) {
    // The card lies on a table 28 cm away, seen from 50 degrees above the table and turned 25 degrees.
    const Quat rotation = Quat::Euler(-50, 0, 0) * Quat::Euler(0, 25, 0);
    const Vec3 position{0.01f, -0.01f, 0.28f};
    const Mat4 pose = Mat4::TRS(position, rotation, {1, 1, 1});
    const CameraIntrinsics k = Camera640();

    for (const View& view : {View{1080, 1920, 0, false}, View{540, 960, 0, false}, View{1080, 2400, 0, false},
                             View{540, 960, 90, true}, View{1080, 2400, 270, false}}) {
        SCOPED_TRACE(::testing::Message() << view.screenWidth << "x" << view.screenHeight << " turned "
                                          << view.rotation << (view.mirrored ? " mirrored" : ""));
        auto made = GlSceneRenderer::Create(view.screenWidth, view.screenHeight);
        ASSERT_TRUE(made) << made.message();
        renderer = std::move(*made);
        host.ResizeScreen(view.screenWidth, view.screenHeight);
        host.services.renderer = renderer.get();
        host.tracker.pictureRotation = view.rotation;
        host.tracker.pictureMirrored = view.mirrored;
        host.tracker.SeeNothing();
        host.Open("KivoScanMarker");
        // Only the scene: the interface would hide parts of it.
        host.Get<Canvas>("Canvas")->SetEnabled(false);
        host.Step();

        host.tracker.See({Trackable{kMarker, kMarker, pose}});
        const Image shown = Frame(view);
        host.tracker.SeeNothing();
        const Image bare = Frame(view);
        host.services.renderer = nullptr;

        auto screenOf = [&](Vec3 markerPoint) {
            return OnScreen(k, view, InPicture(k, pose.MultiplyPoint(markerPoint)));
        };
        const auto inside = [&](Vec2 p) {
            return p.x >= 0 && p.y >= 0 && p.x < view.screenWidth && p.y < view.screenHeight;
        };

        // Behind the scene the screen shows the picture where it should: the card's corners and centre
        // read back as the picture pixels they are.
        int checked = 0;
        for (Vec3 corner :
             {Vec3{-kCardWidth / 2, 0, -kCardHeight / 2}, Vec3{kCardWidth / 2, 0, -kCardHeight / 2},
              Vec3{kCardWidth / 2, 0, kCardHeight / 2}, Vec3{-kCardWidth / 2, 0, kCardHeight / 2}, Vec3{}}) {
            const Vec2 pixel = InPicture(k, pose.MultiplyPoint(corner)), at = screenOf(corner);
            if (!inside(at)) continue;
            const std::uint8_t* c = bare.At(int(at.x), int(at.y));
            EXPECT_NEAR(c[0] * 639.0 / 255, pixel.x, 4) << "picture column at " << at.x << ", " << at.y;
            EXPECT_NEAR(c[1] * 479.0 / 255, pixel.y, 4) << "picture row at " << at.x << ", " << at.y;
            ++checked;
        }
        EXPECT_GE(checked, 3);

        // The character: the pixels that change when it is shown. Measured along the card's up axis as the
        // screen shows it (0 at the card's centre, 1 at its height above it) and across it.
        const Vec2 foot = screenOf({}), head = screenOf({0, kModelHeight, 0});
        const Vec2 axis{head.x - foot.x, head.y - foot.y};
        const float axisLength2 = axis.x * axis.x + axis.y * axis.y;
        const float across =
            std::hypot(screenOf({0.03f, 0, 0}).x - foot.x, screenOf({0.03f, 0, 0}).y - foot.y);
        float lowest = 1e9f, highest = -1e9f, sideways = 0;
        int count = 0;
        for (int y = 0; y < view.screenHeight; ++y)
            for (int x = 0; x < view.screenWidth; ++x) {
                const std::uint8_t *a = shown.At(x, y), *b = bare.At(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 12) continue;
                if (Shaded(a, b)) continue;  // the contact shadow on the card, not the character
                const float dx = x + 0.5f - foot.x, dy = y + 0.5f - foot.y;
                const float along = (dx * axis.x + dy * axis.y) / axisLength2;
                lowest = std::min(lowest, along);
                highest = std::max(highest, along);
                sideways += (dx * axis.y - dy * axis.x) / std::sqrt(axisLength2);
                ++count;
            }
        ASSERT_GT(count, 200) << "the character is drawn";
        // Feet on the card, head at its height above it: neither upside down, nor much smaller or larger.
        EXPECT_GT(lowest, -0.35f);
        EXPECT_LT(lowest, 0.1f);
        EXPECT_GT(highest, 0.8f);
        EXPECT_LT(highest, 1.2f);
        EXPECT_LT(std::abs(sideways / count), across / 6) << "centred on the card";
    }
}

}  // namespace
}  // namespace kivo::testing
