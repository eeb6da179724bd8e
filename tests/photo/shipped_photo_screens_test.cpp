// The shipped photo screens' wiring: shutter, stickers, final photo, and the save and share pop-ups.
#include <gtest/gtest.h>

#include "host/camera.h"
#include "host/draw_list.h"
#include "host/ui/button.h"
#include "host/ui/selection.h"
#include "photo/screen_shot_manager.h"
#include "photo/sticker_manager.h"
#include "run/screen_names.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

void Press(TestHost& host, const std::string& path) {
    Node* n = host.Find(path);
    ASSERT_TRUE(n) << path << " is not shown";
    EXPECT_TRUE(n->GetComponent<Button>()->Press()) << path;
}

// The character photo screen after the shutter, with one sticker put on the board from the palette.
void AddOneSticker(TestHost& host) {
    host.AddShippedScreens();
    host.Open(screens::kFotoKarakter);
    host.Step();
    Press(host, "Canvas/Controls/ShutterButton");
    host.Run(0.7);
    Press(host, "Canvas/StickerEditor/AddStickerChoice/AddStickerButton");
    Node* paletteButton = host.Find("Canvas/StickerEditor/ListSticker/Panel/Grid/PaletteButton");
    ASSERT_TRUE(paletteButton);
    UiSelection::Select(paletteButton);
    host.input.state.pointerHeld = true;
    host.Step();
    host.input.state.pointerHeld = false;
    Press(host, "Canvas/StickerEditor/ListSticker/Panel/Grid/PaletteButton");
}

TEST(ShippedPhotoScreens, ACharacterPhotoWithAStickerIsSavedAndSharedThroughThePopUps) {
    TestHost host;
    AddOneSticker(host);
    EXPECT_EQ(StickerManager::SMinstance->ListStikerDiDalam.size(), 1u);
    Press(host, "Canvas/StickerEditor/FinishEditButton");
    host.Run(0.6);
    EXPECT_TRUE(StickerManager::SMinstance->ListStikerDiDalam.empty());
    Press(host, "Canvas/FinalFoto/SaveButton");
    Press(host, "Canvas/PopUpSave/YesButton");
    EXPECT_TRUE(host.Find("Canvas/PopUpSaved"));
    Press(host, "Canvas/PopUpSaved/OKButton");
    Press(host, "Canvas/FinalFoto/ShareButton");
    Press(host, "Canvas/PopUpShare/YesButton");
    host.Run(1.0);  // the shared notice comes a second later
    EXPECT_TRUE(host.Find("Canvas/PopUpShared"));
    ASSERT_EQ(host.gallery.files.size(), 1u);
    EXPECT_EQ(host.gallery.files.begin()->first, "Brisko Brisko AR Tatoo/My img 1.png");
    ASSERT_EQ(host.shareSheet.requests.size(), 1u);
    EXPECT_EQ(host.shareSheet.requests[0].filePath, "/cache/kivo/shared img.png");
    Press(host, "Canvas/PopUpShared/OKButton");
    Press(host, "Canvas/FinalFoto/RetakeButton");
    EXPECT_TRUE(host.Find("Canvas/Controls/ShutterButton"));
    EXPECT_TRUE(host.log.Texts(LogLevel::Error).empty());
}

// The main camera draws the world, the controls' camera the interface over it, a sticker copy included,
// and the sticker takes its drag through its picture on the canvas.
TEST(ShippedPhotoScreens, TheInterfaceCameraDrawsTheCanvasApartFromTheMainOneAndAStickerThereIsDragged) {
    TestHost host;
    AddOneSticker(host);
    ASSERT_EQ(StickerManager::SMinstance->ListStikerDiDalam.size(), 1u);
    const Node* sticker = StickerManager::SMinstance->ListStikerDiDalam[0].get();

    const DrawList frame = BuildDrawList(*host.scene, 1080, 2400);
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[0].camera->node().name, "MainCamera");
    EXPECT_TRUE(frame.cameras[0].interface.empty());
    const CameraPass& controls = frame.cameras[1];
    EXPECT_EQ(controls.camera->node().name, "UICamera");
    EXPECT_TRUE(controls.meshes.empty());
    bool stickerDrawn = false;
    for (const WidgetDraw& w : controls.interface) {
        EXPECT_TRUE(w.node->IsChildOf(*host.At("Canvas"))) << w.node->Path();
        stickerDrawn = stickerDrawn || w.node->IsChildOf(*sticker);
    }
    EXPECT_TRUE(stickerDrawn) << "the copy of the sticker template is on the interface layer";
    EXPECT_TRUE(frame.overlay.empty());

    // Touched through its picture on the canvas, the sticker follows the pointer.
    host.Step();  // the pointer is up
    const Vec3 at = sticker->position();
    host.input.state.pointer = {at.x + 10, at.y};
    host.input.state.pointerHeld = true;
    host.Step();
    host.input.state.pointer = {at.x + 110, at.y - 300};
    host.Step();
    host.input.state.pointerHeld = false;
    host.Step();
    EXPECT_EQ(sticker->position(), (Vec3{at.x + 100, at.y - 300, at.z}));
}

