// The scan controller's life: opening the screen, the per-frame tracking loop, pause and resume, closing
// the screen and the delayed screen change.
#include "scan/image_tracker_sample.h"

#include <cmath>

#include "app/back_key_watcher.h"
#include "host/camera.h"
#include "host/camera_view.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/packaged_files.h"
#include "host/services/screen.h"
#include "run/game_manager.h"
#include "run/screen_names.h"

namespace kivo {

// `cameraBackgroundBehaviour`, `SaveGameObject` and `Summoned` are not listed because code fills
// them: Awake, FindSaveManager and PlaceModels.
void ImageTrackerSample::Describe(Schema<ImageTrackerSample>& s) {
    s.Field("loadingScene", &ImageTrackerSample::loadingScene)
        .Field("ScanFrame", &ImageTrackerSample::ScanFrame)
        .Field("CharacterInformation", &ImageTrackerSample::CharacterInformation)
        .Field("PPCharacter", &ImageTrackerSample::PPCharacter)
        .Field("NamaCharacter", &ImageTrackerSample::NamaCharacter)
        .Field("ScanSound", &ImageTrackerSample::ScanSound)
        .Field("Hints", &ImageTrackerSample::Hints)
        .Field("NormalModeOn", &ImageTrackerSample::NormalModeOn)
        .Field("ExtendedModeOn", &ImageTrackerSample::ExtendedModeOn)
        .Field("MultiModeOn", &ImageTrackerSample::MultiModeOn)
        .Op("SetNormalMode", &ImageTrackerSample::SetNormalMode)
        .Op("SetExtendedMode", &ImageTrackerSample::SetExtendedMode)
        .Op("SetMultiMode", &ImageTrackerSample::SetMultiMode)
        .Op("PindahScene", &ImageTrackerSample::PindahScene)
        .Op("OnClickBackButton", &ImageTrackerSample::OnClickBackButton)
        .Op("TampianNama", &ImageTrackerSample::TampianNama);
}

// A missing background component is reported once here. Update checks for it each frame and then
// leaves before any marker is shown or revealed.
void ImageTrackerSample::Awake() {
    BackKeyWatcher::EnsureExists(scene());
    cameraBackgroundBehaviour = scene().FindObjectOfType<CameraBackgroundBehaviour>();
    if (!cameraBackgroundBehaviour)
        Debug::LogError(
            "ImageTrackerSample: the screen has no CameraBackgroundBehaviour component; "
            "tracking results will not be used");
}

// Markers must be registered before AddTrackerData, which walks the map that RegisterMarkers
// fills. A tracker that fails to start is logged and the screen still opens.
void ImageTrackerSample::Start() {
    scene().vSyncCount = 0;
    scene().targetFrameRate = 60;
    RegisterMarkers();
    AddTrackerData();
    if (ImageTracker* tracker = services().imageTracker)
        if (Status s = tracker->StartTracker(TrackerType::Image); !s) Debug::LogError(s.message());
    StartCamera();
    FindSaveManager();
    // Opening does not change the option; it is normal, as every closing scan screen leaves it.
    ShowMode(TrackingOption::Normal);
}

// When nothing is found `SaveGameObject` stays null, and Save then does nothing, so reveals keep
// working in memory.
void ImageTrackerSample::FindSaveManager() {
    Node* audioManager = scene().Find("AudioManager");
    SaveGameObject = audioManager ? audioManager->GetComponent<SaveManager>() : nullptr;
    if (!SaveGameObject)
        Debug::LogWarning(
            "ImageTrackerSample: no SaveManager on a node named AudioManager; revealed markers "
            "are collected but not saved");
}

// A linear search is enough to find the one match, since RegisterMarkers lets each name in once.
// The result is null for an unknown name, so callers must check it.
ImageTarget* ImageTrackerSample::FindMarker(const std::string& trackableName) const {
    for (auto& [name, marker] : imageTrackablesMap)
        if (name == trackableName) return marker.get();
    return nullptr;
}

// Rebuilds both lookups from the markers in the scene. They are cleared first, so anchors of the
// previous scan screen cannot answer for this one's names.
void ImageTrackerSample::RegisterMarkers() {
    imageTrackablesMap.clear();
    GameManager::DICVariableScript.clear();
    for (ImageTarget* target : scene().FindObjectsOfType<ImageTarget>()) {
        const std::string& name = target->trackableName;
        if (FindMarker(name)) {
            Debug::LogWarning("two markers are named '" + name + "'; '" + target->node().Path() +
                              "' is ignored and the first one is kept");
            continue;
        }
        imageTrackablesMap.emplace_back(name, target);
        auto* anchor = target->node().GetComponent<VariableScript>();
        // The marker stays registered without an anchor: it is still tracked and can be revealed,
        // but PlaceModels finds no entry for it and places nothing.
        if (!anchor) {
            Debug::LogWarning("marker '" + name + "' has no VariableScript; its character cannot be placed");
            continue;
        }
        GameManager::DICVariableScript.try_emplace(name, anchor->data);
    }
}

// The two steps report separately, and loading is attempted even when adding this path failed.
void ImageTrackerSample::AddAndLoad(const std::string& path) {
    ImageTracker* tracker = services().imageTracker;
    if (!tracker) return;
    if (Status s = tracker->AddTrackerData(path, false); !s) Debug::LogError(s.message());
    if (Status s = tracker->LoadTrackerData(); !s) Debug::LogError(s.message());
}

// Chooses a route for each marker's recognition data. An absolute path is used as it stands; a
// packaged file is joined to the streaming assets folder, so folder "/data" and file "a.bin" give
// "/data/a.bin". On Android packaged files go through the extractor instead. Markers with no file
// name or another storage type add nothing.
void ImageTrackerSample::AddTrackerData() {
    for (auto& [name, ref] : imageTrackablesMap) {
        ImageTarget* target = ref.get();
        if (!target || target->dataFileName.empty()) continue;
        if (target->storageType == StorageType::AbsolutePath) {
            AddAndLoad(target->dataFileName);
            continue;
        }
        if (target->storageType != StorageType::Packaged) continue;
        if (services().platform != RuntimePlatform::Android) {
            AddAndLoad(services().folders.streamingAssetsPath + "/" + target->dataFileName);
            continue;
        }
        PackagedFileExtractor* extractor = services().packagedFiles;
        if (!extractor) {
            Debug::LogError("no packaged-file extraction: recognition data '" + target->dataFileName +
                            "' cannot be loaded");
            continue;
        }
        // The callback is a member so that it outlives this loop pass, as the extraction routine
        // may finish in a later frame. It captures `this`, so it must not be called after the
        // controller is gone.
        if (!extractionDone_) extractionDone_ = [this](const std::string& path) { AddAndLoad(path); };
        StartRoutine(extractor->Extract(target->dataFileName, extractionDone_));
    }
}

void ImageTrackerSample::DisableAllTrackables() {
    for (auto& [name, marker] : imageTrackablesMap)
        if (marker) marker->HideContent();
}

// Hides all marker content first and then shows again what this frame's tracking reports, so a
// marker that drops out of the results disappears without any bookkeeping. A frame without a
// tracking state ends early and leaves `MarkerFound` untouched, so it counts as neither found nor
// lost.
void ImageTrackerSample::Update() {
    DisableAllTrackables();
    ImageTracker* tracker = services().imageTracker;
    std::optional<TrackingState> state = tracker ? tracker->UpdateTrackingState() : std::nullopt;
    if (!state || !cameraBackgroundBehaviour) return;
    cameraBackgroundBehaviour->UpdateCameraBackgroundImage(*state);

    // Only items of registered markers count, and only where the screen shows them; anything else the
    // tracker reports is skipped.
    int count = 0;
    for (const Trackable& item : state->result.items) {
        ImageTarget* marker = FindMarker(item.name);
        if (!marker) {
            // `insert` returns true in `second` only for a name not seen before, which keeps a
            // repeated report from logging on each frame.
            if (unknownNames_.insert(item.name).second)
                Debug::LogWarning("the tracker reports '" + item.name +
                                  "', which is no marker of this screen");
            continue;
        }
        if (!OnScreen(*state, item)) {
            if (offScreenNames_.insert(item.name).second)
                Debug::Log("'" + item.name +
                           "' lies outside the part of the camera picture the screen shows");
            continue;
        }
        // Each accepted item overwrites the last, so with two markers A and B reported in that
        // order both are shown, but the reveal acts on B.
        trackable = item;
        marker->ShowAt(item);
        ++count;
    }

    const std::string& screen = scene().activeScreen();
    const bool cards = screen == screens::kScanMarker;
    const bool tattoos = screen == screens::kScanTatoo;
    // Only the change between no markers and some markers acts. Counts of 0, 2, 1, 0 over four
    // frames reveal on the second frame and hide on the fourth; the drop from 2 to 1 does nothing.
    // On any screen other than the two scan screens neither edge fires.
    if (count > 0 && !MarkerFound && (cards || tattoos)) {
        if (cards)
            CardCallGameObject();
        else
            TattooCallGameObject();
        MarkerFound = true;
    } else if (count == 0 && MarkerFound && (cards || tattoos)) {
        if (cards)
            CardUnCallGameObject();
        else
            TattooUnCallGameObject();
        MarkerFound = false;
    }
    // The hints come after the edge handling, so they see this frame's `MarkerFound` and not the
    // previous one.
    if (ScanHints* hints = Hints.get()) hints->Show(state->hint, MarkerFound);
}

bool ImageTrackerSample::OnScreen(const TrackingState& state, const Trackable& item) const {
    // The picture fills the drawing camera's viewport cut to its shape (FitPicture); a print is seen when
    // its centre projects inside that viewport. Without a pinhole, a camera or a screen nothing is cut.
    const Camera* camera = cameraBackgroundBehaviour->node().GetComponent<Camera>();
    const Screen* screen = services().screen;
    const CameraIntrinsics& k = state.intrinsics;
    // Unusable intrinsics count as on screen, so missing calibration never suppresses a marker.
    // The check also keeps zero sizes and focal lengths out of the projection below.
    if (!camera || !screen || k.width <= 0 || k.height <= 0 || k.fx <= 0 || k.fy <= 0) return true;
    const Rect viewport = PixelRect(*camera, screen->width(), screen->height());
    const PictureLens lens{k, state.pictureRotation, state.pictureMirrored};
    const Mat4 projection = LensProjection(lens, viewport, camera->nearClipPlane, camera->farClipPlane);
    const Vec3 p = item.pose.Translation();
    // Clip coordinates of the point (x, y, z, 1): the projection's rows 0, 1 and 3.
    const auto row = [&](int r) {
        return projection(r, 0) * p.x + projection(r, 1) * p.y + projection(r, 2) * p.z + projection(r, 3);
    };
    const float w = row(3);
    // A point with w of zero or less is not in front of the camera, and must be rejected before
    // the comparison below, which relies on a positive w.
    if (w <= 0) return false;
    // The same test as x/w and y/w lying within -1 to 1, without dividing. With w = 2, x = 1.5
    // passes and x = -3 fails. Depth is not compared, so the near and far planes do not cut a
    // marker here.
    return std::abs(row(0)) <= w && std::abs(row(1)) <= w;
}

// Resume reverses the pause order: the tracker stops before its camera does and starts again after
// it. The camera is handled even when there is no tracker service.
void ImageTrackerSample::OnApplicationPause(bool paused) {
    ImageTracker* tracker = services().imageTracker;
    if (paused) {
        if (tracker) tracker->StopTracker();
        StopCamera();
    } else {
        StartCamera();
        if (tracker)
            if (Status s = tracker->StartTracker(TrackerType::Image); !s) Debug::LogError(s.message());
    }
}

void ImageTrackerSample::OnDestroy() {
    imageTrackablesMap.clear();
    if (ImageTracker* tracker = services().imageTracker) {
        // The option is put back before the tracker is destroyed. Start only marks the normal
        // button and does not set the option, so the next scan screen depends on this reset to
        // match what its buttons show.
        tracker->SetTrackingOption(TrackingOption::Normal);
        tracker->StopTracker();
        tracker->DestroyTracker();
    }
    StopCamera();
    Debug::Log("apakek mati kamera");
}

void ImageTrackerSample::SetNormalMode() {
    ChooseMode(TrackingOption::Normal);
}

void ImageTrackerSample::SetExtendedMode() {
    ChooseMode(TrackingOption::Extended);
}

void ImageTrackerSample::SetMultiMode() {
    ChooseMode(TrackingOption::Multi);
}

// The button marks follow the choice even without a tracker, so the marks alone do not prove that
// an option was applied.
void ImageTrackerSample::ChooseMode(TrackingOption option) {
    if (ImageTracker* tracker = services().imageTracker) tracker->SetTrackingOption(option);
    ShowMode(option);
}

// Each mark is compared with the same option, so choosing one mode also clears the other two.
void ImageTrackerSample::ShowMode(TrackingOption option) {
    SetActiveIfPresent(NormalModeOn.get(), option == TrackingOption::Normal);
    SetActiveIfPresent(ExtendedModeOn.get(), option == TrackingOption::Extended);
    SetActiveIfPresent(MultiModeOn.get(), option == TrackingOption::Multi);
}

void ImageTrackerSample::PindahScene(std::string NamaScene) {
    StartRoutine(IePindahScene(std::move(NamaScene)));
}

// `NamaScene` is taken by value so that the coroutine owns the text across the wait; a reference
// could dangle once PindahScene has returned. The loading node is shown and the camera stopped
// before the wait, and the screen is replaced only after it.
Routine ImageTrackerSample::IePindahScene(std::string NamaScene) {
    SetActiveIfPresent(loadingScene.get(), true);
    StopCamera();
    co_await WaitForSeconds{1.0};
    scene().LoadScreen(NamaScene);
}

}  // namespace kivo
