// Photos: the preview layout by the main camera's shape, the timing of both captures, the photo file, the
// gallery numbering and the share request, in the character photo and the face mode screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/picture_sprite.h"
#include "host/ui/sprite_image.h"
#include "photo_fixture.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/desktop_gallery.h"
#include "png_decode.h"
#include "support/fake_png_encoder.h"
#include "support/temp_folder.h"

namespace kivo::testing {
namespace {

// Both captures write to this one path, so after a final capture it no longer holds the first
// picture.
constexpr const char* kPhotoFile = "/cache/kivo/shared img.png";

// The picture a capture of the fake's whole screen holds: its pattern with the top row first.
Image ScreenPattern(int w, int h) {
    Image image(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // The fake counts y from the bottom while an Image counts rows from the top, hence the
            // flip: with h = 200, row 0 reads y = 199 and row 199 reads y = 0.
            auto c = FakeScreenCapture::ScreenPixel(x, h - 1 - row);
            std::copy(c.begin(), c.end(), image.At(x, row));
        }
    return image;
}

// Reads from the real disk, unlike host.files. A file that cannot be opened gives empty Bytes
// instead of an error, so a comparison between two missing files would pass.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class Photo : public PhotoScreen {
  protected:
    // Presses a capture and runs until its result is shown: the before-sticker preview with the editing
    // layer (0.7 s), or the final panel with FinalFoto (0.6 s).
    void FirstCapture() {
        // The picture is taken at 0.5 s and the editing layer follows 0.2 s later, so a shorter
        // run would end before the layer appears.
        photo()->TakePhoto(1);
        host.Run(0.7);
    }
    void FinalCapture() {
        // Capture at 0.5 s, then FinalFoto and the clearing of the board 0.1 s later.
        photo()->TakePhoto(2);
        host.Run(0.6);
    }
    // Keeps the order of the arguments, so comparing the result with a one-element list checks
    // both that this node is shown and that the others are hidden. Each path must name an existing
    // node, as shown() dereferences it.
    std::vector<std::string> ShownOf(std::initializer_list<const char*> paths) const {
        std::vector<std::string> out;
        for (const char* p : paths)
            if (shown(p)) out.push_back(p);
        return out;
    }
};

// ---- the preview layout ----------------------------------------------------------------------------------

struct LayoutCase {
    // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    int width, height;
    const char* before;  // the before-sticker node, and the final panel, of the chosen layout
    const char* final;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name in failure
// messages, instead of dumping the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewLayoutChoice : public Photo, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PreviewLayoutChoice, BothCapturesUseTheLayoutOfTheMainCamerasAspect) {
    const LayoutCase& c = GetParam();
    host.ResizeScreen(c.width, c.height);
    Open();
    FirstCapture();
    EXPECT_EQ(ShownOf({"Canvas/Before920", "Canvas/Before918", "Canvas/Before916"}),
              std::vector<std::string>{c.before});
    FinalCapture();
    EXPECT_EQ(ShownOf({"Canvas/Final920", "Canvas/Final918", "Canvas/Final916"}),
              std::vector<std::string>{c.final});
    auto* picture = node(std::string(c.final) + "/Picture")->GetComponent<SpriteImage>();
    ASSERT_TRUE(picture->picture);
    // Comparing addresses, not contents, proves that the panel shows the final photo's own pixels
    // and not a copy or the first capture's picture.
    EXPECT_EQ(picture->picture->picture->pixels().data, photo()->ss->pixels.data());
}

// Width over height decides: 1080/2400 = 0.45 is 9:20, 1080/2340 = 0.4615 is already 9:18,
// 1080/1920 = 0.5625 is 9:16, and a tablet's 0.75 has no upper bound to cross. The last two cases
// sit exactly on the limits, 0.46 and 0.52, and belong to the narrower layout.
INSTANTIATE_TEST_SUITE_P(
    Photo, PreviewLayoutChoice,
    ::testing::Values(LayoutCase{"Phone9x20", 1080, 2400, "Canvas/Before920", "Canvas/Final920"},
                      LayoutCase{"Phone1080x2340", 1080, 2340, "Canvas/Before918", "Canvas/Final918"},
                      LayoutCase{"Phone9x18", 1080, 2160, "Canvas/Before918", "Canvas/Final918"},
                      LayoutCase{"Phone9x16", 1080, 1920, "Canvas/Before916", "Canvas/Final916"},
                      LayoutCase{"Tablet3x4", 1536, 2048, "Canvas/Before916", "Canvas/Final916"},
                      LayoutCase{"Exactly046", 460, 1000, "Canvas/Before920", "Canvas/Final920"},
                      LayoutCase{"Exactly052", 520, 1000, "Canvas/Before918", "Canvas/Final918"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewLayout, TheBoundsAreSinglePrecisionAndInclusive) {
    // As a float, 0.46f lies slightly above the double 0.46, so comparing in double precision
    // would push this value into Ratio918. The next representable float is the first one beyond
    // the bound.
    EXPECT_EQ(ChoosePreviewLayout(0.46f), PreviewLayout::Ratio920);
    EXPECT_EQ(ChoosePreviewLayout(std::nextafter(0.46f, 1.f)), PreviewLayout::Ratio918);
    EXPECT_EQ(ChoosePreviewLayout(0.52f), PreviewLayout::Ratio918);
    EXPECT_EQ(ChoosePreviewLayout(std::nextafter(0.52f, 1.f)), PreviewLayout::Ratio916);
}

TEST_F(Photo, TheAspectIsTheMainCamerasViewportNotTheScreens) {
    Open();
    // A main camera drawing into the left half of a 1080 x 1920 screen is 540 x 1920: the 9:20 layout.
    host.ResizeScreen(1080, 1920);
    // The rect is in fractions of the screen. The screen's own aspect, 0.5625, would choose 9:16,
    // while the camera's 0.28125 chooses 9:20, so the two sources cannot be confused.
    node("MainCamera")->GetComponent<Camera>()->rect = {0, 0, 0.5f, 1};
    EXPECT_FLOAT_EQ(photo()->MainCameraAspect(), 540.f / 1920.f);
    FirstCapture();
    EXPECT_TRUE(shown("Canvas/Before920"));
}

// ---- timing --------------------------------------------------------------------------------------------

TEST_F(Photo, TheFirstCaptureReadsTheDrawnScreenAtTheFirstFrameHalfASecondOnAndShowsThePreviewThere) {
    Open();
    std::size_t requestsSeenByDraw = 0;
    // Records at each draw how many captures had been requested by then. A capture made before its
    // frame was drawn would leave 1 here instead of 0.
    host.scene->SetDrawStep([&](Scene&) { requestsSeenByDraw = host.screenCapture.requests.size(); });
    const double pressed = host.scene->time();
    node("Canvas/Controls/ShutterButton")->GetComponent<Button>()->Press();
    EXPECT_TRUE(shown("Canvas/ShutterEffect"));
    EXPECT_FALSE(shown("Canvas/Controls"));
    // The 2 s limit turns a capture that never comes into a failed expectation instead of an
    // endless loop.
    while (host.screenCapture.requests.empty() && host.scene->time() < pressed + 2) {
        EXPECT_FALSE(shown("Canvas/Before920"));
        host.Step();
        // The small tolerance absorbs rounding in the summed frame times, so the frame that lands
        // on 0.1 s counts as having reached it.
        if (host.scene->time() >= pressed + 0.1 - 1e-6) {
            EXPECT_FALSE(shown("Canvas/ShutterEffect"));
        }
    }
    EXPECT_NEAR(host.scene->time() - pressed, 0.5, 1e-6);
    EXPECT_EQ(requestsSeenByDraw, 0u) << "the screen is read after the frame was drawn";
    EXPECT_EQ(host.screenCapture.requests, (std::vector<ScreenRect>{{0, 0, 1080, 2400}}));
    EXPECT_TRUE(shown("Canvas/Before920")) << "the preview is shown in the capture's frame";
    // Stops one frame short of the 0.2 s wait, so the next step pins the exact frame in which the
    // layer appears.
    host.Run(0.15);
    EXPECT_FALSE(shown("Canvas/StickerEditor"));
    host.Step();
    EXPECT_TRUE(shown("Canvas/StickerEditor")) << "the editing layer follows 0.2 s later";
    EXPECT_FALSE(shown("Canvas/Controls"));
}

TEST_F(Photo, TheFinalCapturePhotographsTheStickersThenShowsFinalFotoAndEmptiesTheBoard) {
    Open();
    FirstCapture();
    photo()->AddSticker();
    EXPECT_FALSE(shown("Canvas/StickerEditor/AddStickerChoice"));
    PressPaletteButton(PaletteButtons()[1]);
    ASSERT_EQ(BoardStickers().size(), 1u);
    const double pressed = host.scene->time();
    node("Canvas/StickerEditor/Done")->GetComponent<Button>()->Press();
    EXPECT_EQ(host.log.Count("apakek"), 1);
    EXPECT_FALSE(shown("Canvas/StickerEditor"));
    std::size_t stickersWhenRead = 0;
    // The first capture already made one request, so the second marks the final picture. The count
    // of stickers is taken after each step, and its last value belongs to the capture's own frame:
    // clearing the board in or before that frame would give 0.
    while (host.screenCapture.requests.size() < 2) {
        host.Step();
        stickersWhenRead = BoardStickers().size();
    }
    EXPECT_NEAR(host.scene->time() - pressed, 0.5, 1e-6);
    EXPECT_EQ(stickersWhenRead, 1u) << "the stickers are on the board when the final picture is taken";
    EXPECT_TRUE(shown("Canvas/Final920"));
    EXPECT_TRUE(shown("Canvas/Before920")) << "the final capture leaves the before-sticker preview";
    EXPECT_FALSE(shown("Canvas/FinalFoto"));
    host.Step();
    EXPECT_FALSE(shown("Canvas/FinalFoto"));
    host.Step();
    EXPECT_TRUE(shown("Canvas/FinalFoto")) << "0.1 s after the capture";
    EXPECT_TRUE(BoardStickers().empty());
    EXPECT_TRUE(board()->ListStikerDiDalam.empty());
}

TEST_F(Photo, PhasesOtherThanOneAndTwoStartNothing) {
    Open();
    photo()->TakePhoto(0);
    photo()->TakePhoto(3);
    // Well past the 0.5 s at which a capture would be taken, so a delayed start would show up too.
    host.Run(1.0);
    EXPECT_TRUE(host.screenCapture.requests.empty());
    EXPECT_TRUE(shown("Canvas/Controls"));
    EXPECT_EQ(host.log.Count("apakek"), 0);
}

// ---- leaving the previews --------------------------------------------------------------------------------

TEST_F(Photo, LeavingEitherPreviewReturnsToTheLiveViewWithAnEmptyBoard) {
    Open();
    FirstCapture();
    photo()->AddSticker();
    PressPaletteButton(PaletteButtons()[1]);
    photo()->BackToFoto();
    host.Step();
    EXPECT_FALSE(shown("Canvas/Before920"));
    EXPECT_FALSE(shown("Canvas/StickerEditor"));
    EXPECT_TRUE(shown("Canvas/Controls"));
    // Tested with activeSelf because the parent StickerEditor is hidden at this point, which would
    // make activeInHierarchy false whatever the node's own state.
    EXPECT_TRUE(node("Canvas/StickerEditor/AddStickerChoice")->activeSelf()) << "the choice is offered again";
    EXPECT_TRUE(board()->ListStikerDiDalam.empty());

    // A second round from the live view also shows that the first return left the flow able to
    // start again. After it both previews are open, and BackToFoto2 has to close the two of them.
    FirstCapture();
    FinalCapture();
    photo()->BackToFoto2();
    EXPECT_EQ(ShownOf({"Canvas/Final920", "Canvas/Before920", "Canvas/FinalFoto", "Canvas/StickerEditor"}),
              std::vector<std::string>{});
    EXPECT_TRUE(shown("Canvas/Controls"));
}

// ---- the other screen and absent parts -------------------------------------------------------------------

TEST_F(Photo, InTheFaceScreenTheSameFlowRunsWithoutAnyStickerStep) {
    Open(screens::kFotoFaceAR);
    host.Run(0.5);
    // The flow never opens this layer in the face screen, so the test opens it by hand to put one
    // sticker on the board. It is hidden again before the first capture so that any showing of it
    // would be noticed.
    node("Canvas/StickerEditor")->SetActive(true);
    photo()->AddSticker();
    PressPaletteButton(PaletteButtons()[1]);
    node("Canvas/StickerEditor")->SetActive(false);
    FirstCapture();
    EXPECT_FALSE(shown("Canvas/StickerEditor")) << "no editing layer in the face screen";
    node("Canvas/StickerEditor")->SetActive(true);
    FinalCapture();
    EXPECT_TRUE(shown("Canvas/StickerEditor")) << "the final capture does not hide it here";
    EXPECT_TRUE(shown("Canvas/Final920"));
    EXPECT_TRUE(shown("Canvas/FinalFoto"));
    photo()->BackToFoto();
    photo()->BackToFoto2();
    host.Step();
    EXPECT_EQ(board()->ListStikerDiDalam.size(), 1u) << "the board is never cleared here";
    EXPECT_EQ(host.screenCapture.requests.size(), 2u);
}

TEST_F(Photo, StepsOnAbsentNodesOrWithoutABoardAreSkippedAndTheRestRuns) {
    // Only the nodes for the 9:20 final panel and FinalFoto exist: there is no sticker board,
    // before-sticker preview, controls, shutter effect or camera node. Every step of the flow that
    // needs one of those must pass over it without logging an error.
    host.AddScreen(screens::kFotoKarakter, R"({"nodes": [
        {"name": "Canvas", "components": [{"type": "ScreenShotManager", "FinalFoto": "Canvas/FinalFoto",
            "preview920": "Canvas/Final920/Picture", "ParentPreview920": "Canvas/Final920"}],
         "children": [{"name": "FinalFoto", "active": false},
                      {"name": "Final920", "active": false, "children": [{"name": "Picture"}]}]}]})");
    host.Open(screens::kFotoKarakter);
    photo()->AddSticker();
    FirstCapture();
    FinalCapture();
    EXPECT_TRUE(shown("Canvas/Final920"));
    EXPECT_TRUE(shown("Canvas/FinalFoto"));
    photo()->BackToFoto();
    photo()->BackToFoto2();
    EXPECT_FALSE(shown("Canvas/FinalFoto"));
    EXPECT_TRUE(host.log.Texts(LogLevel::Error).empty());
}

// ---- the photo file, the gallery and the share sheet -----------------------------------------------------

TEST_F(Photo, ThePhotoFileInTheCacheFolderDecodesToTheCapturedPixels) {
    Open();
    FirstCapture();
    ASSERT_TRUE(photo()->ss);
    EXPECT_EQ(photo()->filePath, kPhotoFile);
    EXPECT_EQ(*photo()->ss, ScreenPattern(1080, 2400));
    auto file = host.files.ReadAll(kPhotoFile);
    ASSERT_TRUE(file) << file.message();
    std::string error;
    // PNG is lossless, so the pixels must match exactly. A failed decode yields an empty picture,
    // which cannot equal the photo, and the decoder's message then explains the failure.
    EXPECT_EQ(DecodePng(*file, &error), *photo()->ss) << error;
    // The preview shows the whole picture, centred, at 100 pixels per unit.
    const PictureSprite& shownSprite = *node("Canvas/Before920")->GetComponent<SpriteImage>()->picture;
    EXPECT_EQ(shownSprite.picture->pixels().data, photo()->ss->pixels.data())
        << "the preview shares the photo's pixels";
    EXPECT_EQ(shownSprite.rect, (Rect{0, 0, 1080, 2400}));
    EXPECT_EQ(shownSprite.pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(shownSprite.pixelsPerUnit, 100.f);
}

TEST_F(Photo, AFailedCaptureOrWriteIsLoggedAndTheFlowGoesOn) {
    Open();
    // Both failures are set at once: the write is still attempted after the failed capture, since
    // its own error is logged as well, and neither stops the preview or the editing layer from
    // appearing on time.
    host.screenCapture.failure = "no drawn frame";
    host.files.SetReadOnly("/cache/kivo", true);
    FirstCapture();
    EXPECT_TRUE(host.log.Contains("no drawn frame"));
    EXPECT_TRUE(host.log.Contains("Read-only file system"));
    EXPECT_FALSE(host.files.Exists(kPhotoFile));
    EXPECT_TRUE(photo()->filePath.empty()) << "no path to a file that was not written";
    EXPECT_TRUE(shown("Canvas/Before920"));
    EXPECT_TRUE(shown("Canvas/StickerEditor"));
}

TEST_F(Photo, OnAFreshMachineTheCacheFolderIsMadeForThePhotoFile) {
    TempFolder home;
    DesktopFileSystem files;
    host.services.files = &files;
    // Neither .cache nor kivo exists in the new temporary folder, so writing the photo has to
    // create both levels.
    host.services.folders.temporaryCachePath = home / ".cache/kivo";
    host.ResizeScreen(90, 200);
    Open();
    FirstCapture();
    EXPECT_EQ(photo()->filePath, home / ".cache/kivo/shared img.png");
    EXPECT_EQ(DecodePng(ReadFile(photo()->filePath)), *photo()->ss);
}

TEST_F(Photo, AnInterruptedWriteLeavesTheEarlierPhotoFileWhole) {
    host.ResizeScreen(90, 200);
    Open();
    FirstCapture();
    const Bytes first = *host.files.ReadAll(kPhotoFile);
    // A different size makes a replaced or mixed file detectable. From here on the photo in memory
    // is 60 x 120, which is why the file is compared with the saved bytes and the 90 x 200 pattern
    // instead of with ss.
    host.ResizeScreen(60, 120);
    host.files.CutNextWriteAfter(100);
    FinalCapture();
    EXPECT_TRUE(host.log.Contains("interrupted after 100 bytes"));
    EXPECT_EQ(*host.files.ReadAll(kPhotoFile), first);
    EXPECT_EQ(DecodePng(first), ScreenPattern(90, 200));
}

TEST_F(Photo, GallerySavesAreNumberedAndNeverReplaceAnEarlierPhoto) {
    TempFolder pictures;
    DesktopGallery gallery(pictures.path());
    host.services.gallery = &gallery;
    const std::string album = pictures / ScreenShotManager::kAlbum;
    host.ResizeScreen(90, 200);
    Open();
    photo()->SavePicture();
    EXPECT_FALSE(std::filesystem::exists(album)) << "nothing to save before the first capture";
    FirstCapture();
    photo()->SavePicture();
    photo()->SavePicture();
    EXPECT_EQ(DecodePng(ReadFile(album + "/My img 1.png")), *photo()->ss);
    EXPECT_EQ(ReadFile(album + "/My img 2.png"), ReadFile(album + "/My img 1.png"));

    const Bytes second = ReadFile(album + "/My img 2.png");
    // Frees number 1 while 2 is still taken. The next save must look for a free name: numbering by
    // the count of files, 1 + 1 = 2, would overwrite the second photo.
    std::filesystem::remove(album + "/My img 1.png");
    host.ResizeScreen(60, 120);
    FinalCapture();
    photo()->SavePicture();
    EXPECT_EQ(ReadFile(album + "/My img 2.png"), second);
    EXPECT_EQ(DecodePng(ReadFile(album + "/My img 1.png")), ScreenPattern(60, 120));
    // Two entries in all: the last save filled the gap instead of starting a third number, and no
    // temporary file was left in the album.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(album), {}), 2);
}

TEST_F(Photo, APhotoIsEncodedOnceForItsFileAndEveryGallerySave) {
    FakePngEncoder png;
    host.services.png = &png;
    host.ResizeScreen(90, 200);
    Open();
    FirstCapture();
    photo()->SavePicture();
    photo()->SavePicture();
    // One encoding serves the photo file and both saves, so the gallery receives the very bytes
    // that were written to the cache.
    EXPECT_EQ(png.encoded.size(), 1u);
    ASSERT_EQ(host.gallery.requests.size(), 2u);
    EXPECT_EQ(host.gallery.requests[1].picture, *host.files.ReadAll(kPhotoFile));

    FinalCapture();
    photo()->SavePicture();
    // The screen has not changed, so both captures hold the same pattern and equal bytes would
    // prove little. The count rising to 2 is what shows that a new photo is encoded again, and
    // that its save adds no further encoding.
    EXPECT_EQ(png.encoded.size(), 2u);
    EXPECT_EQ(host.gallery.requests[2].picture, FakePngEncoder::BytesFor(ScreenPattern(90, 200)));
}

TEST_F(Photo, SharingAfterOnlyAFirstCaptureSharesTheBeforeStickerPicture) {
    host.ResizeScreen(90, 200);
    Open();
    photo()->SharePicture();
    EXPECT_TRUE(host.shareSheet.requests.empty()) << "nothing to share before the first capture";
    EXPECT_TRUE(host.log.Contains("no photo file to share"));
    FirstCapture();
    photo()->SharePicture();
    ASSERT_EQ(host.shareSheet.requests.size(), 1u);
    EXPECT_EQ(host.shareSheet.requests[0],
              (ShareRequest{kPhotoFile, "Share Kivo", "Download Brisko Brisko AR Tatoo"}));
    // No final capture has run, so the shared path still holds the first picture.
    EXPECT_EQ(DecodePng(*host.files.ReadAll(kPhotoFile)), *photo()->ss);
}

}  // namespace
}  // namespace kivo::testing
