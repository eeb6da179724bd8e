// Damaged content, one row per damage, made from the generated files: each is refused with a line naming the
// file and what is wrong, none crashes or hangs (a pipe that blocked would hang this test), and the files
// beside the damaged one still load.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "host/mesh.h"
#include "host/sprite_sheet.h"
#include "platform/content/content_loader.h"
#include "support/content_damage.h"
#include "support/temp_folder.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
// The folder is fixed when the test is built, and Fill copies from it, so the rows damage copies
// and not the generated files.
const fs::path kGenerated = KIVO_GENERATED_CONTENT_DIR;

// One sheet, two models and one clip copied from the generated folder; each row damages one file.
class DamagedContent : public ::testing::Test {
  public:
    // Everything is removed first because rows leave folders, pipes, links and extra files behind.
    // The copies below do not overwrite, so they rely on an empty folder.
    void Fill() const {
        fs::remove_all(folder.path());
        for (const char* sub : {"sprites", "models", "sounds"})
            fs::create_directories(fs::path(folder.path()) / sub);
        for (const char* file : {"sprites/Portraits.json", "sprites/Portraits.png", "models/Brann.glb",
                                 "models/FaceMask.glb", "sounds/ButtonClick.flac"})
            fs::copy_file(kGenerated / file, At(file));
        Write(
            "manifest.json",
            R"({"spriteSheets": ["Portraits"], "models": ["Brann", "FaceMask"], "clips": ["ButtonClick.flac"]})");
    }
    std::string At(const std::string& relative) const { return folder / relative; }
    damage::Bytes Read(const std::string& relative) const {
        std::ifstream in(At(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The old content is cut off first, so a shorter replacement leaves no tail. The stream is a
    // temporary and closes before the function returns.
    void Write(const std::string& relative, const damage::Bytes& bytes) const {
        std::ofstream(At(relative), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::string& relative, const std::string& text) const {
        Write(relative, damage::Bytes(text.begin(), text.end()));
    }
    // The file is parsed into memory before it is written again, so reading and emptying the same
    // file do not overlap.
    void EditJson(const std::string& relative, const std::function<void(nlohmann::json&)>& edit) const {
        nlohmann::json json = nlohmann::json::parse(Read(relative));
        edit(json);
        Write(relative, json.dump());
    }
    // Only Brann is edited. FaceMask stays whole, to show that another model still loads beside a
    // damaged one.
    void EditModel(const std::function<void(nlohmann::json&)>& edit) const {
        Write("models/Brann.glb", damage::EditGlb(Read("models/Brann.glb"), edit));
    }

    TempFolder folder;
    TempFolder outside;  // a folder beside the content one, which a model must not reach
};

struct Row {
    std::string what;
    std::string file;  // relative to the folder
    // It takes the fixture as const, which is why the helpers that write to the folder are const
    // methods.
    std::function<void(const DamagedContent&)> damage;
    std::string reason;  // in the file's line; empty: the file is fine and everything loads
};

// Building the rows touches no file. Each damage is a function that the test runs later, on a
// freshly filled folder.
std::vector<Row> Rows() {
    using D = const DamagedContent&;
    using J = nlohmann::json&;
    const std::string model = "models/Brann.glb";
    // Several numbers are picked so that careless arithmetic would accept them. 2147483600 plus a
    // width of 256 is past INT_MAX. 4294967301 is 2^32 + 5, which cut to 32 bits is a harmless 5.
    // 2^62 elements of 4 bytes come to 2^64, which wraps to 0, and an offset of 2^64 - 4 wraps to
    // 0 once 4 is added.
    std::vector<Row> rows = {
        {"atlas header declaring 100000 x 100000", "sprites/Portraits.png",
         [](D d) { d.Write("sprites/Portraits.png", damage::PngDeclaring(100000, 100000)); },
         "the PNG says it is 100000 x 100000 pixels"},
        {"sprite rectangle near INT_MAX", "sprites/Portraits.json",
         [](D d) { d.EditJson("sprites/Portraits.json", [](J j) { j["sprites"][2]["x"] = 2147483600; }); },
         "(2147483600, 0, 256 x 256) is not inside the"},
        {"sprite x past int", "sprites/Portraits.json",
         [](D d) { d.EditJson("sprites/Portraits.json", [](J j) { j["sprites"][2]["x"] = 4294967301LL; }); },
         "'x' is not a whole number of pixels"},
        {"sprite list nested 100000 deep", "sprites/Portraits.json",
         [](D d) { d.Write("sprites/Portraits.json", damage::DeepArray(100000)); },
         "nested deeper than 64 levels"},
        {"manifest nested 100000 deep", "manifest.json",
         [](D d) { d.Write("manifest.json", damage::DeepArray(100000)); }, "nested deeper than 64 levels"},
        {"accessor count 2^62", model,
         [](D d) { d.EditModel([](J j) { j["accessors"][0]["count"] = 1ULL << 62; }); },
         "accessor 0 holds 4611686018427387904 elements"},
        {"accessor count just under the cap", model,
         [](D d) { d.EditModel([](J j) { j["accessors"][0]["count"] = (1ULL << 22) - 1; }); },
         "accessor 0 runs past its buffer view"},
        {"accessor byteOffset near 2^64", model,
         [](D d) { d.EditModel([](J j) { j["accessors"][0]["byteOffset"] = ~0ULL - 3; }); },
         "accessor 0 runs past its buffer view"},
        {"index accessor byteOffset near 2^63", model,
         [](D d) { d.EditModel([](J j) { j["accessors"][3]["byteOffset"] = (1ULL << 63) + 4; }); },
         "indices: accessor 3 runs past its buffer view"},
        {"buffer view byteOffset near 2^64", model,
         [](D d) { d.EditModel([](J j) { j["bufferViews"][0]["byteOffset"] = ~0ULL - 7; }); },
         "its view runs past its buffer"},
        {"picture view past its buffer", model,
         [](D d) {
             d.EditModel([](J j) {
                 // The picture names the view by the present count, which is the index the next
                 // line's push gives it, so this line has to come first.
                 j["images"] = {{{"bufferView", j["bufferViews"].size()}, {"mimeType", "image/png"}}};
                 // The offset is 2^40 bytes, about a million megabytes, while the length of 100 is
                 // ordinary; the offset alone puts the view out of range.
                 j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 1ULL << 40}, {"byteLength", 100}});
             });
         },
         "picture 0: its view runs past its buffer"},
        {"COLOR_0 naming accessor 99", model,
         [](D d) { d.EditModel([](J j) { j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 99; }); },
         "COLOR_0: accessor 99 missing"},
        {"COLOR_0 naming accessor -7", model,
         [](D d) { d.EditModel([](J j) { j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = -7; }); },
         "COLOR_0: accessor -7 missing"},
        {"extras nested 100000 deep", model,
         [](D d) {
             d.Write("models/Brann.glb", damage::GlbWithDeepExtras(d.Read("models/Brann.glb"), 100000));
         },
         "nested deeper than 64 levels"},
        {"20000 nodes sharing one mesh", model,
         [](D d) {
             d.EditModel([](J j) {
                 for (int i = 0; i < 20000; ++i) {
                     // The index is taken before the node is added: with 3 nodes the scene gets 3,
                     // and the next line creates node 3. In the other order each entry would name
                     // the node after it.
                     j["scenes"][0]["nodes"].push_back(j["nodes"].size());
                     // All the copies use mesh 0, so the file stays small while the meshes to
                     // build would number 20000.
                     j["nodes"].push_back({{"mesh", 0}, {"name", "Copy" + std::to_string(i)}});
                 }
             });
         },
         "more than 256 nodes with a mesh"},
        {"child index out of range", model,
         [](D d) { d.EditModel([](J j) { j["nodes"][1]["children"].push_back(99); }); },
         "node 'Brann' names node 99, which is missing"},
        {"node cycle", model, [](D d) { d.EditModel([](J j) { j["nodes"][0]["children"] = {1}; }); },
         "node 'Brann' is reached twice"},
        {"material index out of range", model,
         [](D d) { d.EditModel([](J j) { j["meshes"][0]["primitives"][0]["material"] = 7; }); },
         "material 7 missing"},
        {"buffer uri climbing out", model,
         [](D d) {
             d.EditModel([](J j) {
                 // No view is added for this buffer, so listing it must be enough for the refusal.
                 j["buffers"].push_back({{"uri", "../../../../etc/hostname"}, {"byteLength", 4}});
             });
         },
         "'../../../../etc/hostname' is not a plain name inside the model's folder"},
        {"absolute image uri", model,
         [](D d) { d.EditModel([](J j) {
                       j["images"] = {{{"uri", "/etc/hostname"}}};
                   }); },
         "is not a plain name inside the model's folder"},
        {"buffer through a link leading out", model,
         [](D d) {
             // Write takes paths relative to the content folder, so the neighbouring one is
             // reached through "..", which works because both temporary folders have the same
             // parent. The 4 bytes match the declared byteLength, leaving the link as the only
             // thing wrong.
             d.Write("../" + fs::path(d.outside.path()).filename().string() + "/secret.bin",
                     std::string(4, 'x'));
             // The name secret.bin is plain and lies in the model's folder, so a check of the name
             // alone would accept it. Only following the link shows where it leads.
             fs::create_symlink(d.outside / "secret.bin", d.At("models/secret.bin"));
             d.EditModel([](J j) { j["buffers"].push_back({{"uri", "secret.bin"}, {"byteLength", 4}}); });
         },
         "'secret.bin' leads outside the model's folder"},
        {"buffer beside the model", model,
         [](D d) {
             // This is the counterpart of the row above: the same 4 bytes in a real file beside
             // the model must be accepted, so a refusal of every outside buffer would fail here.
             d.Write("models/extra.bin", std::string(4, 'x'));
             d.EditModel([](J j) { j["buffers"].push_back({{"uri", "extra.bin"}, {"byteLength", 4}}); });
         },
         ""},
        {"FLAC declaring 2^36 - 1 samples", "sounds/ButtonClick.flac",
         [](D d) {
             // 2^36 - 1 is 68719476735, the largest count that FLAC's 36-bit field for total
             // samples can hold.
             d.Write("sounds/ButtonClick.flac",
                     damage::FlacDeclaring(d.Read("sounds/ButtonClick.flac"), (1ULL << 36) - 1));
         },
         "says it is 68719476735 frames long"},
        {"FLAC of unknown length", "sounds/ButtonClick.flac",
         [](D d) {
             // In FLAC a total of 0 means the length is not known, which is valid. The clip must
             // load, and the test then checks its length like that of the untouched file.
             d.Write("sounds/ButtonClick.flac", damage::FlacDeclaring(d.Read("sounds/ButtonClick.flac"), 0));
         },
         ""},
    };
    // Each file of the folder replaced by something that is not a regular file.
    for (const std::string file : {"manifest.json", "sprites/Portraits.json", "sprites/Portraits.png",
                                   "models/Brann.glb", "sounds/ButtonClick.flac"}) {
        // The file name is captured by value in these three rows, because their functions run
        // after this loop has ended.
        rows.push_back({"a folder as " + file, file,
                        [file](D d) {
                            // The regular file has to go first; a folder, pipe or link cannot be
                            // made under a name already in use.
                            fs::remove(d.At(file));
                            fs::create_directory(d.At(file));
                        },
                        "not a regular file"});
        rows.push_back({"a pipe as " + file, file,
                        [file](D d) {
                            fs::remove(d.At(file));
                            // Nobody opens the writing end, so an ordinary open for reading would
                            // wait for ever. A failed assertion here leaves only this function,
                            // not the test that called it.
                            ASSERT_EQ(::mkfifo(d.At(file).c_str(), 0600), 0);
                        },
                        "not a regular file"});
        rows.push_back({"a link to itself as " + file, file,
                        [file](D d) {
                            fs::remove(d.At(file));
                            // The link's target is its own path, so following it never reaches a
                            // file and the system gives up with an error.
                            fs::create_symlink(d.At(file), d.At(file));
                        },
                        "Too many levels of symbolic links"});
    }
    return rows;
}

TEST_F(DamagedContent, EachDamageIsRefusedNamingTheFileAndTheReasonAndTheOtherFilesLoad) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.what);
        Fill();
        row.damage(*this);
        // The assets are new for each row, so nothing loaded for an earlier one can satisfy the
        // checks below.
        Assets assets;
        const Status loaded = LoadContent(folder.path(), assets);
        if (row.reason.empty()) {
            EXPECT_TRUE(loaded.ok()) << loaded.message();
        } else {
            ASSERT_FALSE(loaded.ok());
            EXPECT_EQ(loaded.message().find('\n'), std::string::npos) << "one line: " << loaded.message();
            const std::string start = At(row.file) + ": ";
            EXPECT_EQ(loaded.message().rfind(start, 0), 0u) << loaded.message();
            // The search begins after the path, so a reason cannot be found by chance in the
            // folder's or file's name.
            EXPECT_NE(loaded.message().find(row.reason, start.size()), std::string::npos) << loaded.message();
        }
        // A damaged manifest lists nothing; otherwise every other file's assets are there.
        if (row.file == "manifest.json") continue;
        EXPECT_TRUE(assets.Find<Mesh>("FaceMask/FaceMask"));
        // The list and its picture make one sheet, so damage to either loses it. A row with an
        // empty reason counts as undamaged.
        const bool sheetDamaged = row.file.rfind("sprites/", 0) == 0 && !row.reason.empty();
        const bool modelDamaged = row.file == "models/Brann.glb" && !row.reason.empty();
        // Equality checks both ways: the sheet must be there when its files are whole, and absent
        // when one was refused.
        EXPECT_EQ(bool(assets.Find<SpriteSheet>("Portraits")), !sheetDamaged);
        EXPECT_EQ(bool(assets.Find<Mesh>("Brann/Body")), !modelDamaged);
        // The clip is skipped only when its own file was refused, so the row of unknown length is
        // still checked.
        if (row.file.rfind("sounds/", 0) != 0 || row.reason.empty()) {
            auto click = assets.Find<AudioClip>("ButtonClick");
            ASSERT_TRUE(click);
            EXPECT_NEAR(click->length(), 0.045, 1e-3);
        }
    }
}

// Running out of file descriptors is not "missing": the system's reason is reported.
TEST_F(DamagedContent, NoFreeFileDescriptorIsReportedAsSuch) {
    Fill();
    rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit low = before;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights. A limit of 64 also keeps the loop below short.
    low.rlim_cur = std::min<rlim_t>(before.rlim_cur, 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    // Copies of descriptor 0 are made until the system refuses one, which leaves none free for the
    // loader.
    for (int fd; (fd = ::dup(0)) >= 0;) taken.push_back(fd);
    Assets assets;
    const Status loaded = LoadContent(folder.path(), assets);
    // The descriptors are closed and the limit restored before the message is checked, so a failed
    // check does not leave later tests without files to open.
    for (int fd : taken) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    // The whole message is compared, so the manifest's line must be the only one.
    EXPECT_EQ(loaded.message(), At("manifest.json") + ": Too many open files");
}

}  // namespace
}  // namespace kivo
