// The save file on the real desktop file system: what is no save file at the save path (too large, a pipe,
// a link to a device) is refused at once and kept aside by the next save, never overwritten.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "collection/nrbf_codec.h"
#include "collection/save_file.h"
#include "platform/desktop/desktop_file_system.h"
#include "support/temp_folder.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

struct NoSaveFile {
    const char* name;
    void (*make)(const std::string& path);
    const char* reason;
};

TEST(DesktopSaveFile, WhatIsNoSaveFileIsRefusedAtOnceAndKeptAsideByTheNextSave) {
    const NoSaveFile cases[] = {
        {"too large",
         [](const std::string& path) {
             std::ofstream{path};
             fs::resize_file(path, SaveFile::kMaxBytes + 1);
         },
         "larger than 1048576 bytes"},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "not a regular file"},
        {"a link to a device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
         "not a regular file"},
    };
    for (const NoSaveFile& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "save.dat";
        c.make(path);
        DesktopFileSystem files;
        SaveFile save(files, path);
        Result<PlayerData> loaded = save.Load();
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.message().find(c.reason), std::string::npos) << loaded.message();

        PlayerData data;
        data.ListKartuTerscan.Add("Kartu_Boni");
        ASSERT_TRUE(save.Save(data));
        EXPECT_EQ(nrbf::Decode(*files.ReadAll(path)).value(), data);
        const std::vector<std::string> names = files.List(folder.path());
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[1], "save.dat.lock");
        EXPECT_EQ(names[2].rfind("save.dat.unreadable-", 0), 0u) << names[2];
    }
}

}  // namespace
}  // namespace kivo