// The front camera's picture lies under everything on the character photo screen, covering the screen at
// the camera's shape, a sticker over it is still dragged, and leaving the screen stops the camera.
TEST(ShippedPhotoScreens, TheCharacterPhotoScreenShowsTheFrontCameraUnderItsControlsAndStickers) {
    TestHost host;
    host.cameras.list = {{"rear", false}, {"front", true}};
    AddOneSticker(host);
    ASSERT_EQ(host.cameras.opened.size(), 1u);
    const auto& picture = host.cameras.opened[0].picture;
    EXPECT_EQ(host.cameras.opened[0].device, "front");
    EXPECT_TRUE(picture->playing);
    picture->w = 640;  // a landscape webcam
    picture->h = 480;
    host.Step();

    const DrawList frame = BuildDrawList(*host.scene, 1080, 2400);
    ASSERT_EQ(frame.cameras.size(), 2u);
    const auto& widgets = frame.cameras[1].interface;
    ASSERT_FALSE(widgets.empty());
    EXPECT_EQ(widgets[0].node->Path(), "Canvas/CameraBackground") << "drawn first, under everything";
    EXPECT_EQ(widgets[0].picture, picture.get());
    EXPECT_NEAR(widgets[0].rect.x, -1060, 0.5f);
    EXPECT_NEAR(widgets[0].rect.y, 0, 0.5f);
    EXPECT_NEAR(widgets[0].rect.width, 3200, 0.5f);
    EXPECT_NEAR(widgets[0].rect.height, 2400, 0.5f);

    ASSERT_EQ(StickerManager::SMinstance->ListStikerDiDalam.size(), 1u);
    const Node* sticker = StickerManager::SMinstance->ListStikerDiDalam[0].get();
    host.Step();
    const Vec3 at = sticker->position();
    host.input.state.pointer = {at.x + 10, at.y};
    host.input.state.pointerHeld = true;
    host.Step();
    host.input.state.pointer = {at.x + 60, at.y + 40};
    host.Step();
    host.input.state.pointerHeld = false;
    host.Step();
    EXPECT_EQ(sticker->position(), (Vec3{at.x + 50, at.y + 40, at.z}));

    host.Open(screens::kMainMenu);
    EXPECT_FALSE(picture->playing) << "leaving the screen stops the camera";
}

TEST(ShippedPhotoScreens, APhotoTheGalleryCouldNotSaveIsNotReportedAsSaved) {
    TestHost host;
    host.AddShippedScreens();
    host.Open(screens::kFotoFaceAR);
    Press(host, "Canvas/Controls/ShutterButton");
    host.Run(0.7);
    host.gallery.failure = "the pictures folder is read-only";
    Press(host, "Canvas/FinalFoto/SaveButton");
    Press(host, "Canvas/PopUpSave/YesButton");
    EXPECT_FALSE(host.Find("Canvas/PopUpSaved"));
    EXPECT_TRUE(host.log.Contains("read-only"));
    host.gallery.failure.reset();
    Press(host, "Canvas/FinalFoto/SaveButton");
    Press(host, "Canvas/PopUpSave/YesButton");
    EXPECT_TRUE(host.Find("Canvas/PopUpSaved"));
}

// A photo whose file could not be written leaves nothing to share, not an older file, and no "shared" notice.
TEST(ShippedPhotoScreens, APhotoWithoutItsFileIsNotSharedNorReportedAsShared) {
    TestHost host;
    host.AddShippedScreens();
    host.Open(screens::kFotoFaceAR);
    host.files.Put("/cache/kivo/shared img.png", {1, 2, 3});  // an older photo left in the folder
    host.files.SetReadOnly("/cache/kivo", true);
    Press(host, "Canvas/Controls/ShutterButton");
    host.Run(0.7);
    EXPECT_TRUE(host.Get<ScreenShotManager>("Canvas")->filePath.empty());
    Press(host, "Canvas/FinalFoto/ShareButton");
    Press(host, "Canvas/PopUpShare/YesButton");
    host.Run(1.5);
    EXPECT_TRUE(host.shareSheet.requests.empty());
    EXPECT_FALSE(host.Find("Canvas/PopUpShared"));
    EXPECT_TRUE(host.log.Contains("SharePicture: there is no photo file to share"));
    EXPECT_TRUE(host.Find("Canvas/FinalFoto/ShareButton")) << "the user can try again";
}

// With nothing to put on a first picture, the face screen's shutter takes the final photo: the user goes
// from the live view to the final panel's controls, never to a preview without one.
TEST(ShippedPhotoScreens, TheFaceScreenShutterLeadsToTheFinalPanelAndBack) {
    TestHost host;
    host.AddShippedScreens();
    host.Open(screens::kFotoFaceAR);
    Press(host, "Canvas/Controls/ShutterButton");
    EXPECT_FALSE(host.Find("Canvas/Controls")) << "the controls stay out of the photo";
    host.Run(0.7);
    EXPECT_TRUE(host.Find("Canvas/Previews/Final920/Frame/Picture"));
    for (const char* control : {"SaveButton", "ShareButton", "RetakeButton", "BackToLiveButton"})
        EXPECT_TRUE(host.Find(std::string("Canvas/FinalFoto/") + control)) << control;
    Press(host, "Canvas/FinalFoto/ShareButton");
    Press(host, "Canvas/PopUpShare/YesButton");
    ASSERT_EQ(host.shareSheet.requests.size(), 1u);
    EXPECT_EQ(host.shareSheet.requests[0].filePath, "/cache/kivo/shared img.png");
    Press(host, "Canvas/FinalFoto/RetakeButton");
    EXPECT_TRUE(host.Find("Canvas/Controls/ShutterButton"));
    EXPECT_FALSE(host.Find("Canvas/FinalFoto"));
    EXPECT_EQ(host.screenCapture.requests.size(), 1u);
    EXPECT_TRUE(host.log.Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace kivo::testing
