// The drawing primitives, drawn headless through EGL and read back with the real capture.
#include <gtest/gtest.h>

#include <random>

#include "gl_test_frame.h"

namespace kivo {
namespace {

using testing::ExpectColor;
using testing::GlTestFrame;

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1},
    kBlack{0, 0, 0, 1};

// A picture's bytes with the identity the texture cache knows it by.
struct OwnedPicture {
    std::shared_ptr<std::vector<std::uint8_t>> bytes;
    // The shared vector's address serves as the owner, and it stays the same when the bytes are
    // edited in place or the struct is copied. A changed picture is therefore told apart only by a
    // new revision.
    TexturePixels Pixels(int w, int h, PixelLayout layout, std::uint64_t revision = 0) const {
        return {bytes.get(), revision, w, h, layout, bytes->data()};
    }
};

OwnedPicture MakePicture(std::vector<std::uint8_t> bytes) {
    return {std::make_shared<std::vector<std::uint8_t>>(std::move(bytes))};
}

class PainterTest : public GlTestFrame {};

// Where a 20 x 10 sprite lands when its pivot sits at (30, 20).
struct PivotCase {
    Vec2 pivot;
    int left, bottom;
};

TEST_F(PainterTest, SpriteSitsOnItsPivot) {
    // The pivot is a fraction of the sprite's size: (0.5, 0.5) of 20 x 10 is (10, 5), so the
    // lower-left corner lands at (30 - 10, 20 - 5) = (20, 15).
    for (const PivotCase& c : {PivotCase{{0, 0}, 30, 20}, PivotCase{{0.5f, 0.5f}, 20, 15},
                               PivotCase{{1, 1}, 10, 10}, PivotCase{{0, 1}, 30, 10}}) {
        SCOPED_TRACE(::testing::Message() << "pivot " << c.pivot.x << ", " << c.pivot.y);
        painter->Clear(kBlack);
        const Quad q = PivotQuad({20, 10}, c.pivot, {0, 0, 1, 1}, kRed);
        painter->DrawQuads(Pixels() * Mat4::TRS({30, 20, 0}, {}, {1, 1, 1}), std::span(&q, 1), 0);
        const Image image = Read();
        // The sprite covers offsets 0 to 19 across and 0 to 9 up. The black probes sit one pixel
        // beyond each side, so a shift or a size wrong by a single pixel fails.
        ExpectColor(At(image, c.left, c.bottom), kRed);
        ExpectColor(At(image, c.left + 19, c.bottom + 9), kRed);
        ExpectColor(At(image, c.left - 1, c.bottom), kBlack);
        ExpectColor(At(image, c.left + 20, c.bottom + 9), kBlack);
        ExpectColor(At(image, c.left, c.bottom + 10), kBlack);
        ExpectColor(At(image, c.left, c.bottom - 1), kBlack);
    }
}

TEST_F(PainterTest, TransparentSpriteBlendsOverTheColourAndKeepsItsClearPixels) {
    painter->Clear(kBlue);
    // Left pixel half-transparent white, right pixel fully transparent red.
    const OwnedPicture picture = MakePicture({255, 255, 255, 128, 255, 0, 0, 0});
    const GLuint texture = painter->textures().Get(picture.Pixels(2, 1, PixelLayout::Rgba8));
    // A texture rectangle of zero width samples u = 0.25 across the whole quad. That is the centre
    // of the first of two texels, so filtering cannot mix in the other one.
    const Quad q = RectQuad({0, 0, 32, 48}, {0.25f, 0, 0, 1}, kWhite);  // the left pixel's centre only
    const Quad clear = RectQuad({32, 0, 32, 48}, {0.75f, 0, 0, 1}, kWhite);
    const Quad quads[] = {q, clear};
    painter->DrawQuads(Pixels(), quads, texture);
    const Image image = Read();
    // Alpha 128 / 255 is about 0.502, so white over blue gives roughly half red and half green
    // with blue still full; the tolerance takes up that difference and the rounding.
    ExpectColor(At(image, 10, 10), {0.5f, 0.5f, 1, 1}, 3.f / 255);
    ExpectColor(At(image, 50, 10), kBlue);
}

TEST_F(PainterTest, ViewportLimitsDrawingAndClearing) {
    painter->Clear(kBlack);
    painter->SetViewport({16, 12, 32, 24});
    // OpenGL's viewport alone does not confine glClear, so the black probes at x 15 and 48 and at
    // y 36 check that the painter limits its clears as well.
    painter->Clear(kGreen);
    const Quad q = RectQuad({0, 0, 64, 48}, {0, 0, 1, 1}, kRed);
    // Clip space -1..1 covers the viewport: the left half of it turns red.
    painter->DrawQuads(Orthographic(0, 128, 0, 48, -1, 1), std::span(&q, 1), 0);
    const Image image = Read();
    ExpectColor(At(image, 15, 20), kBlack);
    // The viewport spans x 16 to 47 and y 12 to 35. The quad's 64 of 128 units fill its left half,
    // so red ends at x 31 and green starts at 32.
    ExpectColor(At(image, 16, 12), kRed);
    ExpectColor(At(image, 31, 35), kRed);
    ExpectColor(At(image, 32, 20), kGreen);
    ExpectColor(At(image, 47, 35), kGreen);
    ExpectColor(At(image, 48, 20), kBlack);
    ExpectColor(At(image, 20, 36), kBlack);
}

TEST_F(PainterTest, NearerMeshHidesFartherOneWhateverTheOrder) {
    MeshData square;
    square.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    square.indices = {0, 1, 2, 0, 2, 3};
    const auto owner = std::make_shared<int>(0);
    const Mat4 viewProjection = Perspective(60, 64.f / 48, 0.1f, 100);
    // With the far square drawn first, red would win by draw order alone; drawing the near one
    // first is what proves the depth test.
    for (bool nearFirst : {false, true}) {
        painter->Clear(kBlack);
        const auto draw = [&](float z, Color c) {
            painter->DrawMesh(viewProjection, Mat4::TRS({0, 0, z}, {}, {1, 1, 1}), owner.get(), 0,
                              [&] { return square; }, {0, c});
        };
        if (nearFirst) draw(3, kRed);
        draw(6, kGreen);
        if (!nearFirst) draw(3, kRed);
        const Image image = Read();
        ExpectColor(At(image, 32, 24), kRed);
    }
    // Four draws share one owner and revision 0, so the geometry is sent once; position and colour
    // change per draw without a new upload.
    EXPECT_EQ(painter->meshUploads(), 1u);
}

TEST_F(PainterTest, LitMeshIsDarkerFacingAwayFromTheLight) {
    MeshData square;
    square.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // This winding is the reverse of the depth test's square: (p2 - p0) x (p1 - p0) = (2, 2, 0) x
    // (2, 0, 0) = (0, 0, -4), which gives the -z normal.
    square.indices = {0, 2, 1, 0, 3, 2};
    const auto owner = std::make_shared<int>(0);
    const Mat4 viewProjection = Perspective(60, 64.f / 48, 0.1f, 100);
    const auto brightness = [&](Quat turn) {
        painter->Clear(kBlack);
        painter->DrawMesh(viewProjection, Mat4::TRS({0, 0, 4}, turn, {1, 1, 1}), owner.get(), 0,
                          [&] { return square; }, {0, kWhite, true, false});
        return At(Read(), 32, 24).r;
    };
    // The square's normal is computed from its winding: -z, towards the camera, on the side the light
    // comes from; tipped to face upwards it is brighter, downwards darker.
    const float facing = brightness({});
    // A tilt of 60 degrees turns the normal to about (0, 0.87, -0.5), and -60 to (0, -0.87, -0.5).
    // Both lean equally towards the camera, so only the up or down part can change the brightness.
    EXPECT_GT(brightness(Quat::Euler(60, 0, 0)), brightness(Quat::Euler(-60, 0, 0)));
    EXPECT_GT(facing, 0.5f);
    EXPECT_LT(facing, 1.f);
}

TEST_F(PainterTest, CameraPictureTurnsAndMirrors) {
    // Quarters of the picture, top row first: red, green / blue, white.
    const OwnedPicture picture = MakePicture({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    // Rows here are 6 bytes long. Under OpenGL's default row alignment of 4, the second row would
    // be read from byte 8 instead of 6.
    const GLuint texture = painter->textures().Get(picture.Pixels(2, 2, PixelLayout::Rgb8));
    struct Case {
        int degrees;
        bool mirrored;
        Color upperLeft, upperRight, lowerLeft, lowerRight;
    };
    // Positive degrees turn the picture counter-clockwise: at 90, the green upper-right quarter
    // moves to the upper left and white rises to the upper right. Mirroring swaps left and right.
    for (const Case& c :
         {Case{0, false, kRed, kGreen, kBlue, kWhite}, Case{90, false, kGreen, kWhite, kRed, kBlue},
          Case{180, false, kWhite, kBlue, kGreen, kRed}, Case{-90, false, kBlue, kRed, kWhite, kGreen},
          Case{0, true, kGreen, kRed, kWhite, kBlue}}) {
        SCOPED_TRACE(::testing::Message() << c.degrees << (c.mirrored ? " mirrored" : ""));
        painter->Clear(kBlack);
        // TurnPicture changes the quad in place, so each case builds a fresh one; otherwise the
        // turns would add up.
        Quad q = RectQuad({0, 0, 64, 48}, PictureUv({0, 0, 2, 2}, 2, 2), kWhite);
        TurnPicture(q, c.degrees, c.mirrored);
        painter->DrawQuads(Pixels(), std::span(&q, 1), texture);
        const Image image = Read();
        // The probes stay near the corners, far from the seams where filtering could blend two
        // quarters.
        ExpectColor(At(image, 2, 45), c.upperLeft);
        ExpectColor(At(image, 61, 45), c.upperRight);
        ExpectColor(At(image, 2, 2), c.lowerLeft);
        ExpectColor(At(image, 61, 2), c.lowerRight);
    }
}

TEST_F(PainterTest, CaptureReturnsExactlyWhatWasDrawn) {
    Image drawn(64, 48);
    // The fixed seed repeats the same noise on every run, and noise exposes flips, swapped
    // channels and shifted rows that a plain picture would hide.
    std::mt19937 random(7);
    for (auto& b : drawn.pixels) b = std::uint8_t(random());
    const auto owner = std::make_shared<Image>(drawn);
    painter->Clear(kBlack);
    const GLuint texture =
        painter->textures().Get({owner.get(), 0, 64, 48, PixelLayout::Rgb8, owner->pixels.data()});
    // One texel falls on each pixel, so sampling hits texel centres and the bytes can be compared
    // without a tolerance.
    const Quad q = RectQuad({0, 0, 64, 48}, PictureUv({0, 0, 64, 48}, 64, 48), kWhite);
    painter->DrawQuads(Pixels(), std::span(&q, 1), texture);
    EXPECT_EQ(Read(), drawn);

    // A part of the screen: its top row is the screen row y + height - 1.
    auto part = capture->Capture({10, 5, 20, 8});
    ASSERT_TRUE(part) << part.message();
    // Image rows run downwards while the rectangle's y counts up from the bottom: the part's row 0
    // is screen row 12, which is row 48 - 5 - 8 = 35 of the full picture.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(part->At(x, y)[c], drawn.At(10 + x, 48 - 5 - 8 + y)[c]) << x << ", " << y;
}

TEST_F(PainterTest, CaptureRefusesEmptyAndOutsideRectangles) {
    // The last rectangle starts inside the screen but ends at 65 x 49, one past both edges. Such
    // rectangles are refused, not cut to fit.
    for (const ScreenRect& r : {ScreenRect{0, 0, 0, 10}, ScreenRect{-1, 0, 10, 10}, ScreenRect{0, 0, 65, 48},
                                ScreenRect{60, 40, 5, 9}}) {
        auto image = capture->Capture(r);
        EXPECT_FALSE(image) << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
}

TEST_F(PainterTest, TextureIsUploadedOnlyWhenItsRevisionChanges) {
    const OwnedPicture picture = MakePicture({255, 0, 0, 255});
    TextureCache& cache = painter->textures();
    const std::uint64_t before = cache.uploads();
    const GLuint first = cache.Get(picture.Pixels(1, 1, PixelLayout::Rgba8, 1));
    cache.Get(picture.Pixels(1, 1, PixelLayout::Rgba8, 1));
    EXPECT_EQ(cache.uploads(), before + 1);

    (*picture.bytes)[1] = 255;  // now yellow, a new revision
    // The new revision refills the existing texture, so its name stays valid for callers that hold
    // it.
    EXPECT_EQ(cache.Get(picture.Pixels(1, 1, PixelLayout::Rgba8, 2)), first);
    EXPECT_EQ(cache.uploads(), before + 2);
    painter->Clear(kBlack);
    const Quad q = RectQuad({0, 0, 64, 48}, {0, 0, 1, 1}, kWhite);
    painter->DrawQuads(Pixels(), std::span(&q, 1), first);
    ExpectColor(At(Read(), 5, 5), {1, 1, 0, 1});

    // A texture no frame asks for goes after a while; one drawn every frame stays.
    const OwnedPicture passing = MakePicture({0, 0, 0, 255});
    cache.Get(passing.Pixels(1, 1, PixelLayout::Rgba8));
    const std::size_t held = cache.size();
    // The loop ends kKeepFrames + 1 frames. Asking for the first picture before each EndFrame
    // keeps it in use, while the other one ages out.
    for (std::uint64_t f = 0; f <= TextureCache::kKeepFrames; ++f) {
        cache.Get(picture.Pixels(1, 1, PixelLayout::Rgba8, 2));
        cache.EndFrame();
    }
    EXPECT_EQ(cache.size(), held - 1);
    // The three uploads are the red pixel, its yellow revision and the passing picture; the
    // requests in the loop add none.
    EXPECT_EQ(cache.uploads(), before + 3);
}

}  // namespace
}  // namespace kivo
