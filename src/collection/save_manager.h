// The save component: loads the collection into listTerScan when it is created and writes it back to
// "save.dat" in the persistent data folder whenever it is asked to ("demo-save.dat" in a run whose scan
// camera is the demo feed).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "collection/save_file.h"
#include "host/schema.h"

namespace kivo {

class SaveManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "SaveManager";
    static void Describe(Schema<SaveManager>& s) {
        s.Field("testDebug", &SaveManager::testDebug)
            .Op("loadData", &SaveManager::loadData)
            .Op("saveData", &SaveManager::saveData);
    }

    void Awake() override { loadData(); }

    // Removes what interrupted saves left, then replaces listTerScan with the stored collection; with no
    // file, writes the empty one at once. A file that cannot be looked up or read leaves listTerScan as it
    // was; only "no such file" counts as a first run.
    void loadData();
    // Stores listTerScan merged with what the file holds now (SaveFile::SaveMerged: the stored entries,
    // which another copy of the program may have added to, first, then the new ones), and makes listTerScan
    // that merged list, so this copy's collection shows them too. A failure is an error line and leaves
    // the old file and listTerScan as they were. A file that cannot be read is moved aside, and while it
    // cannot even be looked up nothing is written.
    void saveData();

    // The JSON copy of the record written last, a debug aid nothing reads.
    std::string testDebug;

  private:
    SaveFile* File();
    std::unique_ptr<SaveFile> file_;
};

}  // namespace kivo
