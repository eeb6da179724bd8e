// The face tracker's lifecycle on a face-mode screen and the picture surface.
#include "face/face_tracking_surface.h"

#include <algorithm>

#include "host/camera.h"
#include "host/mesh_renderer.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/screen.h"
#include "host/texture.h"

namespace kivo {

// Null when the program has no tracker, so each use checks the result first.
FaceTracker* FaceTrackingSurface::tracker() const {
    return services().faceTracker;
}

// The handler is set before Launch, so a preview that starts during the launch already finds it.
// If the launch fails, the handler stays in place.
void FaceTrackingSurface::StartTracker() {
    FaceTracker* t = tracker();
    if (!t) {
        Debug::LogError(type().name + " on '" + node().Path() +
                        "': no face tracker; the face is not followed");
        return;
    }
    // The tracker outlives the screen; a handler left behind by a destroyed surface is never called.
    t->SetPreviewStartHandler(
        [self = Ref<FaceTrackingSurface>(this)](const std::shared_ptr<Texture>& preview, int rotate) {
            // initCameraTexture is virtual, so the picture reaches the derived component's own
            // version, such as the one in FaceMask.
            if (FaceTrackingSurface* surface = self.get()) surface->initCameraTexture(preview, rotate);
        });
    if (t->Launch() < 0)
        Debug::LogError("Failed to initialize tracker.");
    else
        Debug::Log("Tracker initialization succeeded");
}

void FaceTrackingSurface::PresentPicture(const std::shared_ptr<Texture>& preview, int rotate) {
    if (auto* renderer = node().GetComponent<MeshRenderer>()) renderer->material().mainTexture = preview;
    // The preview must not be null, as its size is read without a check.
    const int w = preview->width(), h = preview->height();
    // Whole-number halves: an odd width puts the surface on a whole pixel.
    const float halfW = float(w / 2), halfH = float(h / 2);
    // Size and rotation are stored before FitToScreen, which works from them and not from the
    // texture.
    pictureWidth_ = w;
    pictureHeight_ = h;
    rotate_ = rotate;

    Node& surface = node();
    surface.localScale = {float(w), float(h), 1};
    surface.localPosition = {halfW, halfH, 1};
    if (Node* frame = surface.parent()) {
        // The order matters: with the position zeroed and the rotation set, the matrix only turns
        // the offset. Moving the frame by the turned, negated surface position brings the
        // picture's middle to the origin when nothing above the frame is transformed. A 1280x720
        // picture has its surface at (640, 360, 1), and the frame cancels exactly that offset at
        // any rotation.
        frame->localPosition = {};
        frame->SetEulerAngles({0, 0, float(rotate)});
        frame->localPosition = frame->localToWorldMatrix().MultiplyPoint(-surface.localPosition);
    }
    FitToScreen();
}

bool FaceTrackingSurface::QuarterTurned() const {
    // Adding 180 brings negative angles into range: -90 becomes 90 and counts as a quarter turn,
    // as do 90 and 270, while 0 and 180 do not.
    return ((rotate_ % 180) + 180) % 180 == 90;
}

// A quarter turn swaps the sides: 1280x720 at 90 degrees stands 1280 high, so the half is 640.
float FaceTrackingSurface::UprightHalfExtent() const {
    return float((QuarterTurned() ? pictureWidth_ : pictureHeight_) / 2);
}

float FaceTrackingSurface::FitToScreen() {
    const Screen* screen = services().screen;
    const int sw = screen ? screen->width() : 0, sh = screen ? screen->height() : 0;
    // Remembered even when the size is zero, so KeepFitted notices as soon as a real size appears.
    fittedScreenWidth_ = sw;
    fittedScreenHeight_ = sh;
    const float uprightHalf = UprightHalfExtent();
    const float acrossHalf = float((QuarterTurned() ? pictureHeight_ : pictureWidth_) / 2);
    // A screen of no size (none yet) keeps the whole picture's height in view.
    const float aspect = sw > 0 && sh > 0 ? float(sw) / float(sh) : 0;
    // The smaller value makes the picture cover the screen, cropping what sticks out. For 1280x720
    // turned by 90 degrees the halves are 640 and 360; a 1200x1600 screen has aspect 0.75, so the
    // view's half height is min(640, 480) = 480 and the picture's full width just fits.
    const float halfHeight = aspect > 0 ? std::min(uprightHalf, acrossHalf / aspect) : uprightHalf;
    if (Camera* main = Camera::Main(scene())) main->orthographicSize = halfHeight;
    return halfHeight;
}

void FaceTrackingSurface::KeepFitted() {
    const Screen* screen = services().screen;
    // A width of 0 means no picture has arrived yet, so there is nothing to fit.
    if (!screen || pictureWidth_ == 0) return;
    if (screen->width() != fittedScreenWidth_ || screen->height() != fittedScreenHeight_) FitToScreen();
}

void FaceTrackingSurface::SetUp(const CameraSetup& setup) {
    if (FaceTracker* t = tracker())
        t->SetupCamera(setup.width, setup.height, setup.framesPerSecond, setup.frontCamera);
}

void FaceTrackingSurface::ChangeCamera() {
    StartRoutine(IeChangeCamera());
}

Routine FaceTrackingSurface::IeChangeCamera() {
    SetActiveIfPresent(loadingScene.get(), true);
    const bool wasFront = frontal;
    // Flipped before the wait, so a screen change during the 1.5 seconds already sees the new
    // camera. It flips even without a tracker, when SetUp does nothing.
    frontal = !frontal;
    SetUp(wasFront ? kRearCamera : kFrontCamera);
    co_await WaitForSeconds{1.5};
    SetActiveIfPresent(loadingScene.get(), false);
}

void FaceTrackingSurface::PindahScene(const std::string& NamaScene) {
    SetActiveIfPresent(loadingScene.get(), true);
    pindahSceneAlt(NamaScene);
}

void FaceTrackingSurface::pindahSceneAlt(const std::string& NamaScene) {
    if (!frontal) SetUp(kRearCamera);
    // The tracker outlives the screen, so it has to be stopped here; loading another screen would
    // not do it.
    if (FaceTracker* t = tracker()) t->Shutdown();
    scene().LoadScreen(NamaScene);
}

}  // namespace kivo
