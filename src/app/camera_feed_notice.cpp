// The camera screens' DEMO badge and camera notice.
#include "app/camera_feed_notice.h"

#include "host/scene.h"
#include "settings/choose_language.h"

namespace kivo {

// Start picks the notice text once, while Update asks the camera service for the camera's state
// and switches the two nodes to match.
std::string CameraFeedNotice::MissingText(int language) {
    if (language == int(ChooseLanguage::Language::Malaysia))
        return "The camera cannot be opened.\nCheck that it is connected and free, then open this screen "
               "again.";
    return "Kamera tidak bisa dibuka.\nPeriksa kameranya tersambung dan tidak dipakai, lalu buka layar ini "
           "lagi.";
}

void CameraFeedNotice::Start() {
    const int language = ChooseLanguage::instance ? int(ChooseLanguage::instance->SelectedLanguage) : 0;
    if (CameraMissingText) CameraMissingText->text = MissingText(language);
    // Sets both nodes right away, so the layout's own state does not linger.
    Update();
}

void CameraFeedNotice::Update() {
    const CameraFeeds* feeds = services().cameraFeeds;
    const bool demo = feeds && feeds->IsDemo(camera);
    const bool missing = feeds && feeds->Unavailable(camera);
    // An unavailable camera wins over a demo one, and without a camera service both nodes are
    // hidden.
    SetActiveIfPresent(DemoBadge.get(), demo && !missing);
    SetActiveIfPresent(CameraMissing.get(), missing);
}

}  // namespace kivo
