// The save component.
#include "collection/save_manager.h"

#include "collection/player_data_json.h"
#include "host/scene.h"
#include "host/services/camera_feeds.h"
#include "host/services/debug_log.h"
#include "run/game_manager.h"

namespace kivo {

// Made on first use and then kept, so the choice between the real and the demo file holds for the
// component's life, and what a failed load recorded is still known at the next save. Null means
// there is no file system, and both callers then stop.
SaveFile* SaveManager::File() {
    if (!file_) {
        if (!services().files) {
            Debug::LogError("SaveManager: no file system to keep the collection in");
            return nullptr;
        }
        // A run on the demo camera collects into a file of its own; the real collection stays untouched.
        const CameraFeeds* feeds = services().cameraFeeds;
        // Without a camera feed service the run counts as a real one.
        const bool demo = feeds && feeds->IsDemo(CameraRole::Rear);
        file_ = std::make_unique<SaveFile>(*services().files, demo ? SaveFile::DemoPathIn(services().folders)
                                                                   : SaveFile::PathIn(services().folders));
    }
    return file_.get();
}

void SaveManager::loadData() {
    SaveFile* file = File();
    if (!file) return;
    // Left-over temporaries do not stop the load; a failure to remove them is only a warning.
    if (Status cleaned = file->RemoveStaleTemporaries(); !cleaned)
        Debug::LogWarning("SaveManager: " + cleaned.message());
    // Asked separately because Load returns an empty record for a missing file too, and only a
    // missing file should lead to the write at the end.
    auto state = file->State();
    if (!state) {
        // Not a first run: the file may hold a collection. Nothing replaces it until it has been read.
        Debug::LogError("SaveManager: the collection could not be read: " + state.message());
        return;
    }
    if (*state == FileState::Present) {
        Debug::Log("PlayerData");
        auto loaded = file->Load();
        if (!loaded) {
            Debug::LogError("SaveManager: the collection could not be read: " + loaded.message());
            return;
        }
        GameManager::listTerScan = std::move(loaded->ListKartuTerscan);
        return;
    }
    // Emptied before the save, since saveData stores whatever listTerScan holds at that moment.
    GameManager::listTerScan = TrackedList();
    saveData();
}

void SaveManager::saveData() {
    SaveFile* file = File();
    if (!file) return;
    // A failure here is logged and the save is still tried; SaveMerged reports its own result.
    if (Status s = services().files->MakeFolders(services().folders.persistentDataPath); !s)
        Debug::LogError("SaveManager: " + s.message());
    PlayerData data;
    // Works on a copy, so a failed save leaves the shared list alone.
    data.ListKartuTerscan = GameManager::listTerScan;
    Result<PlayerData> saved = file->SaveMerged(data);
    if (!saved) {
        Debug::LogError("SaveManager: the collection could not be saved: " + saved.message());
        return;
    }
    // Copied and not moved, because the JSON on the next line is made from the same record.
    GameManager::listTerScan = saved->ListKartuTerscan;
    testDebug = ToJson(*saved);
}

}  // namespace kivo
