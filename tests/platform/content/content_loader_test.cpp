// Loading a content folder: the generated assets by name and kind, the shipped layouts against them, and one
// error line per missing or damaged file.
#include "platform/content/content_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "host/layout.h"
#include "host/layout_document.h"
#include "host/mesh.h"
#include "host/sprite_sheet.h"
#include "host/texture.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
// The folder is fixed when the test is built. The tests only read from it; whatever they damage is
// a copy.
const fs::path kGenerated = KIVO_GENERATED_CONTENT_DIR;

// The folder is loaded once, at the first call, and the const result is shared by the tests of
// this process. A failed load is reported in the test that asked first; later callers get whatever
// was loaded.
const Assets& GeneratedAssets() {
    static const Assets assets = [] {
        Assets a;
        Status loaded = LoadContent(kGenerated.string(), a);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        return a;
    }();
    return assets;
}

TEST(ContentLoader, LoadsTheGeneratedFolderByNameAndKind) {
    const Assets& assets = GeneratedAssets();
    auto collection = assets.Find<SpriteSheet>("Collection");
    ASSERT_TRUE(collection);
    const Sprite* card = collection->Find("CD_Zephra_1");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width, 120);
    EXPECT_EQ(card->height, 168);
    for (const char* sheet : {"FaceItems", "Portraits", "Characters", "Stickers", "Interface"})
        EXPECT_TRUE(assets.Find<SpriteSheet>(sheet)) << sheet;

    auto body = assets.Find<Mesh>("Zephra/Body");
    ASSERT_TRUE(body);
    EXPECT_GT(body->triangles.size(), 900u);
    // Colours are held per vertex, so the two arrays must have the same length.
    EXPECT_EQ(body->colors.size(), body->vertices().size());
    EXPECT_TRUE(assets.Find<Material>("Zephra/VertexColour"));
    for (const char* part : {"Zephra_8/Headpiece", "Zephra_8/Cheeks", "Zephra_8/MouthOpen"})
        EXPECT_TRUE(assets.Find<Mesh>(part)) << part;
    auto figure = assets.Find<Material>("WispBlaze/Picture");
    // Both the material and its texture are checked before the next line goes through them.
    ASSERT_TRUE(figure && figure->mainTexture);
    EXPECT_EQ(figure->mainTexture->width(), 512);

    auto music = assets.Find<AudioClip>("BackgroundMusic");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->sampleRate(), 44100);
    // 8 * 4 * 60.0 / 112 is about 17.143 seconds. The 60.0 keeps the division in floating point;
    // whole numbers would give 17, far outside the tolerance.
    EXPECT_NEAR(music->length(), 8 * 4 * 60.0 / 112, 1e-3);
    EXPECT_TRUE(assets.Find<AudioClip>("ButtonClick") && assets.Find<AudioClip>("ScanFound"));
}

// glTF is right-handed and counts v from the picture's top; the host is left-handed and counts v up.
TEST(ContentLoader, TurnsGltfIntoTheHostsFrame) {
    auto mask = GeneratedAssets().Find<Mesh>("FaceMask/FaceMask");
    ASSERT_TRUE(mask);
    // The sizes are asserted first because the checks below index points 0, 4 and 8 directly.
    ASSERT_EQ(mask->vertices().size(), 30u);
    ASSERT_EQ(mask->uv.size(), 30u);
    // Point 0 is the right ear (picture left), point 8 the left ear; point 4 the chin, lowest of all.
    EXPECT_GT(mask->vertices()[0].x, mask->vertices()[8].x) << "x negated";
    EXPECT_LT(mask->uv[0].x, mask->uv[8].x) << "texture coordinates keep their side";
    EXPECT_FLOAT_EQ(mask->uv[4].y, 0) << "the chin is at the bottom of the mask picture";
    // Each triangle is turned as x is negated, so its winding in the x-y plane is what the file gave.
    const auto& v = mask->vertices();
    // Three indices make one triangle, so t / 3 in the message is the triangle's number.
    for (size_t t = 0; t < mask->triangles.size(); t += 3) {
        Vec3 a = v[mask->triangles[t]], b = v[mask->triangles[t + 1]], c = v[mask->triangles[t + 2]];
        // This is the z part of the cross product of two edges, positive when a, b, c run
        // counter-clockwise in the x-y plane. For (0,0), (1,0), (0,1) it is 1. Negating x alone
        // would flip the sign, so two corners of each triangle have to change places as well.
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0) << "triangle " << t / 3;
    }
}

