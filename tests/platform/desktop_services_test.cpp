// Desktop preferences and folders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/desktop_folders.h"
#include "platform/desktop/desktop_preferences.h"
#include "support/fake_file_system.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// The read-only test below locks this file's folder by name, so the two paths have to agree.
constexpr const char* kPath = "/data/kivo/preferences.json";

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(DesktopPreferences, StoredValuesComeBackInTheNextRun) {
    FakeFileSystem files;
    // This object is gone at the end of the statement; the next one can know the value only
    // through the files.
    DesktopPreferences(files, kPath).SetFloat("VolumeBGM", 0.25f);
    DesktopPreferences again(files, kPath);
    EXPECT_FLOAT_EQ(again.GetFloat("VolumeBGM", 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(again.GetFloat("VolumeSFX", 1.0f), 1.0f) << "a key never stored gives the default";
    EXPECT_FALSE(again.HasKey("VolumeSFX"));
}

TEST(DesktopPreferences, ADamagedFileGivesDefaultsAWarningAndIsRewrittenByTheNextStore) {
    TestHost host;  // records the log
    FakeFileSystem files;
    // Cut off after the first pair. The 0.5 could still be made out, but the test expects the
    // default 1.0: nothing is taken from a damaged file.
    files.Put(kPath, Text("{\"VolumeBGM\": 0.5,"));
    DesktopPreferences prefs(files, kPath);
    EXPECT_FLOAT_EQ(prefs.GetFloat("VolumeBGM", 1.0f), 1.0f);
    EXPECT_TRUE(host.log.Contains("damaged"));
    prefs.SetFloat("VolumeSFX", 0.75f);
    EXPECT_FLOAT_EQ(DesktopPreferences(files, kPath).GetFloat("VolumeSFX", 1.0f), 0.75f);
}

TEST(DesktopPreferences, AFailedStoreIsAnErrorLineAndKeepsTheOldFile) {
    TestHost host;
    FakeFileSystem files;
    DesktopPreferences(files, kPath).SetFloat("VolumeBGM", 0.25f);
    files.SetReadOnly("/data/kivo", true);
    DesktopPreferences prefs(files, kPath);
    prefs.SetFloat("VolumeBGM", 0.5f);
    EXPECT_FALSE(host.log.Texts(LogLevel::Error).empty());
    // A new object is asked, so the answer comes from the file and not from anything prefs holds.
    EXPECT_FLOAT_EQ(DesktopPreferences(files, kPath).GetFloat("VolumeBGM", 1.0f), 0.25f);
}

TEST(DesktopFolders, FollowTheXdgFoldersAndTheContentOverrides) {
    setenv("XDG_DATA_HOME", "/x/data", 1);
    // A relative path is passed over, and the cache folder falls back to .cache under HOME.
    setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/u", 1);
    // A value from the surrounding environment would win over the build's folder in the first
    // check.
    unsetenv("KIVO_CONTENT");
    Folders f = DesktopFolders("", "/build/content").value();
    EXPECT_EQ(f.persistentDataPath, "/x/data/kivo");
    EXPECT_EQ(f.temporaryCachePath, "/home/u/.cache/kivo");
    EXPECT_EQ(f.streamingAssetsPath, "/build/content");
    setenv("KIVO_CONTENT", "/env/content/", 1);
    // The variable wins over the build's folder and loses its trailing slash; the first argument,
    // when not empty, wins over both.
    EXPECT_EQ(DesktopFolders("", "/build/content")->streamingAssetsPath, "/env/content");
    EXPECT_EQ(DesktopFolders("/flag", "/build/content")->streamingAssetsPath, "/flag");
    unsetenv("KIVO_CONTENT");
}

}  // namespace
}  // namespace kivo::testing
