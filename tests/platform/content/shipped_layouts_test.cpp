// The shipped screens built on the generated content: every component finds the content it needs, filled in
// the way its behaviour reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "collection/deck_manager.h"
#include "face/face_ar_manager.h"
#include "face/face_mask.h"
#include "face/face_picture_share.h"
#include "face/object_3d.h"
#include "face/pilihan_face_ar_manager.h"
#include "host/layout.h"
#include "host/layout_document.h"
#include "host/mesh.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
#include "host/sprite_sheet.h"
#include "host/ui/audio_player.h"
#include "photo/sticker_manager.h"
#include "run/cast.h"
#include "scan/image_tracker_sample.h"
#include "scan/pengaturan_3d.h"
#include "scan/pinch_zoom.h"
#include "scan/variable_script.h"
#include "support/test_host.h"

namespace kivo {
namespace {

// Builds shipped screens from the generated content folder and checks that their components are
// wired to the nodes, sheets, clips, meshes and materials they use. ShippedLayout loads one screen
// into a test host, and the tests reach into it by node path, then follow the component's
// references. Expected lists come from the JSON sources read here, so generated screens are
// compared with the content they were made from. Counts, node names and list order are part of
// what is checked, because the behaviours look things up by them.
nlohmann::json ContentSource(const std::string& file) {
    nlohmann::json j;
    std::ifstream(std::string(KIVO_SOURCE_DIR) + "/content/" + file) >> j;
    return j;
}

// One shipped screen, built detached as the program builds it, with paths from its roots.
class ShippedLayout {
  public:
    // Uses EXPECT with early returns because googletest's ASSERT macros cannot be used in a
    // constructor. After a failure roots stays empty, so At and Get give null and the test stops
    // at its own ASSERT.
    explicit ShippedLayout(const std::string& screen) {
        host.AddShippedScreens();
        FolderScreenSource source(std::string(KIVO_GENERATED_CONTENT_DIR) + "/screens");
        auto doc = source.Find(screen);
        EXPECT_TRUE(doc.ok()) << doc.message();
        if (!doc.ok()) return;
        auto built = BuildLayout(*host.scene, *doc);
        EXPECT_TRUE(built.ok()) << built.message();
        if (built.ok()) roots = std::move(*built);
    }
    // Walks a path such as "Canvas/Sounds/SFXButton" one name at a time, the first among the roots
    // and the rest among children. Gives null as soon as a name is not found. Where names repeat,
    // the last matching root wins but the first matching child does.
    Node* At(const std::string& path) const {
        Node* node = nullptr;
        std::size_t from = 0;
        while (from <= path.size()) {
            // With no slash left, find gives npos and min cuts it to the path's length. For
            // "Canvas/Sounds", to is 6 and then 13, after which from is 14, past the length of 13,
            // and the loop ends.
            std::size_t to = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, to - from);
            Node* next = nullptr;
            if (!node) {
                for (const auto& r : roots)
                    if (r->name == name) next = r.get();
            } else {
                for (std::size_t i = 0; i < node->childCount() && !next; ++i)
                    if (node->GetChild(i)->name == name) next = node->GetChild(i);
            }
            if (!next) return nullptr;
            node = next;
            from = to + 1;
        }
        return node;
    }
    // Null means either that the path leads nowhere or that the node lacks the component, so
    // callers need one check only.
    template <typename T>
    T* Get(const std::string& path) const {
        Node* n = At(path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    std::shared_ptr<SpriteSheet> Sheet(const std::string& name) const {
        return host.assets.Find<SpriteSheet>(name);
    }

    // Declared before roots, so it is destroyed after them: the nodes must go while the scene they
    // were built in still exists.
    testing::TestHost host;
    std::vector<std::unique_ptr<Node>> roots;
};

// False for a missing picture, for one without a sheet, and for a sprite name that its sheet does
// not hold.
bool Shows(const SpriteImage* picture) {
    return picture && picture->sheet && picture->sheet->Find(picture->sprite);
}

// Gives "(none)" for a missing node, player or clip, so a comparison fails with readable text
// instead of following a null.
std::string ClipOf(const ShippedLayout& layout, const std::string& path) {
    auto* player = layout.Get<AudioPlayer>(path);
    return player && player->clip ? player->clip->name() : "(none)";
}

TEST(ShippedLayouts, TheCollectionPicturesAreOnTheirSheetAndThePlayersHaveTheirClips) {
    ShippedLayout menu("KivoMainMenu");
    auto* deck = menu.Get<DeckManager>("Canvas/MainMenu/Collection");
    ASSERT_TRUE(deck);
    ASSERT_EQ(deck->ListKartu.size(), 30u);
    ASSERT_EQ(deck->ListTatoo.size(), 70u);
    ASSERT_TRUE(deck->normalMaterial);
    for (const auto* list : {&deck->ListKartu, &deck->ListTatoo})
        for (const Ref<SpriteImage>& picture : *list) {
            ASSERT_TRUE(picture);
            // Compares the sheet itself and not its name. Two nulls would pass here, which the
            // Shows check below rules out.
            EXPECT_EQ(picture->sheet, menu.Sheet("Collection")) << picture->sprite;
            EXPECT_TRUE(Shows(picture.get())) << picture->sprite;
            EXPECT_TRUE(picture->material && picture->material != deck->normalMaterial)
                << "not owned at first";
        }
    EXPECT_EQ(ClipOf(menu, "AudioManager/BGM"), "BackgroundMusic");
    EXPECT_EQ(ClipOf(menu, "Canvas/Sounds/SFXButton"), "ButtonClick");
}

// A scan screen and the number of children its Markers node must have.
struct ScanScreen {
    const char* screen;
    std::size_t markers;
};

// The checks run once for each ScanScreen listed in the instantiation below, so what differs
// between the card and tattoo screens is chosen from GetParam().
class ShippedScanLayout : public ::testing::TestWithParam<ScanScreen> {};

TEST_P(ShippedScanLayout, EveryCharacterHasAModelStandingOnAPrintAndEveryMarkerItsStickers) {
    ShippedLayout scan(GetParam().screen);
    auto* registry = scan.Get<Pengaturan3D>("Pengaturan3D");
    ASSERT_TRUE(registry);
    const nlohmann::json cast = ContentSource("cast.json")["characters"];
    ASSERT_EQ(registry->list3D.size(), cast.size());
    // The registry is matched with cast.json by position, so reordering one without the other
    // fails here even when the same characters are present.
    for (std::size_t i = 0; i < cast.size(); ++i) {
        const std::string token = cast[i]["token"], figure = cast[i]["figure"];
        SCOPED_TRACE(token);
        Node* model = registry->list3D[i].get();
        // Child 0 is taken as the body below, so a model without children has to stop the test
        // here.
        ASSERT_TRUE(model && model->childCount() >= 1);
        EXPECT_EQ(model->name, token);
        EXPECT_EQ(model->tag, figure);
        EXPECT_FALSE(model->activeSelf()) << "parked";
        Node* body = model->GetChild(0);
        // The scale the hide puts back, so a shown model keeps its size after its first hide.
        const float bodyScale = figure == "Object3D" ? 0.4f : 2.5f;
        // An exact comparison, so the scale in the content has to be the same float as the literal
        // above, not merely close to it.
        EXPECT_EQ(body->localScale, (Vec3{bodyScale, bodyScale, bodyScale}));
        auto* holder = body->GetComponent<MeshHolder>();
        auto* renderer = body->GetComponent<MeshRenderer>();
        ASSERT_TRUE(holder && holder->sharedMesh && renderer && renderer->sharedMaterial);
        EXPECT_EQ(holder->sharedMesh->name(), token + "/Body");
        EXPECT_EQ(renderer->sharedMaterial->name(),
                  token + (figure == "Object3D" ? "/VertexColour" : "/Picture"));
        // Poses are in metres: a figure 0.8 times its print's width tall (a 63 mm card, a 50 mm tattoo),
        // give or take a third.
        const float printWidth = std::string(GetParam().screen) == "KivoScanMarker" ? 0.063f : 0.050f;
        const Bounds& b = holder->sharedMesh->bounds();
        // Extents are half sizes, hence the factor 2. The body's and the model's own scales are
        // applied, but not those of nodes further up.
        const float height = 2 * b.extents.y * bodyScale * model->localScale.y;
        // For a card the target is 0.8 * 0.063 = 0.0504, so heights between 0.0336 and 0.0672
        // pass. For a tattoo it is 0.04, with limits of about 0.0267 and 0.0533.
        EXPECT_GT(height, 0.8f * printWidth * 2 / 3);
        EXPECT_LT(height, 0.8f * printWidth * 4 / 3);
        // Centre minus half height is the mesh's lowest y. The tolerance is in the mesh's own
        // units, before either scale is applied.
        EXPECT_NEAR(b.center.y - b.extents.y, 0, 0.05f) << "stands on its base";
        // Ties the portrait to the character by name: the token from cast.json with "PP_" in front
        // must be a sprite on the sheet.
        EXPECT_TRUE(scan.Sheet("Portraits")->Find("PP_" + token));
    }

    auto* controller = scan.Get<ImageTrackerSample>("ScanController");
    ASSERT_TRUE(controller && controller->PPCharacter && controller->ScanFrame && controller->ScanSound);
    EXPECT_EQ(controller->PPCharacter->sheet, scan.Sheet("Portraits"));
    EXPECT_TRUE(Shows(controller->ScanFrame->GetComponent<SpriteImage>()));
    EXPECT_EQ(controller->ScanSound->clip->name(), "ScanFound");
    EXPECT_EQ(ClipOf(scan, "Canvas/Sounds/SFXScan"), "ScanFound");
    EXPECT_EQ(ClipOf(scan, "Canvas/Sounds/SFXButton"), "ButtonClick");
    auto* pinch = scan.Get<PinchZoom>("PinchZoom");
    ASSERT_TRUE(pinch) << "two fingers zoom the tracker's camera";
    EXPECT_FLOAT_EQ(pinch->CameraZoomSpeed, 0.05f);

    Node* markers = scan.At("Markers");
    ASSERT_TRUE(markers);
    // Guards the loop below, which takes its length from the children and would pass without
    // checking anything if there were none.
    ASSERT_EQ(markers->childCount(), GetParam().markers);
    const nlohmann::json lists = ContentSource("stickers.json")["markers"];
    for (std::size_t i = 0; i < markers->childCount(); ++i) {
        Node* marker = markers->GetChild(i);
        SCOPED_TRACE(marker->name);
        auto* anchor = marker->GetComponent<VariableScript>();
        ASSERT_TRUE(anchor);
        const std::vector<std::string>& stickers = anchor->data->NamaSticker;
        ASSERT_FALSE(stickers.empty());
        // Order counts as well as content, since entry 0 has a role of its own. The marker's node
        // name is the key into stickers.json and has to exist there, as a lookup on a const json
        // object cannot add it.
        EXPECT_EQ(stickers, lists[marker->name].get<std::vector<std::string>>());
        // The photo board takes entry 0 from the character sheet and the rest from the palette's sheet.
        EXPECT_TRUE(scan.Sheet("Characters")->Find(stickers[0]));
        for (std::size_t s = 1; s < stickers.size(); ++s)
            EXPECT_TRUE(scan.Sheet("Stickers")->Find(stickers[s]));
    }
}

// The lambda makes the screen's name the test's suffix, so a failure says which screen it came
// from. Googletest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, ShippedScanLayout,
                         ::testing::Values(ScanScreen{"KivoScanMarker", 30}, ScanScreen{"KivoScanTatoo", 70}),
                         [](const auto& info) { return std::string(info.param.screen); });

TEST(ShippedLayouts, TheStickerBoardTakesTheCharacterSheetAndTheDefaultPalette) {
    ShippedLayout photo("KivoFotoKarakter");
    auto* board = photo.Get<StickerManager>("StickerManager");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->AtlasKarakter, photo.Sheet("Characters"));
    EXPECT_EQ(board->listSticker,
              ContentSource("stickers.json")["defaultList"].get<std::vector<std::string>>());
    ASSERT_FALSE(board->listSticker.empty());
    // Entry 0 is looked up on the character sheet, while the loop below starts at 1 and uses the
    // palette's sheet, the same split as for the markers' lists.
    EXPECT_TRUE(board->AtlasKarakter->Find(board->listSticker[0]));
    // The picture inside the button template stands for the whole palette here: its sheet has to
    // hold the remaining stickers in the list.
    auto* palette = photo.Get<SpriteImage>("Templates/PaletteButton/Picture");
    ASSERT_TRUE(palette && palette->sheet == photo.Sheet("Stickers"));
    for (std::size_t i = 1; i < board->listSticker.size(); ++i)
        EXPECT_TRUE(palette->sheet->Find(board->listSticker[i]));
}

TEST(ShippedLayouts, TheFaceScreenHasEveryTattooInThePickerAndOnTheHead) {
    ShippedLayout face("KivoFotoFaceAR");
    auto* picker = face.Get<PilihanFaceARManager>("Canvas/FacePicker");
    ASSERT_TRUE(picker && picker->PilihhanAR && picker->TempatPilihanFaceAR &&
                picker->TempatStickerAnimator && picker->NormalMaterial && picker->labeljulahdimiliki);
    ASSERT_EQ(picker->ListFaceAR.size(), 70u);
    // The picture is on the template's first child, not on the button node itself, so moving that
    // child breaks this lookup.
    auto* templatePicture = picker->PilihhanAR->GetChild(0)->GetComponent<SpriteImage>();
    ASSERT_TRUE(templatePicture && templatePicture->sheet == face.Sheet("FaceItems"));
    EXPECT_NE(templatePicture->material, picker->NormalMaterial) << "the locked look differs from the owned";

    auto* head = face.Get<Object3D>("PictureFrame/HeadSurface");
    ASSERT_TRUE(head && head->faceARManager && head->_anchor3d && head->_anchor2d && head->ARCamera &&
                head->FrameScan && head->marker && head->loadingScene);
    FaceARManager* items = head->faceARManager.get();
    ASSERT_EQ(items->ListFaceAR.size(), 70u);
    // The first child of the head anchor is what the face's 3D scale scales: the items' holder.
    EXPECT_EQ(head->_anchor3d->GetChild(0), &items->node());
    std::set<std::string> names;
    // The picker's sprites and the head's items are paired by index, so both lists must hold the
    // tattoos in the same order as well as under matching names.
    for (std::size_t i = 0; i < 70; ++i) {
        const std::string& sprite = picker->ListFaceAR[i];
        SCOPED_TRACE(sprite);
        EXPECT_TRUE(templatePicture->sheet->Find(sprite));
        Node* item = items->ListFaceAR[i].get();
        ASSERT_TRUE(item);
        // An item named "X", for instance, needs the picker sprite "TO_X". Renaming one side alone
        // breaks the pair.
        EXPECT_EQ("TO_" + item->name, sprite) << "a picker button chooses its item by name";
        names.insert(item->name);
        EXPECT_FALSE(item->activeSelf());
        ASSERT_EQ(item->childCount(), 3u);
        EXPECT_EQ(item->GetChild(FaceARManager::kOpenMouthChild)->name, "MouthOpen");
        // The item is hidden above, and its open-mouth part is hidden separately, so showing the
        // item does not show that part by itself.
        EXPECT_FALSE(item->GetChild(FaceARManager::kOpenMouthChild)->activeSelf());
        for (std::size_t c = 0; c < 3; ++c) {
            auto* holder = item->GetChild(c)->GetComponent<MeshHolder>();
            auto* renderer = item->GetChild(c)->GetComponent<MeshRenderer>();
            ASSERT_TRUE(holder && holder->sharedMesh && renderer && renderer->sharedMaterial);
            // Mesh names join the item and its part, so the open-mouth child of item "X" must hold
            // the mesh "X/MouthOpen".
            EXPECT_EQ(holder->sharedMesh->name(), item->name + "/" + item->GetChild(c)->name);
        }
    }
    // The set drops duplicates, so 70 names remain only if no two items share one. Choosing by
    // name would be ambiguous otherwise.
    EXPECT_EQ(names.size(), 70u);

    auto* mask = face.Get<FaceMask>("PictureFrame/MaskSurface");
    ASSERT_TRUE(mask && mask->faceMask && mask->loadingScene);
    auto* maskMesh = mask->faceMask->GetComponent<MeshHolder>();
    ASSERT_TRUE(maskMesh && maskMesh->sharedMesh &&
                mask->faceMask->GetComponent<MeshRenderer>()->sharedMaterial);
    EXPECT_GE(maskMesh->sharedMesh->vertices().size(), 30u);
    // Sharing a parent with the head surface puts the mask in the same local space, so moving or
    // scaling the frame carries both along.
    EXPECT_EQ(mask->faceMask->parent(), head->node().parent()) << "the mask lies in the picture frame";
    // The head-anchored model's node shows the picture; both surfaces are handed every picture.
    EXPECT_TRUE(head->node().GetComponent<MeshHolder>()->sharedMesh);
    EXPECT_FALSE(mask->node().GetComponent<MeshRenderer>());
    auto* share = face.Get<FacePictureShare>("FacePictureShare");
    ASSERT_TRUE(share);
    ASSERT_EQ(share->surfaces.size(), 2u);
    std::vector<std::string> roots;
    // The roots' names are copied in order because their order is what is checked:
    // FacePictureShare has to come directly after PictureFrame, the root that holds both the head
    // and the mask surface.
    for (const auto& r : face.roots) roots.push_back(r->name);
    const auto frame = std::find(roots.begin(), roots.end(), "PictureFrame");
    // Stops the test if the frame is missing, since the next line steps on from this position.
    ASSERT_NE(frame, roots.end());
    EXPECT_EQ(*std::next(frame), "FacePictureShare") << "starts after the surfaces";
}

}  // namespace
}  // namespace kivo
