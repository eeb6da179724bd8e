// Loading and saving through a file system: the first start, unreadable files moved aside, saves that
// fail part-way leaving the previous file whole, and saves merged with what another process stored.
#include "collection/save_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "collection/nrbf_codec.h"
#include "host/services/debug_log.h"
#include "support/fake_file_system.h"

namespace kivo {
namespace {

using namespace std::chrono;

// The one save path of these tests; the first test checks that SaveFile derives the same path from
// the data folder.
constexpr const char* kPath = "/data/save.dat";

// Builds the list through Add, in the order given, so its bookkeeping is what those calls leave;
// tests that need particular bookkeeping use TrackedList::Restore instead.
PlayerData Collection(std::initializer_list<const char*> entries) {
    PlayerData data;
    for (const char* e : entries) data.ListKartuTerscan.Add(e);
    return data;
}

// Each test gets its own in-memory file system and log. The log sink is a plain pointer to a
// member, so TearDown detaches it before the fixture is destroyed.
class SaveFileTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(files.MakeFolders("/data"));
        Debug::SetSink(&log);
    }
    void TearDown() override { Debug::SetSink(nullptr); }

    // 2024-03-05 14:01:02 UTC.
    SaveFile Open() {
        // Each call makes a fresh SaveFile over the same files, like a restarted app that
        // remembers no earlier load. The fixed clock makes the name of a file moved aside
        // predictable: it ends in 20240305T140102Z.
        return SaveFile(files, kPath, [] { return system_clock::time_point(seconds(1709647262)); });
    }

    FakeFileSystem files;
    RecordingLog log;
};

TEST_F(SaveFileTest, FirstStartLoadsEmptyAndTheSaveWritesTheEmptyCollection) {
    SaveFile save = Open();
    EXPECT_EQ(SaveFile::PathIn(Folders{"/data", "/cache", "/assets"}), kPath);
    Result<PlayerData> loaded = save.Load();
    ASSERT_TRUE(loaded) << loaded.message();
    // A missing file is a successful load of an empty collection, not an error.
    EXPECT_EQ(*loaded, PlayerData{});
    EXPECT_EQ(*save.State(), FileState::Missing);

    ASSERT_TRUE(save.Save(*loaded));
    EXPECT_EQ(files.Files().at(kPath).size(), 455u);
    // The save leaves nothing else in the folder, neither a temporary file nor a lock file.
    EXPECT_EQ(files.List("/data"), std::vector<std::string>{"save.dat"});
}

TEST_F(SaveFileTest, SavedCollectionLoadsBackWithItsBookkeeping) {
    // The numbers 8 and 5 are the list's bookkeeping, set directly here so that the round trip has
    // to carry them along with the two entries.
    const PlayerData saved{TrackedList::Restore({"Kartu_Boni", "Tattoo_Cici"}, 8, 5)};
    ASSERT_TRUE(Open().Save(saved));
    Result<PlayerData> loaded = Open().Load();
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(*loaded, saved);
}

// One way a save file can be unreadable: apply puts it in place, and reason is a part of the
// message that Load must give for it.
struct Damage {
    std::string name;
    std::function<void(FakeFileSystem&)> apply;
    std::string reason;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class UnreadableFileTest : public SaveFileTest, public testing::WithParamInterface<Damage> {};

TEST_P(UnreadableFileTest, IsReportedThenMovedAsideByTheNextSave) {
    GetParam().apply(files);
    // Files() shows the fake's contents directly, so the bytes can be compared even in the cases
    // where reading through the file system fails.
    const Bytes damaged = files.Files().at(kPath);
    SaveFile save = Open();

    Result<PlayerData> loaded = save.Load();
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.message().find(kPath), std::string::npos) << loaded.message();
    EXPECT_NE(loaded.message().find(GetParam().reason), std::string::npos) << loaded.message();
    EXPECT_EQ(files.Files().at(kPath), damaged) << "a failed load must write nothing";

    // The app's merged save does not merge what it cannot read: it keeps it aside.
    const PlayerData kept = Collection({"Kartu_Boni"});
    // Uses the same SaveFile whose load failed. The result holds only this process's entries, and
    // the damaged bytes survive under a name made of the path and the clock's time.
    Result<PlayerData> saved = save.SaveMerged(kept);
    ASSERT_TRUE(saved) << saved.message();
    EXPECT_EQ(*saved, kept);
    EXPECT_EQ(files.Files().at("/data/save.dat.unreadable-20240305T140102Z"), damaged);
    Result<PlayerData> written = nrbf::Decode(files.Files().at(kPath));
    ASSERT_TRUE(written) << written.message();
    EXPECT_EQ(*written, kept);
    EXPECT_TRUE(log.Contains("save.dat.unreadable-20240305T140102Z"));

    // The damage is dealt with: later saves simply replace the file.
    ASSERT_TRUE(save.Save(Collection({"Kartu_Boni", "Kartu_Cici"})));
    // Still a single copy: the second save found a file this object had written itself and had no
    // reason to move it.
    EXPECT_EQ(files.List("/data"),
              (std::vector<std::string>{"save.dat", "save.dat.unreadable-20240305T140102Z"}));
}

