// What FaceMask and the head-anchored model share: they run the face tracker on their screen and their own
// node is the picture surface, a unit square that shows the camera picture. Their start-up registers the
// surface as the tracker's preview-start handler (replacing whoever held it) and launches the tracker;
// each new picture resizes the surface and turns its parent (the picture frame) so that the picture's
// centre sits on the frame's origin; a camera switch runs behind the loading panel; leaving the screen
// shuts the tracker down first.
#pragma once

#include <memory>
#include <string>

#include "host/schema.h"
#include "host/services/face_tracker.h"

namespace kivo {

class Texture;

class FaceTrackingSurface : public Component {
  public:
    // The preview-start handler: called by the tracker with each new picture (placeholder or live).
    virtual void initCameraTexture(const std::shared_ptr<Texture>& preview, int rotate) = 0;

    // Switches between the front and the rear camera behind the loading panel.
    void ChangeCamera();
    // Shows the loading panel and leaves through pindahSceneAlt.
    void PindahScene(const std::string& NamaScene);
    // Re-issues the rear camera's set-up when it is in use, shuts the tracker down, loads the screen.
    void pindahSceneAlt(const std::string& NamaScene);

    Ref<Node> loadingScene;
    bool initDone = false;  // a picture has been set up; nothing happens per frame before
    bool frontal = true;    // the front camera is in use; the tracker's launch opens it

    // The two camera set-ups of a switch.
    struct CameraSetup {
        int width, height, framesPerSecond;
        bool frontCamera;
    };
    static constexpr CameraSetup kRearCamera{1280, 720, 60, false};
    static constexpr CameraSetup kFrontCamera{640, 480, 30, true};
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kLandmarkCount = 30;

  protected:
    template <typename T>
    static void DescribeTracking(Schema<T>& s) {
        s.Field("loadingScene", &T::loadingScene)
            .Op("ChangeCamera", &T::ChangeCamera)
            .Op("PindahScene", &T::PindahScene);
    }

    FaceTracker* tracker() const;
    // Registers initCameraTexture as the handler and launches the tracker, logging how that went.
    void StartTracker();
    // Puts the picture on the surface, sizes and places the surface and its frame, and fits the main
    // camera to it (FitToScreen).
    void PresentPicture(const std::shared_ptr<Texture>& preview, int rotate);
    // Sets the main camera's orthographic size so that the picture covers the whole screen, cut at two
    // edges and never shown with bands beside it: the largest view whose height and width both lie inside
    // the picture as the screen sees it (turned by the picture's rotation). Returns that half-height.
    virtual float FitToScreen();
    // Fits again when the screen has changed size since the last fit (a window resized); every frame.
    void KeepFitted();
    // Whether the picture is shown turned by a quarter, which puts its width upright on the screen.
    bool QuarterTurned() const;
    // Half the picture's extent along the screen's vertical, in whole pixels.
    float UprightHalfExtent() const;

  private:
    int pictureWidth_ = 0, pictureHeight_ = 0, rotate_ = 0;
    int fittedScreenWidth_ = 0, fittedScreenHeight_ = 0;

    Routine IeChangeCamera();
    void SetUp(const CameraSetup& setup);
};

}  // namespace kivo
