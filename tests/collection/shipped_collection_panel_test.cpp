// The main menu's collection panel as shipped: every card and tattoo picture of the roster is named so that
// its marker finds it and its character's row counts it.
#include <gtest/gtest.h>

#include "collection/nrbf_codec.h"
#include "host/ui/button.h"
#include "host/ui/label.h"
#include "host/ui/sprite_image.h"
#include "run/cast.h"
#include "run/game_manager.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Opens the shipped main menu with a chosen collection in the save file and reads the result off
// the collection panel. OpenPanel() writes the save, gets past the splash and presses the button;
// Text() and Owned() then look up labels and pictures by path under the panel. A picture counts as
// owned when its material is named "CollectionOwned".
const std::string kPanel = "Canvas/MainMenu/Collection";

class ShippedCollectionPanel : public ::testing::Test {
  protected:
    ShippedCollectionPanel() {
        host.dt = 0.1f;
        host.AddShippedScreens();
    }
    // Opens the main menu with this collection in the save file, then the collection panel.
    void OpenPanel(const std::vector<std::string>& entries) {
        // The save file has to be in place before the screen opens, because the collection is
        // loaded from it at the start.
        PlayerData stored;
        for (const auto& e : entries) stored.ListKartuTerscan.Add(e);
        host.files.Put("/data/kivo/save.dat", *nrbf::Encode(stored));
        host.Open("KivoMainMenu");
        host.Step(17);  // past the splash
        host.Get<Button>("Canvas/MainMenu/Home/CollectionButton")->Press();
        host.Run(1.2);
    }
    // The path must name an existing label, since the pointer is used without a check.
    std::string Text(const std::string& path) const { return host.Get<Label>(kPanel + "/" + path)->text; }
    bool Owned(const std::string& kindFolder, const std::string& sprite) const {
        // A missing picture gives false just like one that is not owned, so a true result also
        // proves that the sprite name exists on the panel.
        auto* picture = host.Get<SpriteImage>(kPanel + "/" + kindFolder + "/Pictures/" + sprite);
        return picture && picture->material && picture->material->name() == "CollectionOwned";
    }
    TestHost host;
};

TEST_F(ShippedCollectionPanel, AWholeCollectionMarksEveryPictureAndFillsEveryCount) {
    // Builds the marker names from the cast table: ToffaBun with 4 cards gives Kartu_ToffaBun_1 to
    // Kartu_ToffaBun_4, whose pictures are CD_ToffaBun_1 to CD_ToffaBun_4.
    std::vector<std::string> all;
    for (const CastMember& c : kCast) {
        for (int n = 1; n <= c.cards; ++n)
            all.push_back("Kartu_" + std::string(c.token) + "_" + std::to_string(n));
        for (int n = 1; n <= c.tattoos; ++n)
            all.push_back("Tattoo_" + std::string(c.token) + "_" + std::to_string(n));
    }
    OpenPanel(all);
    ASSERT_TRUE(host.At(kPanel)->activeInHierarchy());
    for (const CastMember& c : kCast) {
        const std::string token(c.token);
        for (int n = 1; n <= c.cards; ++n)
            EXPECT_TRUE(Owned("Cards", "CD_" + token + "_" + std::to_string(n)));
        for (int n = 1; n <= c.tattoos; ++n)
            EXPECT_TRUE(Owned("Tattoos", "TO_" + token + "_" + std::to_string(n)));
        // The row texts have a space before the slash and none after it, as in "5 /5"; the totals
        // below have no space at all.
        EXPECT_EQ(Text("Cards/Counts/" + token), std::to_string(c.cards) + " /" + std::to_string(c.cards));
        EXPECT_EQ(Text("Tattoos/Counts/" + token),
                  std::to_string(c.tattoos) + " /" + std::to_string(c.tattoos));
    }
    EXPECT_EQ(Text("Cards/Total"), "Terkumpul 30/30");
    EXPECT_EQ(Text("Tattoos/Total"), "Terkumpul 70/70");
}

TEST_F(ShippedCollectionPanel, APartialCollectionCountsItsOwnCharactersAndLeavesTheOthersAtZero) {
    // Two ToffaBun cards give "2 /4" and a card total of 2. The two tattoos belong to different
    // characters, so each row shows 1 while the tattoo total is 2.
    OpenPanel({"Kartu_ToffaBun_2", "Tattoo_WispBlaze_1", "Tattoo_Heliora_2", "Kartu_ToffaBun_4"});
    EXPECT_TRUE(Owned("Cards", "CD_ToffaBun_2"));
    EXPECT_FALSE(Owned("Cards", "CD_ToffaBun_1"));
    EXPECT_EQ(Text("Cards/Counts/ToffaBun"), "2 /4");
    EXPECT_EQ(Text("Cards/Counts/Zephra"), "0 /5");
    EXPECT_EQ(Text("Tattoos/Counts/WispBlaze"), "1 /2");
    EXPECT_EQ(Text("Tattoos/Counts/Heliora"), "1 /2");
    EXPECT_EQ(Text("Cards/Total"), "Terkumpul 2/30");
    EXPECT_EQ(Text("Tattoos/Total"), "Terkumpul 2/70");
}

}  // namespace
}  // namespace kivo::testing
