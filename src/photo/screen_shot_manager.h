// Photos of the two photo screens: the first capture into the before-sticker preview, the final capture
// into the final preview, and saving or sharing the last picture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/image.h"
#include "host/routine.h"
#include "host/schema.h"
#include "host/services/file_system.h"  // Bytes
#include "host/ui/label.h"
#include "photo/preview_layout.h"

namespace kivo {

class ScreenShotManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "ScreenShotManager";
    static void Describe(Schema<ScreenShotManager>& s) {
        s.Field("efekfoto", &ScreenShotManager::efekfoto)
            .Field("PhotoObstacle", &ScreenShotManager::PhotoObstacle)
            .Field("ListSticker", &ScreenShotManager::ListSticker)
            .Field("addStickerScene", &ScreenShotManager::addStickerScene)
            .Field("FinalFoto", &ScreenShotManager::FinalFoto)
            .Field("preview918SebelumSticker", &ScreenShotManager::preview918SebelumSticker)
            .Field("preview916SebelumSticker", &ScreenShotManager::preview916SebelumSticker)
            .Field("preview920SebelumSticker", &ScreenShotManager::preview920SebelumSticker)
            .Field("preview918", &ScreenShotManager::preview918)
            .Field("preview916", &ScreenShotManager::preview916)
            .Field("preview920", &ScreenShotManager::preview920)
            .Field("ParentPreview918", &ScreenShotManager::ParentPreview918)
            .Field("ParentPreview916", &ScreenShotManager::ParentPreview916)
            .Field("ParentPreview920", &ScreenShotManager::ParentPreview920)
            .Field("PilihanPasangSticker", &ScreenShotManager::PilihanPasangSticker)
            .Field("FolderTersimpan", &ScreenShotManager::FolderTersimpan)
            .Field("PopUpGagalBagikan", &ScreenShotManager::PopUpGagalBagikan)
            .Field("phaseFoto1", &ScreenShotManager::phaseFoto1)
            .Field("phaseFoto2", &ScreenShotManager::phaseFoto2)
            .Op("TakePhoto", &ScreenShotManager::TakePhoto)
            .Op("finishEdit", &ScreenShotManager::finishEdit)
            .Op("AddSticker", &ScreenShotManager::AddSticker)
            .Op("TutupSticker", &ScreenShotManager::TutupSticker)
            .Op("BackToFoto", &ScreenShotManager::BackToFoto)
            .Op("BackToFoto2", &ScreenShotManager::BackToFoto2)
            .Op("SavePicture", &ScreenShotManager::SavePicture)
            .Op("SharePicture", &ScreenShotManager::SharePicture)
            .Op("TutupGagalBagikan", &ScreenShotManager::TutupGagalBagikan)
            .Op("closeAllPreview", &ScreenShotManager::closeAllPreview);
    }

    static constexpr const char* kFileName = "shared img.png";
    static constexpr const char* kAlbum = "Brisko Brisko AR Tatoo";
    static constexpr const char* kFileNamePattern = "My img {0}.png";
    static constexpr const char* kShareSubject = "Share Kivo";
    static constexpr const char* kShareText = "Download Brisko Brisko AR Tatoo";

    // 1 starts the first capture, 2 the final capture; any other phase nothing.
    void TakePhoto(int Phase);
    // The final capture, as TakePhoto(2).
    void finishEdit();
    // Shows the sticker palette and hides the choice panel.
    void AddSticker();
    // Closes the sticker palette (its close button, its handle, a tap beside it) and shows the choice
    // panel again, whose button opens the palette.
    void TutupSticker();
    // Leaves the before-sticker preview for the live view, clearing the board.
    void BackToFoto();
    // Leaves the final preview for the live view, clearing the board.
    void BackToFoto2();
    // Stores the last picture as a PNG in the gallery album and writes the album's folder into
    // `FolderTersimpan`, under the saved notice's text; nothing before the first capture.
    void SavePicture();
    // Shares the last photo file. With no file (before the first capture, or its write failed) it logs an
    // error, withdraws the shared notice and shows `PopUpGagalBagikan`, as a failed share does.
    void SharePicture();
    // Closes the notice of a failed share.
    void TutupGagalBagikan();
    // Hides the final panels and the before-sticker previews of all three layouts.
    void closeAllPreview();

    // The main camera's aspect ratio (width / height); the screen's own when there is no main camera.
    float MainCameraAspect() const;

    // The last captured picture; none before the first capture. Shared with the preview that shows it.
    std::shared_ptr<Image> ss;
    // The PNG bytes of `ss`, encoded once by the capture for the photo file and reused by gallery saves;
    // none when that encoding failed.
    std::shared_ptr<const Bytes> ssPng;
    // The photo file of the last capture; empty when none was written.
    std::string filePath;

    Ref<Node> efekfoto;
    Ref<Node> PhotoObstacle;
    Ref<Node> ListSticker;
    Ref<Node> addStickerScene;
    Ref<Node> FinalFoto;
    Ref<Node> preview918SebelumSticker, preview916SebelumSticker, preview920SebelumSticker;
    Ref<Node> preview918, preview916, preview920;
    Ref<Node> ParentPreview918, ParentPreview916, ParentPreview920;
    Ref<Node> PilihanPasangSticker;
    Ref<Label> FolderTersimpan;   // the saved notice's line naming the folder the photo went to
    Ref<Node> PopUpGagalBagikan;  // the notice that a share failed
    int phaseFoto1 = 1;
    int phaseFoto2 = 2;

  private:
    Routine TakeScreenShot();
    Routine TakeScreenshotAndSave();
    // Reads the whole screen into `ss`, writes the photo file and gives the picture to the widget of
    // `pictureNode`. Runs after the frame has been drawn.
    void Capture(Node* pictureNode);
    // Writes `ss` as "shared img.png" into the cache folder, made when missing; the path, or empty when the
    // file could not be written (logged).
    std::string WritePhotoFile();
    void FailShare(const std::string& reason);
    // Of three nodes, one per preview layout, the one of the layout that fits the main camera.
    Node* ForLayout(const Ref<Node>& for920, const Ref<Node>& for918, const Ref<Node>& for916) const;
    bool InCharacterPhotoScreen() const;
    // The sticker board's DestroyAllSticker, in the character photo screen only and when a board runs.
    void ClearBoard();
};

}  // namespace kivo
