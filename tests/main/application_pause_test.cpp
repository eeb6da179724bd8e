// Pausing the program while its window is in the background: through the scene's pause call the scan
// screen stops its tracker and camera, the desktop's part follows, and coming back starts them again.
#include "main/application_pause.h"

#include <gtest/gtest.h>

#include "scan/scan_fixture.h"

namespace kivo::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(ScanScreen, TheWindowInTheBackgroundStopsTheTrackerAndCameraAndComingBackRestartsThem) {
    OpenScan();
    Strings desktop;
    ApplicationPause pause(*host.scene, [&](bool paused) { desktop.push_back(paused ? "pause" : "resume"); });
    host.tracker.ClearCalls();
    EXPECT_FALSE(pause.Follow(false));
    EXPECT_TRUE(host.tracker.calls.empty()) << "a window in front stays running";

    EXPECT_TRUE(pause.Follow(true));
    EXPECT_TRUE(pause.Follow(true));
    EXPECT_EQ(host.tracker.calls, (Strings{"StopTracker", "Camera.Stop"})) << "stopped once";
    EXPECT_EQ(desktop, (Strings{"pause"}));

    host.tracker.ClearCalls();
    EXPECT_FALSE(pause.Follow(false));
    EXPECT_EQ(host.tracker.calls, (Strings{"Camera.Start", "StartTracker 2"}));
    EXPECT_EQ(desktop, (Strings{"pause", "resume"}));
    EXPECT_FALSE(pause.paused());
}

}  // namespace
}  // namespace kivo::testing
