// The save component on the persistent root: first start, reloading, and a damaged file kept aside.
#include "collection/save_manager.h"

#include <gtest/gtest.h>

#include "collection/nrbf_codec.h"
#include "host/services/camera_feeds.h"
#include "run/game_manager.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Each test places files, failures or camera feeds in the test host, opens a one-node screen whose
// start runs the save component, and then reads back the files, the log and
// GameManager::listTerScan. Opening the screen loads the stored collection into that static list,
// and saveData() writes the list out again together with what the file holds by then. The order
// matters: whatever the load should meet has to be in place before Open(). The demo test covers a
// second file, chosen by the camera.
constexpr const char* kSave = "/data/kivo/save.dat";
constexpr const char* kRoot = R"({"nodes":[{"name":"AudioManager","components":[{"type":"SaveManager"}]}]})";

class SaveComponent : public ::testing::Test {
  protected:
    // The screen is only registered here, not opened, so a test can still set the scene before the
    // component starts.
    SaveComponent() { host.AddScreen("S", kRoot); }
    SaveManager* Open() {
        host.Open("S");
        return host.Get<SaveManager>("AudioManager");
    }
    TestHost host;
};

TEST_F(SaveComponent, AFirstStartWritesTheEmptyCollection) {
    SaveManager* save = Open();
    EXPECT_TRUE(GameManager::listTerScan.empty());
    ASSERT_TRUE(host.files.Exists(kSave));
    // An empty collection is not an empty file: header, library, type and member names and a
    // zero-length array take 454 bytes, and the end record adds one.
    EXPECT_EQ(host.files.Files().at(kSave).size(), 455u);
    EXPECT_EQ(save->testDebug, R"({"ListKartuTerscan":[]})");
    EXPECT_FALSE(host.log.Contains("PlayerData")) << "no file was read";
}

TEST_F(SaveComponent, TheStoredCollectionBecomesListTerScan) {
    PlayerData stored;
    stored.ListKartuTerscan.Add("Kartu_Zephra_1");
    stored.ListKartuTerscan.Add("Tattoo_Mosswen_1");
    host.files.Put(kSave, *nrbf::Encode(stored));
    Open();
    EXPECT_EQ(GameManager::listTerScan, stored.ListKartuTerscan);
    EXPECT_EQ(host.log.Count("PlayerData"), 1);
}

// Demo finds once went into the real collection, which a child's own prints then could not be told from.
TEST_F(SaveComponent, OnTheDemoCameraTheCollectionIsTheDemoFileAndTheRealOneIsUntouched) {
    // Only the rear camera says it is a demo, which is enough to move loading and saving to the
    // demo file.
    struct DemoRear : CameraFeeds {
        bool IsDemo(CameraRole role) const override { return role == CameraRole::Rear; }
        bool Unavailable(CameraRole) const override { return false; }
    } feeds;
    host.services.cameraFeeds = &feeds;
    PlayerData real, demo;
    real.ListKartuTerscan.Add("Kartu_Zephra_1");
    demo.ListKartuTerscan.Add("Tattoo_Mosswen_1");
    // Kept as raw bytes, so the last check notices even a rewrite with equal content.
    const Bytes realBytes = *nrbf::Encode(real);
    host.files.Put(kSave, realBytes);
    host.files.Put("/data/kivo/demo-save.dat", *nrbf::Encode(demo));

    SaveManager* save = Open();
    EXPECT_EQ(GameManager::listTerScan, demo.ListKartuTerscan);
    GameManager::listTerScan.Add("Kartu_Brann_1");
    save->saveData();
    EXPECT_EQ(save->testDebug, R"({"ListKartuTerscan":["Tattoo_Mosswen_1","Kartu_Brann_1"]})");
    EXPECT_EQ(host.files.Files().at(kSave), realBytes);
}

TEST_F(SaveComponent, ADamagedFileKeepsTheListLogsWhyAndIsMovedAsideByTheNextSave) {
    // Starts with the header's record type 0 but stops after 4 of the header's 17 bytes.
    Bytes damaged = {0, 1, 2, 3};
    host.files.Put(kSave, damaged);
    // Added before the start, so a failed load that cleared or replaced the list would show.
    GameManager::listTerScan.Add("Kartu_Brann_1");
    SaveManager* save = Open();
    EXPECT_EQ(GameManager::listTerScan.size(), 1u) << "the in-memory collection keeps what it held";
    EXPECT_EQ(host.files.Files().at(kSave), damaged) << "nothing is written on a failed load";
    EXPECT_TRUE(host.log.Contains("could not be read"));

    save->saveData();
    int kept = 0;
    // The end of the kept file's name is not fixed here, so the path is matched by its start
    // (rfind at position 0) and the content must equal the damaged bytes.
    for (auto& [path, bytes] : host.files.Files())
        if (path.rfind("/data/kivo/save.dat.unreadable-", 0) == 0 && bytes == damaged) ++kept;
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(nrbf::Decode(host.files.Files().at(kSave)).ok());
}