// Every shipped layout builds against the generated assets (a name it uses that no asset has fails the
// build), and every sprite a picture names is in its sheet, or in one of the generated sheets when the
// layout names none yet.
TEST(ContentLoader, EveryShippedLayoutFindsTheAssetsAndSpritesItNames) {
    const Assets& generated = GeneratedAssets();
    // The names of all six sheets go into one set, so a sprite without a sheet is only known to
    // exist somewhere, not where.
    std::set<std::string> anySheet;
    for (const char* sheet : {"Collection", "FaceItems", "Portraits", "Characters", "Stickers", "Interface"})
        for (const Sprite& s : generated.Find<SpriteSheet>(sheet)->sprites()) anySheet.insert(s.name);
    FolderScreenSource screens((kGenerated / "screens").string());
    auto names = screens.Names();
    ASSERT_TRUE(names.ok()) << names.message();
    // With no names the loop below would check nothing and the test would pass.
    ASSERT_FALSE(names->empty());
    for (const std::string& name : *names) {
        SCOPED_TRACE(name);
        // Each layout gets a new host, so nothing built for one screen can satisfy or disturb the
        // next.
        testing::TestHost host;
        host.AddShippedScreens();  // with the generated assets
        auto doc = screens.Find(name);
        ASSERT_TRUE(doc.ok()) << doc.message();
        auto built = BuildLayout(*host.scene, *doc);
        EXPECT_TRUE(built.ok()) << built.message();

        nlohmann::json layout;
        // The file is also read as plain JSON, because the sprite names are looked up here on
        // their own, apart from whether the layout builds.
        std::ifstream(kGenerated / "screens" / (name + ".json")) >> layout;
        // A std::function lets the lambda call itself through the captured reference, which a
        // lambda held in an auto variable could not do.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
            if (j.is_object()) {
                // A missing type reads as an empty string, so objects without one are passed over,
                // but their members are still walked.
                if (j.value("type", "") == "SpriteImage" && j.contains("sprite") && j["sprite"].is_string()) {
                    const std::string sprite = j["sprite"];
                    if (j.contains("sheet") && j["sheet"].is_string()) {
                        auto sheet = generated.Find<SpriteSheet>(j["sheet"]);
                        EXPECT_TRUE(sheet && sheet->Find(sprite)) << j["sheet"] << ": " << sprite;
                    } else {
                        EXPECT_TRUE(anySheet.count(sprite)) << sprite;
                    }
                }
                // The walk goes on below a matched picture too, so pictures nested at any depth
                // are checked.
                for (const auto& [key, value] : j.items()) walk(value);
            } else if (j.is_array()) {
                for (const auto& value : j) walk(value);
            }
        };
        walk(layout);
    }
}

// A small content folder: one sheet, one model and one clip copied from the generated ones, which each
// case then breaks.
class BrokenContent : public ::testing::Test {
  public:
    void SetUp() override { Fill(); }
    // Writes the folder afresh.
    void Fill() const {
        // Folders that already exist are accepted here, which lets Fill run again between cases.
        for (const char* sub : {"sprites", "models", "sounds"})
            fs::create_directories(fs::path(folder.path()) / sub);
        // Without overwriting, a second Fill would fail on the copies already there. Fill removes
        // nothing, so a case that adds a file of its own would leave it for the next one; the
        // present cases only delete or rewrite files that Fill puts back.
        const auto over = fs::copy_options::overwrite_existing;
        fs::copy_file(kGenerated / "sprites" / "Portraits.json", At("sprites/Portraits.json"), over);
        fs::copy_file(kGenerated / "sprites" / "Portraits.png", At("sprites/Portraits.png"), over);
        fs::copy_file(kGenerated / "models" / "Brann.glb", At("models/Brann.glb"), over);
        fs::copy_file(kGenerated / "sounds" / "ButtonClick.flac", At("sounds/ButtonClick.flac"), over);
        // Sheets and models are listed without an extension, clips with theirs.
        Manifest(R"({"spriteSheets": ["Portraits"], "models": ["Brann"], "clips": ["ButtonClick.flac"]})");
    }
    std::string At(const std::string& relative) const { return folder / relative; }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a load reads it.
    void Manifest(const std::string& text) const { std::ofstream(At("manifest.json")) << text; }
    void Truncate(const std::string& relative, size_t keep) const { fs::resize_file(At(relative), keep); }
    // The assets are dropped on return; callers of this look only at the status.
    Status Load() {
        Assets assets;
        return LoadContent(folder.path(), assets);
    }
    TempFolder folder;
};

