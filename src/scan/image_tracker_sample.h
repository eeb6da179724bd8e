// The scan controller of the card and tattoo screens: it registers the screen's markers, runs the image
// tracker and its camera, poses the tracked markers every frame and reveals or hides the character when a
// marker is found or lost.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collection/save_manager.h"
#include "host/camera_background_behaviour.h"
#include "host/image_target.h"
#include "host/services/image_tracker.h"
#include "host/ui/animator.h"
#include "host/ui/audio_player.h"
#include "host/ui/label.h"
#include "host/ui/sprite_image.h"
#include "scan/scan_hints.h"
#include "scan/tracker_controller_base.h"
#include "scan/variable_script.h"

namespace kivo {

class ImageTrackerSample : public TrackerControllerBase {
  public:
    static constexpr std::string_view kTypeName = "ImageTrackerSample";
    static void Describe(Schema<ImageTrackerSample>& s);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    void SetNormalMode();
    void SetExtendedMode();
    void SetMultiMode();
    // Shows the loading node, stops the tracker camera and loads the named screen 1.0 s later.
    void PindahScene(std::string NamaScene);

    // The reveal and the hide, called on the found and lost edges; they act on `trackable`.
    void CardCallGameObject();
    void TattooCallGameObject();
    void CardUnCallGameObject();
    void TattooUnCallGameObject();
    // Shows the display name of a character token in `NamaCharacter`.
    void TampianNama(std::string Nama);
    // Puts the body of `Summoned` back at its parking scale.
    void perbaikanScale();

    // Trackable name → marker, in the order the markers were registered.
    std::vector<std::pair<std::string, Ref<ImageTarget>>> imageTrackablesMap;
    Ref<CameraBackgroundBehaviour> cameraBackgroundBehaviour;
    // The frame's last tracked item (the highest index).
    Trackable trackable;
    // True between a reveal and the next hide.
    bool MarkerFound = false;
    // The save component on the node named "AudioManager", found when the controller first runs.
    Ref<SaveManager> SaveGameObject;
    Ref<Node> loadingScene;

    // The model placed by the last reveal that found one; never cleared.
    Ref<Node> Summoned;
    Ref<Node> ScanFrame;
    Ref<Animator> CharacterInformation;
    Ref<SpriteImage> PPCharacter;
    Ref<Label> NamaCharacter;
    Ref<AudioPlayer> ScanSound;

    // The words over the camera picture, given each frame's reading and whether a character is revealed.
    Ref<ScanHints> Hints;
    // The marks on the mode buttons: the one of the tracking mode set last (normal when the screen opens) is
    // shown, the others hidden.
    Ref<Node> NormalModeOn, ExtendedModeOn, MultiModeOn;

  private:
    ImageTarget* FindMarker(const std::string& trackableName) const;
    // Whether a tracked print's centre lies in the part of the camera picture the screen shows.
    bool OnScreen(const TrackingState& state, const Trackable& item) const;
    // Sets the tracker's option and shows it on the mode buttons; ShowMode only shows it.
    void ChooseMode(TrackingOption option);
    void ShowMode(TrackingOption option);
    void RegisterMarkers();
    void AddTrackerData();
    void AddAndLoad(const std::string& path);
    void DisableAllTrackables();
    Routine IePindahScene(std::string NamaScene);

    void FindSaveManager();
    void Reveal(JenisMarker kind);
    void Save();
    void Hide();
    void PlaceModels(const std::string& markerName, const std::string& token);

    // The one completion step of every packaged-file extraction, made on first use.
    std::function<void(const std::string&)> extractionDone_;
    // Reported names that belong to no marker, each warned about once.
    std::set<std::string> unknownNames_;
    // Markers found outside the shown part of the picture, each said once.
    std::set<std::string> offScreenNames_;
};

}  // namespace kivo
