// The face tattoo picker, its buttons and the face items they choose.
#include <gtest/gtest.h>

#include "face/clicked_face_ar.h"
#include "face/face_ar_manager.h"
#include "face/pilihan_face_ar_manager.h"
#include "face_screen.h"
#include "host/ui/animator.h"
#include "host/ui/button.h"
#include "host/ui/label.h"
#include "host/ui/rect_transform.h"
#include "host/ui/sprite_image.h"

namespace kivo::testing {
namespace {

using Texts = std::vector<std::string>;
constexpr const char* kItems = "ARCamera/HeadAnchor/FaceARManager/";

PilihanFaceARManager& Picker(const FaceScreen& f) {
    return *f.host.Get<PilihanFaceARManager>("Canvas/Picker");
}
FaceARManager& Items(const FaceScreen& f) {
    return *f.host.Get<FaceARManager>("ARCamera/HeadAnchor/FaceARManager");
}
// A button's picture is its first child; the button node itself carries the Button and the
// ClickedFaceAR.
SpriteImage& PictureOf(Node& button) {
    return *button.GetChild(0)->GetComponent<SpriteImage>();
}

// Each button as "sprite usable|locked material", in the grid's order.
Texts Buttons(const FaceScreen& f) {
    Texts out;
    for (Node* b : f.host.At("Canvas/Drawer/Grid")->Children()) {
        const SpriteImage& picture = PictureOf(*b);
        // Sprite, usability and material go into one string, so a single comparison covers the
        // order of the buttons and the three things that set an owned tattoo apart from a locked
        // one.
        out.push_back(picture.sprite + (b->GetComponent<Button>()->interactable ? " usable " : " locked ") +
                      picture.material->name());
    }
    return out;
}

// An entry is a kind, an underscore and a name. Tattoo_Zephra_2 becomes the button TO_Zephra_2,
// while Kartu_Zephra_1 is of another kind and makes no button. The label counts owned tattoos out
// of 70, with a dash in place of zero.
struct Collection {
    const char* name;
    std::vector<const char*> entries;
    Texts buttons;
    const char* label;
};

class PickerButtons : public ::testing::TestWithParam<Collection> {};

TEST_P(PickerButtons, OwnedTattoosComeFirstThenTheRestLockedInListOrder) {
    FaceScreen f;
    // The collection has to be filled before the screen opens, because the buttons are made from
    // it in the first frame.
    for (const char* e : GetParam().entries) FaceScreen::Collect({e});
    f.Open({});
    f.host.Step();
    EXPECT_EQ(Buttons(f), GetParam().buttons);
    EXPECT_EQ(f.host.Get<Label>("Canvas/Count")->text, GetParam().label);
    ASSERT_EQ(Picker(f).listButton.size(), GetParam().buttons.size());
    // The list holds the grid's own children in the same order, so an index into one is valid for
    // the other.
    for (std::size_t i = 0; i < Picker(f).listButton.size(); ++i)
        EXPECT_EQ(Picker(f).listButton[i].get(), f.host.At("Canvas/Drawer/Grid")->GetChild(i));
}

// Owned tattoos keep the order of the collection, and the rest follow in the order Aqualis,
// Zephra, Mosswen, Bramble. Tattoos_Zephra_2 fails because the kind must be exactly Tattoo, and
// Kartu_Tattoo_1 because the word must come first. Extra_9 is not among those four, yet it gets a
// button and counts once it is owned.
INSTANTIATE_TEST_SUITE_P(
    Collections, PickerButtons,
    ::testing::Values(Collection{"CardsAndTattoos",
                                 {"Kartu_Zephra_1", "Tattoo_Mosswen_1", "Tattoo_Zephra_2"},
                                 {"TO_Mosswen_1 usable OwnedTattoo", "TO_Zephra_2 usable OwnedTattoo",
                                  "TO_Aqualis_1 locked LockedTattoo", "TO_Bramble_3 locked LockedTattoo"},
                                 "2/70"},
                      Collection{"Empty",
                                 {},
                                 {"TO_Aqualis_1 locked LockedTattoo", "TO_Zephra_2 locked LockedTattoo",
                                  "TO_Mosswen_1 locked LockedTattoo", "TO_Bramble_3 locked LockedTattoo"},
                                 "-/70"},
                      Collection{"OnlyTheKindWordCounts",
                                 {"Tattoos_Zephra_2", "Kartu_Tattoo_1"},
                                 {"TO_Aqualis_1 locked LockedTattoo", "TO_Zephra_2 locked LockedTattoo",
                                  "TO_Mosswen_1 locked LockedTattoo", "TO_Bramble_3 locked LockedTattoo"},
                                 "-/70"},
                      Collection{"ATattooOutsideTheList",
                                 {"Tattoo_Extra_9", "Tattoo_Bramble_3"},
                                 {"TO_Extra_9 usable OwnedTattoo", "TO_Bramble_3 usable OwnedTattoo",
                                  "TO_Aqualis_1 locked LockedTattoo", "TO_Zephra_2 locked LockedTattoo",
                                  "TO_Mosswen_1 locked LockedTattoo"},
                                 "2/70"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures are 100 wide with the height at the sprite's shape (the template's own lock, 1:1, does not
// carry over), and the grid (cells 110 x 110, gaps 10, three columns) places the buttons in the order made.
TEST(Picker, PicturesAre100WideAtTheirSpritesShapeAndTheGridPlacesTheButtonsInOrder) {
    FaceScreen f;
    FaceScreen::Collect({"Tattoo_Mosswen_1", "Tattoo_Zephra_2"});
    f.Open({});
    f.host.Step();
    struct Expected {
        const char* sprite;
        Vec2 pictureSize;
        Vec3 position;
    };
    // Heights are 100 x height / width, rounded to whole units: 80 / 120 gives 66.7, so 67, and
    // 100 / 300 gives 33. Positions are cell centres, 55 for the first and 110 + 10 = 120 further
    // for each next one; the fourth button starts the second row at y = -55 - 120 = -175.
    const std::vector<Expected> expected{
        {"TO_Mosswen_1", {100, 200}, {55, -55, 3}},   // 50 x 100
        {"TO_Zephra_2", {100, 67}, {175, -55, 3}},    // 120 x 80
        {"TO_Aqualis_1", {100, 33}, {295, -55, 3}},   // 300 x 100
        {"TO_Bramble_3", {100, 100}, {55, -175, 3}},  // 100 x 100
    };
    ASSERT_EQ(Picker(f).listButton.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Node& button = *Picker(f).listButton[i];
        SCOPED_TRACE(expected[i].sprite);
        EXPECT_EQ(PictureOf(button).sprite, expected[i].sprite);
        EXPECT_EQ(button.GetChild(0)->GetComponent<RectTransform>()->size(), expected[i].pictureSize);
        EXPECT_EQ(button.localPosition, expected[i].position);
    }
    EXPECT_FALSE(f.host.log.Contains("has no sprite"));
}

TEST(Picker, AButtonChoosesItsExactFaceItemOnceReadyAndALockedOneOnlyAfterCheatButton) {
    FaceScreen f;
    FaceScreen::Collect({"Tattoo_Zephra_2"});
    f.Open({});
    f.host.Step();  // t = 0.05: the buttons are made and enabled
    Node& zephra = *Picker(f).listButton[0];
    Node& aqualis = *Picker(f).listButton[1];
    ASSERT_EQ(PictureOf(zephra).sprite, "TO_Zephra_2");
    ASSERT_EQ(PictureOf(aqualis).sprite, "TO_Aqualis_1");

    f.host.Step(11);  // t = 0.60, 0.55 s after the button was enabled
    // The press itself is accepted, since the button is usable, but its face item's name is not
    // set until 0.6 s after enabling, so nothing is chosen.
    EXPECT_TRUE(zephra.GetComponent<Button>()->Press());
    EXPECT_EQ(Items(f).FaceARTerpilih.get(), nullptr) << "not prepared yet";

    f.host.Step();  // 0.6 s after
    // The name is the sprite's name without its TO_ prefix, and it must match the face item
    // exactly: Zephra_2x stays hidden.
    EXPECT_EQ(zephra.GetComponent<ClickedFaceAR>()->NamaSementara1, "Zephra_2");
    zephra.GetComponent<Button>()->Press();
    EXPECT_EQ(Items(f).FaceARTerpilih.get(), f.host.At(std::string(kItems) + "Zephra_2"));
    EXPECT_TRUE(f.Visible(std::string(kItems) + "Zephra_2"));
    EXPECT_FALSE(f.Visible(std::string(kItems) + "Zephra_2x"));

    // A locked button refuses the press, so the earlier choice stands.
    EXPECT_FALSE(aqualis.GetComponent<Button>()->Press());
    EXPECT_EQ(Items(f).FaceARTerpilih.get(), f.host.At(std::string(kItems) + "Zephra_2"));

    // Unlocking changes buttons that already exist: the picture gets the owned material and the
    // button becomes usable. Neither the owned count nor the collection grows, so both are still 1
    // below.
    Picker(f).CheatButton();
    EXPECT_EQ(PictureOf(aqualis).material->name(), "OwnedTattoo");
    EXPECT_TRUE(aqualis.GetComponent<Button>()->Press());
    EXPECT_EQ(Items(f).FaceARTerpilih.get(), f.host.At(std::string(kItems) + "Aqualis_1"));
    EXPECT_FALSE(f.Visible(std::string(kItems) + "Zephra_2"));
    EXPECT_EQ(Picker(f).jumlahFaceARDimiliki, 1) << "unlocking adds nothing to the count";
    EXPECT_EQ(GameManager::listTerScan.size(), 1u);
}

TEST(Picker, TheDrawerOpensThenCloses) {
    FaceScreen f;
    f.Open({});
    f.host.Step();
    auto& drawer = *f.host.Get<Animator>("Canvas/Drawer");
    // The same call opens and closes the drawer by turning the Open flag over. The animator's
    // state is read without stepping a frame, so the state changes inside the call.
    Picker(f).MenggunakanFaceAR();
    EXPECT_EQ(drawer.currentState(0), "OpenTempatSticker");
    EXPECT_TRUE(Picker(f).Open);
    Picker(f).MenggunakanFaceAR();
    EXPECT_EQ(drawer.currentState(0), "CloseTempatSticker");
    EXPECT_FALSE(Picker(f).Open);
}

TEST(FaceItems, TheOpenMouthPieceFollowsOnlyTheChosenItemAndClosingKeepsTheChoice) {
    FaceScreen f;
    f.Open({});
    FaceARManager& items = Items(f);
    const std::string zephra = std::string(kItems) + "Zephra_2";
    // With nothing chosen there is no item whose mouth could open, and the call has to pass
    // without effect.
    items.mulutTerbuka(true);
    EXPECT_FALSE(f.Visible(std::string(kItems) + "Mosswen_1/OpenMouth")) << "no chosen item: nothing";

    items.SelectedFaceAR("Zephra_2");
    // Choosing hides the previous item, so a repeated choice must not end with the item hidden by
    // its own selection.
    items.SelectedFaceAR("Zephra_2");
    EXPECT_TRUE(f.Visible(zephra)) << "choosing the chosen item again keeps it shown";
    items.mulutTerbuka(true);
    EXPECT_TRUE(f.Visible(zephra + "/OpenMouth"));
    EXPECT_FALSE(f.Visible(std::string(kItems) + "Zephra_2x/OpenMouth"));
    items.mulutTerbuka(false);
    EXPECT_FALSE(f.Visible(zephra + "/OpenMouth"));

    // An unknown name leaves the current choice as it was and does not clear it.
    items.SelectedFaceAR("Nobody");
    EXPECT_EQ(items.FaceARTerpilih.get(), f.host.At(zephra));

    // Closing hides all the items but keeps the chosen one remembered.
    items.CloseFaceAR();
    for (const char* name : {"Zephra_2x", "Zephra_2", "Mosswen_1", "Aqualis_1"})
        EXPECT_FALSE(f.Visible(std::string(kItems) + name)) << name;
    EXPECT_EQ(items.FaceARTerpilih.get(), f.host.At(zephra));

    // Here a part of the name is enough, as Mosswen finds Mosswen_1, unlike SelectedFaceAR, which
    // keeps Zephra_2 and Zephra_2x apart. The choice changes, but the item stays hidden as
    // CloseFaceAR left it.
    items.SelectedFaceARtanpapilih("Mosswen");
    EXPECT_EQ(items.FaceARTerpilih.get(), f.host.At(std::string(kItems) + "Mosswen_1"));
    EXPECT_FALSE(f.Visible(std::string(kItems) + "Mosswen_1")) << "chosen without showing";
}

}  // namespace
}  // namespace kivo::testing