INSTANTIATE_TEST_SUITE_P(
    Save, UnreadableFileTest,
    testing::Values(Damage{"Garbage", [](FakeFileSystem& f) { f.Put(kPath, Bytes(600, 0x5a)); },
                           "byte 0: expected the stream header"},
                    Damage{"CutShort",
                           [](FakeFileSystem& f) {
                               Bytes b = nrbf::Encode(Collection({"Kartu_Boni", "Kartu_Cici"})).value();
                               // Drops the last nine bytes, so the stream starts correctly and
                               // breaks off before its end.
                               b.resize(b.size() - 9);
                               f.Put(kPath, b);
                           },
                           "the stream ends inside"},
                    Damage{"ForeignRootClass",
                           [](FakeFileSystem& f) {
                               Bytes b = nrbf::Encode(PlayerData{}).value();
                               // Changes one letter and no length, so the stream still parses and
                               // it is the class name that gets refused.
                               b[100] = 'X';  // inside "PlayerData"
                               f.Put(kPath, b);
                           },
                           "the root object's class"},
                    Damage{"ReadError",
                           [](FakeFileSystem& f) {
                               // The contents are valid here; only reading them fails.
                               f.Put(kPath, nrbf::Encode(PlayerData{}).value());
                               f.SetUnreadable(kPath);
                           },
                           "Input/output error"},
                    Damage{"ReadThrows",
                           [](FakeFileSystem& f) {
                               f.Put(kPath, nrbf::Encode(PlayerData{}).value());
                               // The read throws instead of returning an error, and Load must turn
                               // that into a failed result like the others.
                               f.SetReadThrows(kPath);
                           },
                           "bad_alloc"},
                    Damage{"LargerThanASaveFile",
                           [](FakeFileSystem& f) { f.Put(kPath, Bytes(SaveFile::kMaxBytes + 1, 0)); },
                           "larger than 1048576 bytes"}),
    [](const auto& info) { return info.param.name; });

// Another process stored entries after this one loaded, one of them also new here. The save reads the file
// under its lock (the other's last write lands as the lock is taken) and writes the stored entries in
// their order, then this process's new ones.
TEST_F(SaveFileTest, AMergedSaveKeepsWhatAnotherProcessStoredThenAddsItsOwn) {
    files.Put(kPath, nrbf::Encode(Collection({"Kartu_Boni"})).value());
    SaveFile save = Open();
    PlayerData mine = save.Load().value();
    // Cici is new to both sides, while the other process will have stored Dodo as well. The merge
    // of Boni, Eko, Dodo with Boni, Cici, Dodo must give Boni, Eko, Dodo, Cici, with Dodo once and
    // in its stored place.
    mine.ListKartuTerscan.Add("Tattoo_Cici");
    mine.ListKartuTerscan.Add("Kartu_Dodo");
    // Runs as the lock is taken, so a save that read the file before locking would miss Eko and
    // lose it.
    files.OnNextLock([](FakeFileSystem& f) {
        f.Put(kPath, nrbf::Encode(Collection({"Kartu_Boni", "Kartu_Eko", "Kartu_Dodo"})).value());
    });

    Result<PlayerData> saved = save.SaveMerged(mine);
    ASSERT_TRUE(saved) << saved.message();
    const std::vector<std::string> union_ = {"Kartu_Boni", "Kartu_Eko", "Kartu_Dodo", "Tattoo_Cici"};
    EXPECT_EQ(saved->ListKartuTerscan.entries(), union_);
    // The returned collection must be the one written, so the caller can go on from it.
    EXPECT_EQ(nrbf::Decode(files.Files().at(kPath)).value(), *saved);
    EXPECT_FALSE(files.Locked(kPath)) << "the lock goes with the save";
}

// With no other writer the merged save writes exactly the bytes a plain save of the same list writes: the
// list's capacity and version go on from the stored ones.
TEST_F(SaveFileTest, AMergedSaveAloneWritesWhatASaveWrites) {
    // Starts from set bookkeeping numbers, because a merge that rebuilt the list from its entries
    // alone could lose them and so write different bytes.
    const PlayerData stored{TrackedList::Restore({"Kartu_Boni", "Tattoo_Cici"}, 8, 5)};
    ASSERT_TRUE(Open().Save(stored));
    SaveFile save = Open();
    PlayerData next = save.Load().value();
    next.ListKartuTerscan.Add("Kartu_Dodo");
    ASSERT_TRUE(save.SaveMerged(next));
    EXPECT_EQ(files.Files().at(kPath), nrbf::Encode(next).value());
}

