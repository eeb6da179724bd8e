// Desktop preferences and folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include "platform/desktop/desktop_folders.h"
#include "platform/desktop/desktop_preferences.h"
#include "support/fake_file_system.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

constexpr const char* kPath = "/data/kivo/preferences.json";

// Lets a test plant exact file contents and compare them byte for byte, so a rewrite that only
// changes the layout is noticed too.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(DesktopPreferences, StoredValuesComeBackInTheNextRun) {
    FakeFileSystem files;
    // This object is gone at the end of the statement, so the next one can know the value only
    // from the file.
    DesktopPreferences(files, kPath).SetFloat("VolumeBGM", 0.25f);
    DesktopPreferences again(files, kPath);
    EXPECT_FLOAT_EQ(again.GetFloat("VolumeBGM", 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(again.GetFloat("VolumeSFX", 1.0f), 1.0f) << "a key never stored gives the default";
    EXPECT_FALSE(again.HasKey("VolumeSFX"));
}

TEST(DesktopPreferences, ADamagedFileGivesDefaultsAWarningAndIsRewrittenByTheNextStore) {
    TestHost host;  // records the log
    FakeFileSystem files;
    // The text breaks off after the comma. The 0.5 before it is readable, yet it must not be used:
    // a file that does not parse as a whole gives no values, so the default 1.0 comes back.
    files.Put(kPath, Text("{\"VolumeBGM\": 0.5,"));
    DesktopPreferences prefs(files, kPath);
    EXPECT_FLOAT_EQ(prefs.GetFloat("VolumeBGM", 1.0f), 1.0f);
    EXPECT_TRUE(host.log.Contains("damaged"));
    prefs.SetFloat("VolumeSFX", 0.75f);
    // A new object reads the value, which proves that the store left a file that parses again.
    EXPECT_FLOAT_EQ(DesktopPreferences(files, kPath).GetFloat("VolumeSFX", 1.0f), 0.75f);
}

TEST(DesktopPreferences, AFailedStoreIsAnErrorLineAndKeepsTheOldFile) {
    TestHost host;
    FakeFileSystem files;
    // The first store has to come before the folder turns read-only, so that there is an old value
    // to keep.
    DesktopPreferences(files, kPath).SetFloat("VolumeBGM", 0.25f);
    files.SetReadOnly("/data/kivo", true);
    DesktopPreferences prefs(files, kPath);
    prefs.SetFloat("VolumeBGM", 0.5f);
    // SetFloat reports no result to its caller, so the log is where a failed store shows.
    EXPECT_FALSE(host.log.Texts(LogLevel::Error).empty());
    EXPECT_FLOAT_EQ(DesktopPreferences(files, kPath).GetFloat("VolumeBGM", 1.0f), 0.25f);
}

TEST(DesktopPreferences, AFileThatCannotBeLookedUpIsNotReplacedAndItsValuesSurvive) {
    TestHost host;
    FakeFileSystem files;
    files.Put(kPath, Text("{\"VolumeBGM\": 0.25, \"VolumeSFX\": 0.5}"));
    // A failed look-up is not the same as a missing file. If it were taken for one, the store
    // below would write a file with VolumeSFX alone and lose the stored VolumeBGM of 0.25.
    files.SetLookupFailure(kPath, "Input/output error");
    DesktopPreferences prefs(files, kPath);
    EXPECT_TRUE(host.log.Contains("cannot look up /data/kivo/preferences.json: Input/output error"));
    prefs.SetFloat("VolumeSFX", 0.75f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("VolumeSFX", 1.0f), 0.75f) << "heard at once";
    // The new value lives in memory only, and the file still has its old bytes.
    EXPECT_EQ(files.Files().at(kPath), Text("{\"VolumeBGM\": 0.25, \"VolumeSFX\": 0.5}"));

    files.SetLookupFailure(kPath, "");
    // With the fault lifted, the store reads the file before it writes. VolumeBGM, which this copy
    // had not been able to read, comes through as 0.25, and only VolumeSFX changes, from 0.5 to
    // 0.8.
    prefs.SetFloat("VolumeSFX", 0.8f);
    DesktopPreferences again(files, kPath);
    EXPECT_FLOAT_EQ(again.GetFloat("VolumeBGM", 1.0f), 0.25f) << "the unread value is kept";
    EXPECT_FLOAT_EQ(again.GetFloat("VolumeSFX", 1.0f), 0.8f);
}

// Two copies of the program share the file: each store rewrites only the keys its copy set, over what the
// file holds then, so the last writer wins per key, and a copy reads the other's values once it stores.
TEST(DesktopPreferences, TwoCopiesStoringKeepEachOthersKeysAndTheLastWriterWinsPerKey) {
    FakeFileSystem files;
    // Both copies are built before either stores, so neither starts with the other's values.
    DesktopPreferences first(files, kPath);
    DesktopPreferences second(files, kPath);
    first.SetFloat("VolumeBGM", 0.25f);
    second.SetFloat("VolumeSFX", 0.5f);
    second.SetFloat("VolumeBGM", 0.75f);
    // At this point the file holds VolumeBGM 0.75 and VolumeSFX 0.5, while this copy last set
    // VolumeBGM to 0.25. Only the key set now may be laid over the file, because the earlier store
    // of 0.25 is already done.
    first.SetFloat("InterfaceLanguage", 1.0f);  // must not write its own old VolumeBGM back

    // The exact text fixes the layout: keys in alphabetical order, two spaces of indent and a
    // newline at the end. The values are exact in binary, so they print without rounding digits.
    EXPECT_EQ(files.Files().at(kPath),
              Text("{\n  \"InterfaceLanguage\": 1.0,\n  \"VolumeBGM\": 0.75,\n  \"VolumeSFX\": 0.5\n}\n"));
    EXPECT_FLOAT_EQ(first.GetFloat("VolumeBGM", 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(first.GetFloat("VolumeSFX", 1.0f), 0.5f);
    // A lock still held after a store would make the other copy's next store fail.
    EXPECT_FALSE(files.Locked(kPath));
}

TEST(DesktopPreferences, AStoreWhileAnotherCopyHoldsTheLockIsAnErrorAndIsMadeByTheNextStore) {
    TestHost host;
    FakeFileSystem files;
    DesktopPreferences prefs(files, kPath);
    // Acts as the other copy: while the lock is held, a store cannot take it.
    files.HoldLock(kPath, true);
    prefs.SetFloat("VolumeBGM", 0.25f);
    EXPECT_TRUE(
        host.log.Contains("cannot store \"VolumeBGM\": cannot lock /data/kivo/preferences.json.lock"));
    EXPECT_FALSE(files.Exists(kPath));
    EXPECT_FLOAT_EQ(prefs.GetFloat("VolumeBGM", 1.0f), 0.25f) << "heard at once";

    files.HoldLock(kPath, false);
    // The store of one key also writes the one that failed before. A key that was set but did not
    // reach the file stays pending, so both are found by a new object.
    prefs.SetFloat("VolumeSFX", 0.5f);
    DesktopPreferences again(files, kPath);
    EXPECT_FLOAT_EQ(again.GetFloat("VolumeBGM", 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(again.GetFloat("VolumeSFX", 1.0f), 0.5f);
}

TEST(DesktopPreferences, NumbersNoFloatHoldsAreIgnoredWhenReadAndRefusedWhenStored) {
    TestHost host;
    FakeFileSystem files;
    // 1e300 and -1e39 are valid JSON numbers, but the largest float is about 3.4e38, so neither
    // fits. Each is left out with its own warning, and the key then counts as not set. The good
    // value beside them is still read.
    files.Put(kPath, Text("{\"VolumeBGM\": 1e300, \"VolumeSFX\": -1e39, \"Other\": 0.5}"));
    DesktopPreferences prefs(files, kPath);
    EXPECT_FALSE(prefs.HasKey("VolumeBGM"));
    EXPECT_FALSE(prefs.HasKey("VolumeSFX"));
    EXPECT_FLOAT_EQ(prefs.GetFloat("Other", 1.0f), 0.5f);
    EXPECT_EQ(host.log.Texts(LogLevel::Warning).size(), 2u);

    // JSON can write neither infinity nor NaN, so each of these stores is refused with an error
    // line before the file is touched.
    prefs.SetFloat("VolumeBGM", std::numeric_limits<float>::infinity());
    prefs.SetFloat("VolumeSFX", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(host.log.Texts(LogLevel::Error).size(), 2u);
    EXPECT_EQ(files.Files().at(kPath), Text("{\"VolumeBGM\": 1e300, \"VolumeSFX\": -1e39, \"Other\": 0.5}"))
        << "nothing is written that would read back as null";
}

// The move of an earlier version's preferences into the configuration folder loses nothing: the bytes move
// as they are (a damaged file too), a file already there is never replaced, and a failed step leaves the
// old file for a later start.
TEST(MovePreferences, MovesTheOldFileOnceAndWholeAndLosesNothingOnAFailure) {
    constexpr const char* kOld = "/data/kivo/preferences.json";
    constexpr const char* kNew = "/config/kivo/preferences.json";
    // The old text has no closing brace and a value that is no number. It can arrive unchanged
    // only if the move copies bytes without parsing them.
    const Bytes old = Text("{\"VolumeBGM\": 0.25, \"Other\": \"not a number\""), kept = Text("{}\n");
    {
        FakeFileSystem files;
        // With no old file the move succeeds and does not create an empty new one. Each block has
        // its own file system, so nothing carries over.
        EXPECT_TRUE(MovePreferences(files, kOld, kNew).ok()) << "nothing to move";
        EXPECT_FALSE(files.Exists(kNew));
    }
    {
        FakeFileSystem files;
        files.Put(kOld, old);
        ASSERT_TRUE(MovePreferences(files, kOld, kNew).ok());
        EXPECT_EQ(files.Files().at(kNew), old);
        EXPECT_FALSE(files.Exists(kOld));
        // Both locks must be free after the move, or the first store at the new path would be
        // refused.
        EXPECT_FALSE(files.Locked(kOld));
        EXPECT_FALSE(files.Locked(kNew));
    }
    {
        FakeFileSystem files;
        files.Put(kOld, old);
        files.Put(kNew, kept);
        // Finding a file at the new path counts as success, so a start with both files present
        // goes on normally. The old file is left where it is.
        ASSERT_TRUE(MovePreferences(files, kOld, kNew).ok());
        EXPECT_EQ(files.Files().at(kNew), kept) << "moved once: the file there is never replaced";
        EXPECT_EQ(files.Files().at(kOld), old);
    }
    {
        // Another running copy holds the old file's lock, then the configuration folder cannot be written.
        FakeFileSystem files;
        files.Put(kOld, old);
        // The move needs the old file's lock, so that it cannot take the file away while another
        // copy is storing to it.
        files.HoldLock(kOld, true);
        EXPECT_NE(MovePreferences(files, kOld, kNew).message().find("cannot move " + std::string(kOld)),
                  std::string::npos);
        files.HoldLock(kOld, false);
        // The lock is free again, so this failure comes from writing the new file. The old one may
        // be removed only after that write has succeeded.
        files.SetReadOnly("/config/kivo", true);
        EXPECT_FALSE(MovePreferences(files, kOld, kNew).ok());
        EXPECT_EQ(files.Files().at(kOld), old);
        EXPECT_FALSE(files.Exists(kNew));
    }
}

TEST(DesktopFolders, TheConfigurationFolderFollowsXdgConfigHome) {
    const auto lookUp = [](std::map<std::string, std::string> table) {
        return [table = std::move(table)](const char* name) -> const char* {
            auto it = table.find(name);
            return it == table.end() ? nullptr : it->second.c_str();
        };
    };
    EXPECT_EQ(DesktopConfigFolder(lookUp({{"XDG_CONFIG_HOME", "/x/config/"}, {"HOME", "/home/u"}})).value(),
              "/x/config/kivo");
    // A relative XDG_CONFIG_HOME is ignored, not joined to the working directory, so the folder
    // falls back to .config under HOME.
    EXPECT_EQ(DesktopConfigFolder(lookUp({{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/home/u"}})).value(),
              "/home/u/.config/kivo");
}

// A copied or installed program finds the content beside it: the installed tree's folder first, then the
// build tree's; neither there names the first.
TEST(DesktopFolders, TheContentBesideTheProgramIsTheFirstFolderThatIsThere) {
    // The process id keeps test runs at the same time apart. The folder is cleared first, because
    // an earlier run with the same id may have left one.
    const std::string root = ::testing::TempDir() + "kivo-beside-" + std::to_string(::getpid());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/usr/bin");
    const std::vector<std::string> candidates{"../share/kivo/content", "content"};
    // Candidates are resolved against the program's folder, not the working directory:
    // "../share/kivo/content" from usr/bin becomes usr/share/kivo/content, with the ".." folded
    // away. The program file itself need not exist.
    EXPECT_EQ(ContentBesideProgram(root + "/usr/bin/kivo", candidates), root + "/usr/share/kivo/content");
    std::filesystem::create_directories(root + "/usr/bin/content");
    EXPECT_EQ(ContentBesideProgram(root + "/usr/bin/kivo", candidates), root + "/usr/bin/content");
    // Now both folders are there, so the order of the candidates decides and the first wins.
    std::filesystem::create_directories(root + "/usr/share/kivo/content");
    EXPECT_EQ(ContentBesideProgram(root + "/usr/bin/kivo", candidates), root + "/usr/share/kivo/content");
    std::filesystem::remove_all(root);
    EXPECT_FALSE(RunningProgram().empty());
}

TEST(StoredVolumes, AVolumeOutsideZeroToOneIsAWarningAndTheDefault) {
    TestHost host;
    FakePreferences prefs;
    // Each pair is the stored volume and the one read back. Both ends of the range are allowed.
    // NaN needs care, since it compares false with everything: a test for "below 0 or above 1"
    // alone would let it through.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f},
                                             {0.0f, 0.0f},
                                             {1.0f, 1.0f},
                                             {1.5f, 1.0f},
                                             {-0.1f, 1.0f},
                                             {std::numeric_limits<float>::infinity(), 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& [stored, read] : cases) {
        prefs.SetFloat("VolumeSFX", stored);
        EXPECT_EQ(GetFloatInRange(prefs, "VolumeSFX", 1.0f, 0.0f, 1.0f), read) << stored;
    }
    // The warnings come from 1.5, -0.1, infinity and NaN. The count also shows that a stored 1.0
    // is accepted as it is, which its value cannot show because the default is 1.0 too.
    EXPECT_EQ(host.log.Texts(LogLevel::Warning).size(), 4u);
}

TEST(DesktopFolders, FollowTheXdgFoldersAndTheContentOverrides) {
    // Without a look-up function DesktopFolders reads the process's own environment, so the test
    // sets the real variables.
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/u", 1);
    // A value from the shell that runs the tests would otherwise win over the built-in
    // "/build/content" in the first check.
    unsetenv("KIVO_CONTENT");
    Folders f = DesktopFolders("", "/build/content").value();
    EXPECT_EQ(f.persistentDataPath, "/x/data/kivo");
    EXPECT_EQ(f.temporaryCachePath, "/home/u/.cache/kivo");
    EXPECT_EQ(f.streamingAssetsPath, "/build/content");
    setenv("KIVO_CONTENT", "/env/content/", 1);
    EXPECT_EQ(DesktopFolders("", "/build/content")->streamingAssetsPath, "/env/content");
    // KIVO_CONTENT is still set here, so this shows the full order: the folder passed in first,
    // then the environment, then the built-in one.
    EXPECT_EQ(DesktopFolders("/flag", "/build/content")->streamingAssetsPath, "/flag");
    unsetenv("KIVO_CONTENT");
}

TEST(DesktopFolders, WithoutHomeTheUserDatabaseSaysWhereNeverTmp) {
    const auto lookUp = [](std::map<std::string, std::string> table) {
        return [table = std::move(table)](const char* name) -> const char* {
            auto it = table.find(name);
            return it == table.end() ? nullptr : it->second.c_str();
        };
    };
    Result<Folders> folders = DesktopFolders("", "/build/content", lookUp({}));
    // The home folder in the user database differs between machines, so the test asks for it
    // rather than naming one. An account may have none, and then an error is the right result, not
    // a folder under /tmp.
    const std::optional<std::string> home = UserHomeFolder(lookUp({}));
    if (!home) {
        ASSERT_FALSE(folders);
        EXPECT_NE(folders.message().find("HOME are not set"), std::string::npos) << folders.message();
        return;
    }
    ASSERT_TRUE(folders) << folders.message();
    EXPECT_EQ(folders->persistentDataPath, *home + "/.local/share/kivo");
    EXPECT_EQ(folders->temporaryCachePath, *home + "/.cache/kivo");
    // A relative HOME is treated like one that is not set, so the user database decides here as
    // well.
    EXPECT_EQ(DesktopFolders("", "/c", lookUp({{"HOME", "relative"}}))->persistentDataPath,
              *home + "/.local/share/kivo");
}

}  // namespace
}  // namespace kivo::testing
