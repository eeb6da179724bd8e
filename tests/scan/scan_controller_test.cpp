// The scan controller: opening a scan screen, the found/lost edges of the tracking loop, pause and resume,
// closing the screen and the delayed screen change.
#include <gtest/gtest.h>

#include "host/mesh_renderer.h"
#include "host/ui/button.h"
#include "run/game_manager.h"
#include "scan/variable_script.h"
#include "scan_fixture.h"

namespace kivo::testing {
namespace {

using Strings = std::vector<std::string>;

// Opens the scan screen on the test host, feeds it tracker reports frame by frame, and checks what
// the controller, the marker nodes and the information animator make of them. OpenScan runs one
// frame with nothing tracked, so a test's first Track is a real found edge; Track and TrackNothing
// then set the report and step one frame. The host records tracker and camera calls in order, and
// tests clear that list just before the action they examine. GameManager's members are static, so
// what a reveal or a screen writes there can be read after the screen has closed.
const Vec3 kZephraAt{0.1f, 0.2f, 1.5f};
// Differs from kZephraAt in all three coordinates, so a marker posed with the other card's
// position fails the comparison.
const Vec3 kVesperAt{-0.3f, 0.1f, 1.2f};

TEST_F(ScanScreen, OpeningLoadsEveryMarkersDataThenStartsTheTrackerAndItsCamera) {
    OpenScan();
    const std::string assets = host.services.folders.streamingAssetsPath;
    // The whole list is compared, so the order counts: a marker's file is added and loaded before
    // the next one is added, and the tracker and camera start after the fourth load.
    EXPECT_EQ(host.tracker.calls,
              (Strings{"AddTrackerData " + assets + "/Kartu_Zephra_1.dat false", "LoadTrackerData",
                       "AddTrackerData " + assets + "/Kartu_Vesper_1.dat false", "LoadTrackerData",
                       "AddTrackerData " + assets + "/Kartu_Nokta_1.dat false", "LoadTrackerData",
                       "AddTrackerData " + assets + "/Tattoo_Mosswen_1.dat false", "LoadTrackerData",
                       "StartTracker 2", "Camera.Start"}));
    EXPECT_EQ(host.scene->vSyncCount, 0);
    EXPECT_EQ(host.scene->targetFrameRate, 60);
    EXPECT_EQ(controller()->imageTrackablesMap.size(), 4u);
    EXPECT_EQ(GameManager::DICVariableScript.size(), 4u);
    // The entry is keyed by marker name and points at the marker's node in the open screen; once
    // that screen closes, the same pointer reads null.
    EXPECT_EQ(GameManager::DICVariableScript.at("Kartu_Zephra_1")->marker.get(), marker("Kartu_Zephra_1"));
    EXPECT_TRUE(host.log.Contains("Success")) << "the camera's result code is logged";
    EXPECT_NE(host.Find("BackKeyWatcher"), nullptr);
}

TEST_F(ScanScreen, ACardHeldStillRevealsOnceAndHidesOnceWhenItIsGone) {
    OpenScan();
    EXPECT_FALSE(controller()->MarkerFound);
    Track({Seen("Kartu_Zephra_1", kZephraAt)});
    EXPECT_TRUE(controller()->MarkerFound);
    EXPECT_EQ(info()->playCount(), 1);
    EXPECT_EQ(info()->currentState(), "ScanFound");
    // Five more frames with the same report: the play count stays 1 and the name stays logged
    // once, so both follow the found edge and not the tracked frame.
    for (int i = 0; i < 5; ++i) Track({Seen("Kartu_Zephra_1", kZephraAt)});
    EXPECT_EQ(info()->playCount(), 1) << "no further reveal while the card stays";
    EXPECT_EQ(host.log.Count("Kartu_Zephra_1"), 1);

    TrackNothing();
    EXPECT_FALSE(controller()->MarkerFound);
    EXPECT_EQ(info()->playCount(), 2);
    EXPECT_EQ(info()->currentState(), "ScanNotFound");
    // A second empty frame is no second lost edge. One reveal and one hide make 2 plays, and the
    // count stays there.
    TrackNothing();
    EXPECT_EQ(info()->playCount(), 2);
}

TEST_F(ScanScreen, MovingStraightToAnotherCardRevealsNothingNew) {
    OpenScan();
    // Taken before the reveal, because the reveal moves the model from Models to its marker and
    // the path Models/Zephra would no longer find it.
    Node* zephra = model("Zephra");
    Track({Seen("Kartu_Zephra_1", kZephraAt)});
    // Vesper replaces Zephra with no empty frame between them. Something is tracked throughout, so
    // there is neither a lost edge nor a second found edge, and the selection stays with the first
    // card while the new marker is still posed.
    Track({Seen("Kartu_Vesper_1", kVesperAt)});
    Track({Seen("Kartu_Vesper_1", kVesperAt)});
    EXPECT_EQ(info()->playCount(), 1);
    EXPECT_EQ(GameManager::SelectedCharacter, "Kartu_Zephra_1");
    EXPECT_EQ(zephra->parent(), marker("Kartu_Zephra_1")) << "the first card's character stays on its marker";
    ExpectNear(marker("Kartu_Vesper_1")->position(), kVesperAt);
}

TEST_F(ScanScreen, TwoMarkersInOneFrameAreBothPosedAndTheLaterOneIsRevealed) {
    OpenScan();
    Track({Seen("Kartu_Zephra_1", kZephraAt), Seen("Kartu_Vesper_1", kVesperAt)});
    ExpectNear(marker("Kartu_Zephra_1")->position(), kZephraAt);
    ExpectNear(marker("Kartu_Vesper_1")->position(), kVesperAt);
    // With two items in the found frame, the last in report order becomes the trackable and the
    // selected character. The first is posed but its name is never logged.
    EXPECT_EQ(controller()->trackable.name, "Kartu_Vesper_1");
    EXPECT_EQ(GameManager::SelectedCharacter, "Kartu_Vesper_1");
    EXPECT_EQ(host.log.Count("Kartu_Zephra_1"), 0);
}

TEST_F(ScanScreen, TrackedMarkersShowTheirContentAndTheOthersHideIt) {
    OpenScan();
    auto* zephraFrame = host.Get<MeshRenderer>("Markers/Kartu_Zephra_1/Frame");
    auto* vesperFrame = host.Get<MeshRenderer>("Markers/Kartu_Vesper_1/Frame");
    Track({Seen("Kartu_Zephra_1", kZephraAt)});
    EXPECT_TRUE(zephraFrame->enabled());
    EXPECT_FALSE(vesperFrame->enabled());
    // The background shows the very image the tracker holds, so the picture behind the models
    // belongs to the tracked frame.
    EXPECT_EQ(host.Get<CameraBackgroundBehaviour>("ARCamera")->picture(), host.tracker.cameraImage);
    TrackNothing();
    EXPECT_FALSE(zephraFrame->enabled());
}

TEST_F(ScanScreen, AnotherScreenNamePosesMarkersButNeverReveals) {
    // The layout is the same as the scan screen's, so the screen name alone makes the difference
    // here.
    OpenScan(kPreviewScreen);
    Track({Seen("Kartu_Zephra_1", kZephraAt)});
    ExpectNear(marker("Kartu_Zephra_1")->position(), kZephraAt);
    TrackNothing();
    EXPECT_FALSE(controller()->MarkerFound);
    // A reveal and a hide would each have added a play, so 0 after a tracked and an empty frame
    // shows that neither edge was acted on.
    EXPECT_EQ(info()->playCount(), 0);
    EXPECT_TRUE(GameManager::listTerScan.empty());
    EXPECT_EQ(host.Get<VariableScript>("Markers/Kartu_Zephra_1")->data->NamaMarker, "")
        << "anchors learn their marker name only in the scan screens";
}

TEST_F(ScanScreen, PauseAndResumeStopAndRestartTrackingAndKeepTheRevealedCharacter) {
    OpenScan();
    Track({Seen("Kartu_Zephra_1", kZephraAt)});
    // Dropping the calls made on opening leaves just those of the pause in the list.
    host.tracker.ClearCalls();
    host.scene->SetApplicationPaused(true);
    // Pausing stops the tracker before its camera, and resuming starts the camera before the
    // tracker. The resume order is the reverse of the opening, where StartTracker comes first.
    EXPECT_EQ(host.tracker.calls, (Strings{"StopTracker", "Camera.Stop"}));
    // The report is emptied during the pause and three frames run, which without the pause would
    // be a lost edge.
    host.tracker.SeeNothing();
    host.Step(3);
    EXPECT_TRUE(controller()->MarkerFound) << "no tracking state while paused: nothing is lost";

    host.tracker.ClearCalls();
    host.scene->SetApplicationPaused(false);
    EXPECT_EQ(host.tracker.calls, (Strings{"Camera.Start", "StartTracker 2"}));
    EXPECT_TRUE(controller()->MarkerFound);
    // The first empty frame after the resume gives the lost edge that the pause held back.
    TrackNothing();
    EXPECT_FALSE(controller()->MarkerFound);
    EXPECT_EQ(info()->currentState(), "ScanNotFound");
}

TEST_F(ScanScreen, ClosingTheScreenResetsTheTrackerAndLeavesTheAnchorsReadable) {
    OpenScan();
    // Moves the option away from Normal first, so that the reset on closing can be seen.
    host.Get<Button>("Canvas/MultiButton")->Press();
    EXPECT_EQ(host.tracker.option, TrackingOption::Multi);
    host.tracker.ClearCalls();
    host.Open(screens::kMainMenu);
    // The option is reset while the tracker still exists; then the tracker is stopped and
    // destroyed, and the camera stops last.
    EXPECT_EQ(host.tracker.calls,
              (Strings{"SetTrackingOption 1", "StopTracker", "DestroyTracker", "Camera.Stop"}));
    EXPECT_EQ(host.tracker.option, TrackingOption::Normal);
    EXPECT_TRUE(host.log.Contains("apakek mati kamera"));

    // Asserted before the lookup below, since at() throws on a missing key.
    ASSERT_EQ(GameManager::DICVariableScript.count("Kartu_Zephra_1"), 1u);
    // The data outlives the node it describes: marker name and sticker names stay readable from
    // the map, while the marker pointer reads null. Code that uses an anchor after the screen has
    // closed must check that pointer.
    const AnchorData& anchor = *GameManager::DICVariableScript.at("Kartu_Zephra_1");
    EXPECT_EQ(anchor.NamaMarker, "Kartu_Zephra_1");
    EXPECT_EQ(anchor.NamaSticker, (Strings{"ST_Zephra_1", "ST_Zephra_2"}));
    EXPECT_EQ(anchor.marker.get(), nullptr) << "the marker node died with its screen";
    EXPECT_NE(host.Find("BackKeyWatcher"), nullptr) << "the back-key watcher persists";
}

TEST_F(ScanScreen, ModeOperationsSetTheTrackingOption) {
    OpenScan();
    struct Row {
        // A pointer to member function, so one loop can call the three operations on the live
        // controller.
        void (ImageTrackerSample::*op)();
        TrackingOption option;
    };
    for (Row row : {Row{&ImageTrackerSample::SetMultiMode, TrackingOption::Multi},
                    Row{&ImageTrackerSample::SetExtendedMode, TrackingOption::Extended},
                    Row{&ImageTrackerSample::SetNormalMode, TrackingOption::Normal}}) {
        (controller()->*row.op)();
        EXPECT_EQ(host.tracker.option, row.option);
    }
}

TEST_F(ScanScreen, PindahSceneShowsLoadingAndStopsTheCameraAtOnceThenLoadsOneSecondLater) {
    OpenScan();
    host.tracker.ClearCalls();
    controller()->PindahScene(screens::kMainMenu);
    EXPECT_TRUE(host.At("Canvas/Loading")->activeSelf());
    EXPECT_EQ(host.tracker.calls, (Strings{"Camera.Stop"}));
    // At the host's 0.05 s a frame, 0.95 s is 19 frames and the Step below is the twentieth, which
    // completes the second. The old screen must still be active one frame earlier.
    host.Run(0.95);
    EXPECT_EQ(host.scene->activeScreen(), screens::kScanMarker);
    host.Step();
    EXPECT_EQ(host.scene->activeScreen(), screens::kMainMenu);
    // Closing the scan screen stops the camera too, as the closing test shows, but here
    // PindahScene has already done so, and the count stays 1.
    EXPECT_EQ(host.tracker.CallsStartingWith("Camera.Stop").size(), 1u)
        << "a stopped camera is not stopped again";
}

TEST_F(ScanScreen, TheBackButtonOnlyWritesLastScene) {
    OpenScan();
    host.log.Clear();
    controller()->OnClickBackButton();
    EXPECT_EQ(host.log.Texts(), (Strings{"Last scene"}));
    EXPECT_EQ(host.scene->activeScreen(), screens::kScanMarker);
}

TEST_F(ScanScreen, OnAndroidPackagedDataArriveFramesLaterAfterTheTrackerStarted) {
    // Platform and delay are set before the screen opens, because opening it already starts the
    // copies.
    host.services.platform = RuntimePlatform::Android;
    host.packagedFiles.framesToComplete = 3;
    OpenScan();
    EXPECT_EQ(host.packagedFiles.started, (Strings{"Kartu_Zephra_1.dat", "Kartu_Vesper_1.dat",
                                                   "Kartu_Nokta_1.dat", "Tattoo_Mosswen_1.dat"}));
    // No data call appears yet: the tracker and camera start without waiting for the files, unlike
    // the order in the opening test.
    EXPECT_EQ(host.tracker.calls, (Strings{"StartTracker 2", "Camera.Start"}));
    // OpenScan has already run one frame. After two more nothing is loaded, and the third brings
    // all four files.
    host.Step(2);
    EXPECT_TRUE(host.tracker.loaded.empty());
    host.Step();
    // The files are loaded from the persistent data folder they were copied to, not from the
    // streaming assets path used in the opening test.
    const std::string data = host.services.folders.persistentDataPath;
    EXPECT_EQ(host.tracker.loaded, (Strings{data + "/Kartu_Zephra_1.dat", data + "/Kartu_Vesper_1.dat",
                                            data + "/Kartu_Nokta_1.dat", data + "/Tattoo_Mosswen_1.dat"}));
    EXPECT_EQ(host.tracker.CallsStartingWith("LoadTrackerData").size(), 4u)
        << "each file loads when it arrives";
}

}  // namespace
}  // namespace kivo::testing
