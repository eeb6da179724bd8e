// The photo captures, previews, gallery save and share.
#include "photo/screen_shot_manager.h"

#include "app/manager_scene.h"
#include "host/camera.h"
#include "host/camera_view.h"
#include "host/picture_sprite.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/gallery.h"
#include "host/services/png_encoder.h"
#include "host/services/screen.h"
#include "host/services/screen_capture.h"
#include "host/services/share_sheet.h"
#include "host/ui/aspect_ratio_fitter.h"
#include "host/ui/sprite_image.h"
#include "photo/sticker_manager.h"
#include "run/screen_names.h"

namespace kivo {

namespace {

// The folder part of a saved file's path: what the saved notice tells the user.
std::string FolderOf(const std::string& file) {
    // "/pictures/album/a.png" gives "/pictures/album"; a path without a slash comes back whole.
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(0, slash);
}

}  // namespace

// ---- operations -------------------------------------------------------------------------------------

void ScreenShotManager::TakePhoto(int Phase) {
    if (Phase == 1) StartRoutine(TakeScreenShot());
    if (Phase == 2) StartRoutine(TakeScreenshotAndSave());
}

void ScreenShotManager::finishEdit() {
    StartRoutine(TakeScreenshotAndSave());
}

void ScreenShotManager::AddSticker() {
    SetActiveIfPresent(ListSticker.get(), true);
    SetActiveIfPresent(PilihanPasangSticker.get(), false);
}

void ScreenShotManager::TutupSticker() {
    SetActiveIfPresent(ListSticker.get(), false);
    SetActiveIfPresent(PilihanPasangSticker.get(), true);
}

void ScreenShotManager::BackToFoto() {
    closeAllPreview();
    SetActiveIfPresent(PhotoObstacle.get(), true);
    if (InCharacterPhotoScreen()) {
        ClearBoard();
        SetActiveIfPresent(addStickerScene.get(), false);
    }
    // AddSticker hides the choice panel, so leaving while the palette is open has to show it again
    // for the next before-sticker preview.
    if (Node* choice = PilihanPasangSticker.get(); choice && !choice->activeSelf()) choice->SetActive(true);
}

void ScreenShotManager::BackToFoto2() {
    closeAllPreview();
    if (InCharacterPhotoScreen()) {
        SetActiveIfPresent(addStickerScene.get(), false);
        ClearBoard();
    }
    // The final capture showed this node as its last step, so the way back to the live view has to
    // hide it.
    SetActiveIfPresent(FinalFoto.get(), false);
    SetActiveIfPresent(PhotoObstacle.get(), true);
}

void ScreenShotManager::SavePicture() {
    if (!ss) return;
    PngEncoder* png = services().png;
    Gallery* gallery = services().gallery;
    if (!png || !gallery) {
        Debug::LogError("SavePicture: no PNG encoder or gallery to save the photo with");
        return;
    }
    // The capture encoded the picture for the photo file already; the gallery gets the same bytes.
    if (!ssPng) {
        // Reached when the capture left no bytes, because the encoding failed or a service was
        // absent then; the save encodes the picture itself.
        auto bytes = png->Encode(*ss);
        if (!bytes) {
            Debug::LogError("SavePicture: " + bytes.message());
            return;
        }
        // Kept so that a second save of the same photo does not encode again; the next capture
        // drops it.
        ssPng = std::make_shared<const Bytes>(std::move(*bytes));
    }
    auto saved = gallery->SaveImage(*ssPng, kAlbum, kFileNamePattern);
    if (!saved) {
        Debug::LogError("SavePicture: " + saved.message());
        // The layout opens the saved notice with the same press; a photo that was not saved must not
        // be reported as saved.
        if (auto* controller = scene().FindObjectOfType<ManagerScene>()) controller->ClosePopUp();
        return;
    }
    if (FolderTersimpan) FolderTersimpan->text = FolderOf(*saved);
}

void ScreenShotManager::SharePicture() {
    ShareSheet* sheet = services().shareSheet;
    // The file is tested before the sheet, so with both absent the log names the absent photo.
    if (filePath.empty()) {
        FailShare("there is no photo file to share (no capture, or its file could not be written)");
    } else if (!sheet) {
        FailShare("no share sheet");
    } else {
        ShareRequest request;
        request.filePath = filePath;
        request.subject = kShareSubject;
        request.text = kShareText;
        if (Status s = sheet->Share(request); !s) FailShare(s.message());
    }
}

void ScreenShotManager::FailShare(const std::string& reason) {
    Debug::LogError("SharePicture: " + reason);
    // The layout opens the shared notice with the same press, a second later; a photo that was not shared
    // must not be reported as shared. The controller's only timed step on a photo screen is that notice.
    if (auto* controller = scene().FindObjectOfType<ManagerScene>()) {
        // The routine is stopped before the pop-up is closed; in the other order a pending notice
        // could still open afterwards.
        scene().StopRoutines(*controller);
        controller->ClosePopUp();
    }
    // Shown even when no controller was found, so the user learns of the failure either way.
    SetActiveIfPresent(PopUpGagalBagikan.get(), true);
}

void ScreenShotManager::TutupGagalBagikan() {
    SetActiveIfPresent(PopUpGagalBagikan.get(), false);
}

void ScreenShotManager::closeAllPreview() {
    for (const Ref<Node>* n :
         {&ParentPreview916, &ParentPreview918, &ParentPreview920, &preview918SebelumSticker,
          &preview916SebelumSticker, &preview920SebelumSticker})
        SetActiveIfPresent(n->get(), false);
}

// ---- the two captures -----------------------------------------------------------------------------------

Routine ScreenShotManager::TakeScreenShot() {
    // What must not be in the photo is hidden first: earlier previews and the obstacle node. The
    // waits that follow let these changes reach the screen before it is read.
    closeAllPreview();
    SetActiveIfPresent(PhotoObstacle.get(), false);
    SetActiveIfPresent(efekfoto.get(), true);
    co_await WaitForSeconds{0.1};
    SetActiveIfPresent(efekfoto.get(), false);
    co_await WaitForSeconds{0.4};
    // The pauses can end in the middle of a frame; the screen holds the finished picture only once
    // the frame has been drawn.
    co_await WaitForEndOfFrame{};
    // Chosen after the waits, so the layout fits the camera as it is at the moment of the capture.
    Node* chosen = ForLayout(preview920SebelumSticker, preview918SebelumSticker, preview916SebelumSticker);
    Capture(chosen);
    // Shown only after the screen has been read, or the preview would appear in its own photo.
    SetActiveIfPresent(chosen, true);
    co_await WaitForSeconds{0.2};
    if (InCharacterPhotoScreen()) SetActiveIfPresent(addStickerScene.get(), true);
}

Routine ScreenShotManager::TakeScreenshotAndSave() {
    Debug::Log("apakek");
    SetActiveIfPresent(PhotoObstacle.get(), false);
    // The sticker editing node goes out of sight before the capture, while the board itself is
    // left alone until the screen has been read.
    if (InCharacterPhotoScreen()) SetActiveIfPresent(addStickerScene.get(), false);
    co_await WaitForSeconds{0.5};
    co_await WaitForEndOfFrame{};
    // Here the panel that is shown and the node that takes the picture are different ones, both
    // picked for the same layout; in the first capture one node does both.
    Node* panel = ForLayout(ParentPreview920, ParentPreview918, ParentPreview916);
    Capture(ForLayout(preview920, preview918, preview916));
    SetActiveIfPresent(panel, true);
    co_await WaitForSeconds{0.1};
    // ClearBoard destroys the stickers, so it has to come after Capture.
    if (InCharacterPhotoScreen()) ClearBoard();
    SetActiveIfPresent(FinalFoto.get(), true);
}

// ---- the capture step -----------------------------------------------------------------------------------

void ScreenShotManager::Capture(Node* pictureNode) {
    const Screen* screen = services().screen;
    // Without a screen service the size is 0 by 0, and the aspect ratio step below is skipped
    // because of its division by the height.
    const int w = screen ? screen->width() : 0, h = screen ? screen->height() : 0;
    // A new image is made for each capture instead of writing into the old one, which a preview
    // may still share. It replaces the old one even when reading the screen fails, so an earlier
    // photo is not saved or shared in place of this one.
    ss = std::make_shared<Image>(w, h);
    if (ScreenCapture* capture = services().screenCapture; !capture) {
        Debug::LogError("ScreenShotManager: no screen capture; the photo stays blank");
    } else if (auto drawn = capture->Capture({0, 0, w, h}); !drawn) {
        Debug::LogError("ScreenShotManager: the screen could not be read, the photo stays blank: " +
                        drawn.message());
    } else {
        *ss = std::move(*drawn);
    }

    // Cleared before the file step, which sets it again only when the encoding succeeds. Bytes of
    // the previous photo therefore cannot be paired with the new picture.
    ssPng = nullptr;
    filePath = WritePhotoFile();

    auto* widget = pictureNode ? pictureNode->GetComponent<SpriteImage>() : nullptr;
    // The picture and its file are finished by now, so saving and sharing work even when there is
    // no widget to show the photo.
    if (!widget) return;
    auto sprite =
        PictureSprite::Create(std::make_shared<const ImageTexture>(std::shared_ptr<const Image>(ss)),
                              Rect{0, 0, float(ss->width), float(ss->height)}, {0.5f, 0.5f}, 100);
    // A preview that keeps its picture's shape (its fitter fits into the space it has) takes the photo's,
    // so a photo of any window shape shows whole and unstretched.
    if (auto* fitter = pictureNode->GetComponent<AspectRatioFitter>(); fitter && h > 0)
        fitter->SetAspectRatio(float(w) / float(h));
    // When no sprite could be made, the widget keeps the picture it had.
    if (sprite)
        widget->picture = *sprite;
    else
        Debug::LogError("ScreenShotManager: the preview '" + pictureNode->Path() +
                        "' cannot show the photo: " + sprite.message());
}

std::string ScreenShotManager::WritePhotoFile() {
    const std::string folder = services().folders.temporaryCachePath;
    // The name is fixed, so a capture replaces the photo file of the one before.
    const std::string path = folder + "/" + kFileName;
    PngEncoder* png = services().png;
    FileSystem* files = services().files;
    if (!png || !files) {
        Debug::LogError("ScreenShotManager: no PNG encoder or file system; " + path + " is not written");
        return "";
    }
    auto bytes = png->Encode(*ss);
    if (!bytes) {
        Debug::LogError("ScreenShotManager: " + path + " is not written: " + bytes.message());
        return "";
    }
    // Stored before the file is written: if the write fails, SavePicture can still use the bytes
    // for the gallery.
    ssPng = std::make_shared<const Bytes>(std::move(*bytes));
    // The cache folder does not exist on a fresh machine.
    Status written = files->MakeFolders(folder);
    // The write is tried only when the folder step succeeded, and the one check below reports
    // whichever of the two failed.
    if (written) written = files->WriteAtomic(path, *ssPng);
    if (!written) {
        Debug::LogError("ScreenShotManager: " + written.message());
        // The empty path is what makes SharePicture report a failure instead of offering a file
        // that is not there.
        return "";
    }
    return path;
}

// ---- helpers --------------------------------------------------------------------------------------------

float ScreenShotManager::MainCameraAspect() const {
    const Screen* screen = services().screen;
    // A ratio of 0 stands for an unknown screen and also avoids dividing by a zero height;
    // ForLayout then picks the 9:20 nodes, as 0 is below 0.46.
    if (!screen || screen->height() <= 0) return 0;
    if (const Camera* camera = Camera::Main(scene()))
        return Aspect(*camera, screen->width(), screen->height());
    return float(screen->width()) / float(screen->height());
}

Node* ScreenShotManager::ForLayout(const Ref<Node>& for920, const Ref<Node>& for918,
                                   const Ref<Node>& for916) const {
    // A ratio of 0.45 (1080 by 2400) picks the first node, 0.5 (1080 by 2160) the second and
    // 0.5625 (1080 by 1920) the third. The result is null when that layout's reference is empty.
    switch (ChoosePreviewLayout(MainCameraAspect())) {
        case PreviewLayout::Ratio920:
            return for920.get();
        case PreviewLayout::Ratio918:
            return for918.get();
        case PreviewLayout::Ratio916:
            return for916.get();
    }
    return nullptr;
}

bool ScreenShotManager::InCharacterPhotoScreen() const {
    return scene().activeScreen() == screens::kFotoKarakter;
}

void ScreenShotManager::ClearBoard() {
    // The board sets SMinstance in its Start and a new run empties it, so it can be null here.
    if (StickerManager* board = StickerManager::SMinstance.get()) board->DestroyAllSticker();
}

}  // namespace kivo
