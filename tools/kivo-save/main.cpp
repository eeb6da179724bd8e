// kivo-save: reads and writes the collection save file with the same code the app uses.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "collection/nrbf_codec.h"
#include "collection/save_file.h"
#include "platform/desktop/desktop_file_system.h"

namespace {

using kivo::DesktopFileSystem;
using kivo::PlayerData;
using kivo::Result;
using kivo::SaveFile;

// Gives the command line access to the collection save file. main chooses the command by its name
// and argument count together and passes one DesktopFileSystem to whichever runs. Dump and Check
// go through ReadExisting, which decodes the bytes directly, while Write and Resave use SaveFile.
// A command that fails returns 1 through Fail, and a wrong call returns 2 through Usage.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Usage() {
    std::cerr
        << "usage: kivo-save dump FILE         print the entries, then entries=N capacity=C version=V\n"
           "       kivo-save write FILE [ENTRY...]  write a new collection with these entries, in order\n"
           "       kivo-save resave IN OUT     load IN and save it to OUT as the app does\n"
           "       kivo-save check FILE        exit 0 when FILE is a readable save file\n";
    return kUsage;
}

int Fail(const std::string& message) {
    std::cerr << "kivo-save: " << message << "\n";
    return kFailed;
}

// Unlike a load by the app, a missing file is an error here: the tool was asked about that file.
Result<PlayerData> ReadExisting(DesktopFileSystem& files, const std::string& path) {
    // The read is given the save file's own size limit. A read error is passed on as it came,
    // while a decoding error gets the path put in front.
    Result<kivo::Bytes> bytes = files.ReadAll(path, SaveFile::kMaxBytes);
    if (!bytes) return bytes.status();
    Result<PlayerData> data = kivo::nrbf::Decode(*bytes);
    if (!data) return Result<PlayerData>::Error(path + " is not a readable save file: " + data.message());
    return data;
}

// Entries come out one per line in list order, with the summary last. The list is a reference into
// data, so data has to outlive the printing.
int Dump(DesktopFileSystem& files, const std::string& path) {
    Result<PlayerData> data = ReadExisting(files, path);
    if (!data) return Fail(data.message());
    const kivo::TrackedList& list = data->ListKartuTerscan;
    for (const std::string& entry : list) std::cout << entry << "\n";
    std::cout << "entries=" << list.size() << " capacity=" << list.capacity() << " version=" << list.version()
              << "\n";
    return 0;
}

// Starts from an empty PlayerData and does not load FILE first, so entries already in it are not
// carried over. With no entries given it saves an empty collection.
int Write(DesktopFileSystem& files, const std::string& path, const std::vector<std::string>& entries) {
    PlayerData data;
    for (const std::string& entry : entries) data.ListKartuTerscan.Add(entry);
    if (kivo::Status saved = SaveFile(files, path).Save(data); !saved) return Fail(saved.message());
    return 0;
}

// A missing IN starts an empty collection as in the app; an unreadable one stops the tool without writing.
int Resave(DesktopFileSystem& files, const std::string& in, const std::string& out) {
    Result<PlayerData> data = SaveFile(files, in).Load();
    // Leaving before the save is what keeps OUT untouched when IN cannot be loaded.
    if (!data) return Fail(data.message());
    if (kivo::Status saved = SaveFile(files, out).Save(*data); !saved) return Fail(saved.message());
    return 0;
}

// Decodes the whole file as Dump does, but prints nothing on success; the exit status is the
// answer.
int Check(DesktopFileSystem& files, const std::string& path) {
    Result<PlayerData> data = ReadExisting(files, path);
    return data ? 0 : Fail(data.message());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    DesktopFileSystem files;
    const std::string_view command = args[0];
    // A known command with the wrong number of arguments matches none of these lines and falls
    // through to Usage.
    if (command == "dump" && args.size() == 2) return Dump(files, args[1]);
    if (command == "write" && args.size() >= 2) return Write(files, args[1], {args.begin() + 2, args.end()});
    if (command == "resave" && args.size() == 3) return Resave(files, args[1], args[2]);
    if (command == "check" && args.size() == 2) return Check(files, args[1]);
    return Usage();
}