TEST_F(SaveFileTest, AFileThatCannotBeLookedUpIsNeitherTakenForNoneNorReplaced) {
    const Bytes stored = nrbf::Encode(Collection({"Kartu_Boni", "Kartu_Cici", "Tattoo_Dodo"})).value();
    files.Put(kPath, stored);
    // The file is there and whole, but the file system cannot say so. Taking that for a first
    // start would load an empty collection and let the next save wipe three entries.
    files.SetLookupFailure(kPath, "Stale file handle");
    SaveFile save = Open();

    Result<PlayerData> loaded = save.Load();
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.message().find("Stale file handle"), std::string::npos) << loaded.message();
    Status saved = save.Save(PlayerData{});
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.message().find("not replacing"), std::string::npos) << saved.message();
    EXPECT_EQ(files.Files().at(kPath), stored);

    // Once it can be looked up again the unread file is kept aside, never overwritten.
    files.SetLookupFailure(kPath, "");
    // The contents would decode, but this SaveFile never managed to read them, so it moves them
    // aside instead of replacing them.
    ASSERT_TRUE(save.Save(PlayerData{}));
    EXPECT_EQ(files.Files().at("/data/save.dat.unreadable-20240305T140102Z"), stored);
}

TEST_F(SaveFileTest, AnEarlierUnreadableCopyIsNotOverwritten) {
    // Takes the very name the fixed clock will produce, so the save has to find another one and
    // appends -1.
    files.Put("/data/save.dat.unreadable-20240305T140102Z", {1, 2, 3});
    files.Put(kPath, {4, 5, 6});
    SaveFile save = Open();
    ASSERT_FALSE(save.Load());
    ASSERT_TRUE(save.Save(PlayerData{}));
    EXPECT_EQ(files.Files().at("/data/save.dat.unreadable-20240305T140102Z"), (Bytes{1, 2, 3}));
    EXPECT_EQ(files.Files().at("/data/save.dat.unreadable-20240305T140102Z-1"), (Bytes{4, 5, 6}));
}

TEST_F(SaveFileTest, UnreadableFileStaysWhenItCannotBeMovedAside) {
    files.Put(kPath, {4, 5, 6});
    SaveFile save = Open();
    ASSERT_FALSE(save.Load());
    // Made read-only only after the failed load, so it is the move that fails. The save must then
    // give up, since writing anyway would destroy the unread file.
    files.SetReadOnly("/data", true);
    // A snapshot of all files, so a half-done move or a leftover temporary file would show up too.
    const auto before = files.Files();
    Status saved = save.Save(PlayerData{});
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.message().find(kPath), std::string::npos) << saved.message();
    EXPECT_EQ(files.Files(), before);
}

// One way a save can fail. apply gets the data as well as the file system, because one of the
// faults lies in the collection being saved.
struct SaveFault {
    std::string name;
    std::function<void(FakeFileSystem&, PlayerData&)> apply;
    std::string reason;
};

void PrintTo(const SaveFault& f, std::ostream* os) {
    *os << f.name;
}

class FailedSaveTest : public SaveFileTest, public testing::WithParamInterface<SaveFault> {};

TEST_P(FailedSaveTest, LeavesThePreviousFileWhole) {
    const PlayerData previous = Collection({"Kartu_Boni", "Kartu_Cici", "Tattoo_Dodo"});
    SaveFile save = Open();
    ASSERT_TRUE(save.Save(previous));
    const Bytes before = files.Files().at(kPath);

    PlayerData next = previous;
    next.ListKartuTerscan.Add("Kartu_Eko");
    // Applied after the first save has succeeded, so only the second save meets the fault.
    GetParam().apply(files, next);
    Status saved = save.Save(next);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.message().find(GetParam().reason), std::string::npos) << saved.message();
    EXPECT_EQ(files.Files().at(kPath), before);
    // The fault is not lifted first, so loading must also work while the folder is read-only or
    // another process holds the lock.
    Result<PlayerData> reloaded = Open().Load();
    ASSERT_TRUE(reloaded) << reloaded.message();
    EXPECT_EQ(*reloaded, previous);
}

// Even an empty collection takes 455 bytes, so a write cut after 200 stops inside the new file;
// the old one survives only if the save does not write over it in place.
INSTANTIATE_TEST_SUITE_P(
    Save, FailedSaveTest,
    testing::Values(
        SaveFault{"KilledMidway", [](FakeFileSystem& f, PlayerData&) { f.CutNextWriteAfter(200); },
                  "interrupted after 200 bytes"},
        SaveFault{"ReadOnlyFolder", [](FakeFileSystem& f, PlayerData&) { f.SetReadOnly("/data", true); },
                  "Read-only file system"},
        SaveFault{"StorageFull", [](FakeFileSystem& f, PlayerData&) { f.SetStorageLimit(700); },
                  "No space left on device"},
        SaveFault{"LockHeldByAnotherProcess", [](FakeFileSystem& f, PlayerData&) { f.HoldLock(kPath, true); },
                  "cannot save to /data/save.dat: cannot lock /data/save.dat.lock"},
        SaveFault{"EntryBeyondTheReadersLimit",
                  [](FakeFileSystem&, PlayerData& d) {
                      // One byte longer than the reader accepts: the save must refuse an entry
                      // that a later load could not read back.
                      d.ListKartuTerscan.Add(std::string(nrbf::kMaxEntryBytes + 1, 'x'));
                  },
                  "more than the limit"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kivo
