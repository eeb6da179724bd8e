// The scan screen of tests/scan/scan_screen.json on the test host: the persistent save component, four
// markers (three cards, one tattoo), their models, the portrait sheet and the scan sound. The same layout
// is also the screen "KivoScanPreview", whose name is no scan screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/screen_names.h"
#include "host/sprite_sheet.h"
#include "scan/image_tracker_sample.h"
#include "support/expect_near.h"
#include "support/test_host.h"

namespace kivo::testing {

inline constexpr const char* kPreviewScreen = "KivoScanPreview";

class ScanScreen : public ::testing::Test {
  protected:
    ScanScreen() {
        host.assets.Add(SpriteSheet::StandIn(
            "Portraits",
            std::vector<Sprite>{{"PP_Zephra", 256, 256}, {"PP_Vesper", 256, 256}, {"PP_Mosswen", 256, 256}}));
        host.assets.Add(std::make_shared<AudioClip>("ScanFound", 100, std::vector<float>(50)));
        for (const char* name : {screens::kScanMarker, screens::kScanTatoo, kPreviewScreen})
            host.AddScreenFile(name, KIVO_SOURCE_DIR "/tests/scan/scan_screen.json");
        host.AddScreen(screens::kMainMenu, R"({"nodes": [{"name": "Menu"}]})");
    }

    // Opens the screen and runs its first frame, in which nothing is tracked yet.
    void OpenScan(const std::string& screen = screens::kScanMarker) {
        host.tracker.SeeNothing();
        host.Open(screen);
        host.Step();
    }
    // Runs one frame in which the tracker reports these items.
    void Track(std::vector<Trackable> items) {
        host.tracker.See(std::move(items));
        host.Step();
    }
    void TrackNothing() {
        host.tracker.SeeNothing();
        host.Step();
    }

    ImageTrackerSample* controller() const { return host.Get<ImageTrackerSample>("ScanController"); }
    Animator* info() const { return host.Get<Animator>("Canvas/CharacterInformation"); }
    Node* marker(const std::string& name) const { return host.At("Markers/" + name); }
    // A model of the registry, by its name as laid out (look it up before a reveal moves it).
    Node* model(const std::string& name) const { return host.At("Models/" + name); }

    TestHost host;
};

}  // namespace kivo::testing