TEST_F(SaveComponent, AFailedLookUpAtStartIsNoFirstRunAndTheNextSaveKeepsTheStoredEntries) {
    PlayerData stored;
    for (const char* entry : {"Kartu_Zephra_1", "Kartu_Brann_1", "Tattoo_Mosswen_1"})
        stored.ListKartuTerscan.Add(entry);
    host.files.Put(kSave, *nrbf::Encode(stored));
    // The file is still there but cannot be looked up. Taking that for a missing file would write
    // an empty collection over three stored entries.
    host.files.SetLookupFailure(kSave, "Input/output error");
    SaveManager* save = Open();
    EXPECT_TRUE(GameManager::listTerScan.empty());
    EXPECT_EQ(host.files.Files().at(kSave), *nrbf::Encode(stored)) << "a failed look-up is not a first run";
    EXPECT_TRUE(
        host.log.Contains("could not be read: cannot look up /data/kivo/save.dat: Input/output error"));

    GameManager::listTerScan.Add("Kartu_Cici_1");
    save->saveData();  // still failing: nothing is written
    EXPECT_EQ(host.files.Files().at(kSave), *nrbf::Encode(stored));

    host.files.SetLookupFailure(kSave, "");
    // This save can read what the start could not: the three stored entries come first, and the
    // one added in memory follows.
    save->saveData();
    auto written = nrbf::Decode(host.files.Files().at(kSave));
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(
        written->ListKartuTerscan.entries(),
        (std::vector<std::string>{"Kartu_Zephra_1", "Kartu_Brann_1", "Tattoo_Mosswen_1", "Kartu_Cici_1"}));
    EXPECT_EQ(GameManager::listTerScan, written->ListKartuTerscan);
}

// Another copy of the program on the same data folder stored a card since this one loaded: the next save
// keeps it, and listTerScan (what the collection panel shows) holds it from then on.
TEST_F(SaveComponent, ASaveKeepsWhatAnotherCopyStoredAndListTerScanShowsIt) {
    PlayerData stored;
    stored.ListKartuTerscan.Add("Kartu_Zephra_1");
    host.files.Put(kSave, *nrbf::Encode(stored));
    SaveManager* save = Open();
    stored.ListKartuTerscan.Add("Kartu_Brann_1");
    // Changes the file behind the running component's back, after its load.
    host.files.Put(kSave, *nrbf::Encode(stored));

    GameManager::listTerScan.Add("Tattoo_Mosswen_1");
    save->saveData();
    auto written = nrbf::Decode(host.files.Files().at(kSave));
    ASSERT_TRUE(written.ok()) << written.message();
    // File order first, then what only memory had. Kartu_Zephra_1 is in both and appears once.
    EXPECT_EQ(written->ListKartuTerscan.entries(),
              (std::vector<std::string>{"Kartu_Zephra_1", "Kartu_Brann_1", "Tattoo_Mosswen_1"}));
    EXPECT_EQ(GameManager::listTerScan, written->ListKartuTerscan);
    EXPECT_EQ(save->testDebug,
              R"({"ListKartuTerscan":["Kartu_Zephra_1","Kartu_Brann_1","Tattoo_Mosswen_1"]})");
}

TEST_F(SaveComponent, TheStartRemovesWhatAnInterruptedSaveLeft) {
    host.files.Put(std::string(kSave) + ".tmp", {1, 2});
    Open();
    EXPECT_FALSE(host.files.Exists(std::string(kSave) + ".tmp"));
}

TEST_F(SaveComponent, AFailedSaveIsAnErrorAndLeavesFileAndListAsTheyWere) {
    SaveManager* save = Open();
    Bytes before = host.files.Files().at(kSave);
    // Set only after Open(), because the first start has to write the file that is compared below.
    host.files.SetReadOnly("/data/kivo", true);
    GameManager::listTerScan.Add("Kartu_Zephra_1");
    save->saveData();
    EXPECT_EQ(host.files.Files().at(kSave), before);
    // The card stays in memory although it did not reach the file.
    EXPECT_EQ(GameManager::listTerScan.size(), 1u);
    EXPECT_TRUE(host.log.Contains("could not be saved"));
}

}  // namespace
}  // namespace kivo::testing
