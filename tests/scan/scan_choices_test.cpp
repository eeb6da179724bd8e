// What the scan controller does with content that breaks its rules: unknown reported names, duplicate
// trackable names, marker names without "_", markers without an anchor, a screen without a camera
// background, and the storage kinds of recognition data.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run/game_manager.h"
#include "scan_fixture.h"

namespace kivo::testing {
namespace {

using Strings = std::vector<std::string>;

// `node` is the name in the scene and `trackableName` the one the tracker reports; they may
// differ. With `anchor` false the marker gets no VariableScript.
struct MarkerEntry {
    std::string node;
    std::string trackableName;
    std::string dataFileName = "";
    int storageType = 0;
    bool anchor = true;
};

// A card screen with the save component, these markers, a model per token "Zephra" and "Solo", and the
// camera background unless left out.
std::string ScreenWith(const std::vector<MarkerEntry>& markers, bool cameraBackground = true) {
    using nlohmann::json;
    // In these nested braces a list of pairs that start with a string becomes a JSON object, and
    // one more pair of braces around it makes an array. Dropping a level would turn a component
    // list into a single object.
    json nodes = json::array();
    nodes.push_back({{"name", "AudioManager"}, {"components", {{{"type", "SaveManager"}}}}});
    if (cameraBackground)
        nodes.push_back({{"name", "ARCamera"}, {"components", {{{"type", "CameraBackgroundBehaviour"}}}}});
    nodes.push_back({{"name", "ScanController"},
                     {"components", {{{"type", "ImageTrackerSample"}, {"ScanSound", "ScanSound"}}}}});
    nodes.push_back({{"name", "ScanSound"}, {"components", {{{"type", "AudioPlayer"}}}}});
    json markerNodes = json::array();
    for (const MarkerEntry& m : markers) {
        json components = {{{"type", "ImageTarget"},
                            {"trackableName", m.trackableName},
                            {"dataFileName", m.dataFileName},
                            {"storageType", m.storageType}}};
        // `components` is already an array with one object, so the anchor is appended as a second
        // component.
        if (m.anchor) components.push_back({{"type", "VariableScript"}});
        markerNodes.push_back({{"name", m.node}, {"components", components}});
    }
    nodes.push_back({{"name", "Markers"}, {"children", markerNodes}});
    // `list3D` names the models by path from the screen's root. Both start inactive, and each has
    // a child because the hide resets the scale of the model's first child.
    nodes.push_back(
        {{"name", "Models"},
         {"components", {{{"type", "Pengaturan3D"}, {"list3D", {"Models/Zephra", "Models/Solo"}}}}},
         {"children",
          {{{"name", "Zephra"}, {"active", false}, {"children", {{{"name", "Body"}}}}},
           {{"name", "Solo"}, {"active", false}, {"children", {{{"name", "Body"}}}}}}}});
    return json{{"nodes", nodes}}.dump();
}

class Choices : public ScanScreen {
  protected:
    void OpenWith(const std::vector<MarkerEntry>& markers, bool cameraBackground = true) {
        // The screen takes the card screen's name and has to be registered before OpenScan loads
        // it.
        host.AddScreen(screens::kScanMarker, ScreenWith(markers, cameraBackground));
        OpenScan();
    }
};

TEST_F(Choices, AReportedNameOfNoMarkerIsSkippedWithOneWarning) {
    OpenWith({{"Kartu_Zephra_1", "Kartu_Zephra_1"}});
    Track({Seen("Kartu_Ghost_1")});
    // The same unknown name is reported in a second frame, and the list compared below still holds
    // a single warning.
    Track({Seen("Kartu_Ghost_1")});
    EXPECT_EQ(host.log.Texts(LogLevel::Warning),
              (Strings{"the tracker reports 'Kartu_Ghost_1', which is no marker of this screen"}));
    EXPECT_FALSE(controller()->MarkerFound) << "an unknown name alone finds nothing";

    // A known and an unknown name in one frame: the unknown one must neither stop the reveal nor
    // enter the collection.
    Track({Seen("Kartu_Zephra_1"), Seen("Kartu_Ghost_1")});
    EXPECT_EQ(controller()->trackable.name, "Kartu_Zephra_1") << "the known item is the one revealed";
    EXPECT_EQ(GameManager::listTerScan.entries(), (Strings{"Kartu_Zephra_1"}));
}

TEST_F(Choices, DuplicateTrackableNamesKeepTheFirstMarkerAndWarn) {
    OpenWith({{"First", "Kartu_Zephra_1"}, {"Second", "Kartu_Zephra_1"}});
    // The map is keyed by trackable name, so the second marker finds the key taken and is left
    // out.
    EXPECT_EQ(controller()->imageTrackablesMap.size(), 1u);
    EXPECT_TRUE(host.log.Contains("two markers are named 'Kartu_Zephra_1'; 'Markers/Second' is ignored"));
    Track({Seen("Kartu_Zephra_1", {1, 2, 3})});
    ExpectNear(host.At("Markers/First")->position(), {1, 2, 3});
    // The ignored marker stays at the origin, as the reported pose goes to the registered one
    // alone.
    ExpectNear(host.At("Markers/Second")->position(), {0, 0, 0});
    // Nodes are looked up by path, so a model that has moved to a marker is no longer found under
    // "Models".
    EXPECT_EQ(host.At("Models/Zephra"), nullptr) << "moved onto the first marker";
    EXPECT_NE(host.At("Markers/First/Zephra"), nullptr);
}

TEST_F(Choices, AMarkerNameWithoutUnderscoreRevealsWithTheWholeNameAsToken) {
    // CharacterToken has no answer for a name without "_", so the whole name stands in for the
    // token and matches the model "Solo".
    OpenWith({{"Solo", "Solo"}});
    Track({Seen("Solo")});
    EXPECT_TRUE(host.log.Contains("marker name 'Solo' has no \"_\""));
    EXPECT_NE(host.At("Markers/Solo/Solo"), nullptr) << "the model named by the whole name stands on it";
    EXPECT_EQ(host.Get<AudioPlayer>("ScanSound")->playCount(), 1) << "the reveal ran to its end";
    EXPECT_EQ(GameManager::listTerScan.entries(), (Strings{"Solo"}));
}

TEST_F(Choices, AMarkerWithoutAnchorRevealsWithoutPlacingAModel) {
    OpenWith({{"Kartu_Zephra_1", "Kartu_Zephra_1", "", 0, false}});
    EXPECT_TRUE(host.log.Contains("marker 'Kartu_Zephra_1' has no VariableScript"));
    // The anchor map gets no entry for this marker, so the reveal has no anchor through which to
    // place a model.
    EXPECT_EQ(GameManager::DICVariableScript.count("Kartu_Zephra_1"), 0u);
    Track({Seen("Kartu_Zephra_1")});
    EXPECT_NE(host.At("Models/Zephra"), nullptr);
    EXPECT_FALSE(host.At("Models/Zephra")->activeSelf());
    EXPECT_EQ(controller()->Summoned.get(), nullptr);
    EXPECT_EQ(host.Get<AudioPlayer>("ScanSound")->playCount(), 1);
    // The other parts of the reveal do not need the anchor: the sound plays and the card is still
    // collected.
    EXPECT_EQ(GameManager::listTerScan.entries(), (Strings{"Kartu_Zephra_1"}));
}

TEST_F(Choices, WithoutACameraBackgroundNoResultIsActedUpon) {
    OpenWith({{"Kartu_Zephra_1", "Kartu_Zephra_1"}}, false);
    EXPECT_EQ(host.log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(host.log.Contains("no CameraBackgroundBehaviour"));
    Track({Seen("Kartu_Zephra_1", {1, 2, 3})});
    // The marker has not moved either, so the result is dropped before any pose is applied and not
    // just before the reveal.
    ExpectNear(host.At("Markers/Kartu_Zephra_1")->position(), {0, 0, 0});
    EXPECT_FALSE(controller()->MarkerFound);
    EXPECT_TRUE(GameManager::listTerScan.empty());
}

TEST_F(Choices, RecognitionDataByStorageKind) {
    // The fake tracker refuses this path, which separates data that was asked for from data that
    // was loaded.
    host.tracker.unusable = {"/cards/broken.dat"};
    // An empty file name makes no request. Kind 1 uses the path as it stands, kind 0 puts it under
    // the streaming assets folder, and kind 5 is passed over.
    OpenWith({{"NoFile", "Kartu_A_1", ""},
              {"Absolute", "Kartu_B_1", "/cards/b.dat", 1},
              {"OtherKind", "Kartu_C_1", "c.dat", 5},
              {"Packaged", "Kartu_D_1", "d.dat", 0},
              {"Broken", "Kartu_E_1", "/cards/broken.dat", 1}});
    const std::string assets = host.services.folders.streamingAssetsPath;
    EXPECT_EQ(host.tracker.CallsStartingWith("AddTrackerData"),
              (Strings{"AddTrackerData /cards/b.dat false", "AddTrackerData " + assets + "/d.dat false",
                       "AddTrackerData /cards/broken.dat false"}));
    // Three requests were made but two files loaded, and the broken one, last in the list, is
    // reported in the log.
    EXPECT_EQ(host.tracker.loaded, (Strings{"/cards/b.dat", assets + "/d.dat"}));
    EXPECT_TRUE(host.log.Contains("no recognition data at '/cards/broken.dat'"));
    EXPECT_EQ(controller()->imageTrackablesMap.size(), 5u) << "markers without data are still registered";
}

}  // namespace
}  // namespace kivo::testing
