// The save component: loads the collection into listTerScan when it is created and writes it back to
// "save.dat" in the persistent data folder whenever it is asked to.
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
    // Writes listTerScan whole; a failure is an error line and leaves the old file as it was. A file that
    // could not be read at load is read again first (its entries then come first, the new ones after);
    // when it still cannot be read it is moved aside, and when it cannot even be looked up nothing is
    // written.
    void saveData();

    // The JSON copy of the record written last, a debug aid nothing reads.
    std::string testDebug;

  private:
    SaveFile* File();
    void ReadAgainBeforeSaving(SaveFile& file);
    std::unique_ptr<SaveFile> file_;
};

}  // namespace kivo