// This is the baseline: the untouched copy loads, so a failure in the cases below comes from what
// the case broke.
TEST_F(BrokenContent, TheWholeSmallFolderLoads) {
    Assets assets;
    ASSERT_TRUE(LoadContent(folder.path(), assets).ok());
    EXPECT_TRUE(assets.Find<SpriteSheet>("Portraits") && assets.Find<Mesh>("Brann/Body") &&
                assets.Find<AudioClip>("ButtonClick"));
}

TEST_F(BrokenContent, EachBrokenFileIsOneLineNamingItAndWhatIsWrong) {
    struct Case {
        const char* what;
        std::function<void(BrokenContent&)> breakIt;
        std::string line;  // expected to start a line of the error, after the folder
    };
    const std::vector<Case> cases = {
        {"missing atlas", [](BrokenContent& b) { fs::remove(b.At("sprites/Portraits.png")); },
         "/sprites/Portraits.png: missing"},
        {"truncated atlas", [](BrokenContent& b) { b.Truncate("sprites/Portraits.png", 300); },
         "/sprites/Portraits.png: damaged PNG"},
        {"not a PNG", [](BrokenContent& b) { std::ofstream(b.At("sprites/Portraits.png")) << "hello"; },
         "/sprites/Portraits.png: not a readable PNG"},
        {"list not JSON", [](BrokenContent& b) { std::ofstream(b.At("sprites/Portraits.json")) << "{"; },
         "/sprites/Portraits.json: not a sprite list"},
        {"sprite outside the atlas",
         [](BrokenContent& b) {
             nlohmann::json list;
             std::ifstream(b.At("sprites/Portraits.json")) >> list;
             // The column 5000 is meant to lie outside the atlas. Only the start of the line is
             // expected here, not the reason.
             list["sprites"][2]["x"] = 5000;
             // The list was read and its stream closed in the statement above, before this one
             // empties the same file.
             std::ofstream(b.At("sprites/Portraits.json")) << list.dump();
         },
         "/sprites/Portraits.json: "},
        {"atlas outside its folder",
         [](BrokenContent& b) {
             nlohmann::json list;
             std::ifstream(b.At("sprites/Portraits.json")) >> list;
             list["atlas"] = "../../etc/passwd";
             std::ofstream(b.At("sprites/Portraits.json")) << list.dump();
         },
         "/sprites/Portraits.json: the atlas must be a file name beside the list"},
        {"missing model", [](BrokenContent& b) { fs::remove(b.At("models/Brann.glb")); },
         "/models/Brann.glb: missing"},
        {"truncated model", [](BrokenContent& b) { b.Truncate("models/Brann.glb", 2000); },
         "/models/Brann.glb: not a readable glTF model"},
        {"damaged sound", [](BrokenContent& b) { b.Truncate("sounds/ButtonClick.flac", 40); },
         "/sounds/ButtonClick.flac: "},
        {"name reaching outside",
         [](BrokenContent& b) {
             // The other lists are left empty, so the bad model name is the only thing to report.
             b.Manifest(R"({"spriteSheets": [], "models": ["../models/Brann"], "clips": []})");
         },
         "/manifest.json: '../models/Brann' is not a plain model name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so each starts by putting back what the one before it broke.
        Fill();
        c.breakIt(*this);
        Status loaded = Load();
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.message().find('\n'), std::string::npos) << "one line: " << loaded.message();
        // rfind with position 0 tries only the start of the text, so 0 means the message begins
        // with this path and reason.
        EXPECT_EQ(loaded.message().rfind(folder.path() + c.line, 0), 0u) << loaded.message();
    }
}

TEST_F(BrokenContent, SeveralBrokenFilesGiveALineEachAndAMissingManifestSaysSo) {
    fs::remove(At("models/Brann.glb"));
    fs::remove(At("sounds/ButtonClick.flac"));
    Status loaded = Load();
    ASSERT_FALSE(loaded.ok());
    // The whole text is compared: the model's line comes before the clip's, with one line break
    // between them and none at the end.
    EXPECT_EQ(loaded.message(),
              folder / "models/Brann.glb: missing\n" + folder / "sounds/ButtonClick.flac: missing");

    // The model and the clip are still gone, yet the message must now begin with the manifest.
    fs::remove(At("manifest.json"));
    EXPECT_EQ(Load().message().rfind(folder / "manifest.json: missing", 0), 0u);
}

}  // namespace
}  // namespace kivo
