// The character reveal and hide: collection entries and their log lines, portrait and name, the model
// standing on its marker and parked again.
#include <gtest/gtest.h>

#include <utility>

#include "collection/save_file.h"
#include "run/game_manager.h"
#include "scan/marker_name.h"
#include "scan/pengaturan_3d.h"
#include "scan/variable_script.h"
#include "scan_fixture.h"

namespace kivo::testing {
namespace {

using Strings = std::vector<std::string>;

// No component of the position or the turn is zero, so a model left at the origin or unturned
// cannot pass for one placed on its marker.
const Vec3 kMarkerAt{0.1f, 0.2f, 1.5f};
const Quat kMarkerTurn = Quat::Euler(30, 20, 10);

class Reveal : public ScanScreen {
  protected:
    // Runs the frame in which `name` is found and returns the log lines of that frame.
    Strings LinesOfRevealing(const std::string& name) {
        host.log.Clear();
        Track({Seen(name, kMarkerAt, kMarkerTurn)});
        return host.log.Texts();
    }
    Label* name() const { return host.Get<Label>("Canvas/CharacterInformation/Name"); }
    SpriteImage* portrait() const { return host.Get<SpriteImage>("Canvas/CharacterInformation/Portrait"); }
};

TEST_F(Reveal, FirstCardAppendsWithApa1AndANewCardWithApa2AndEachNewEntryIsSavedTwice) {
    OpenScan(screens::kScanMarker);
    const std::string saveFile = SaveFile::PathIn(host.services.folders);
    // The count is taken after the screen has opened, so saves made while opening do not enter the
    // differences below.
    int writes = host.files.WriteCount(saveFile);
    auto newWrites = [&] {
        const int now = host.files.WriteCount(saveFile);
        // `std::exchange` returns the old count and stores the new one, so each call reports the
        // writes since the previous call. If the count goes from 3 to 5, the result is 2, and an
        // immediate second call gives 0.
        return now - std::exchange(writes, now);
    };

    // The lines are the marker name, "apa1" for an entry into an empty list or "apa2" for a later
    // one, and then the number of entries.
    EXPECT_EQ(LinesOfRevealing("Kartu_Zephra_1"), (Strings{"Kartu_Zephra_1", "apa1", "1"}));
    EXPECT_EQ(newWrites(), 2) << "the new entry at once, and the end of the reveal";
    TrackNothing();
    EXPECT_EQ(LinesOfRevealing("Kartu_Vesper_1"), (Strings{"Kartu_Vesper_1", "apa2", "2"}));
    EXPECT_EQ(newWrites(), 2);
    TrackNothing();
    EXPECT_EQ(LinesOfRevealing("Kartu_Zephra_1"), (Strings{"Kartu_Zephra_1", "2"}))
        << "a repeat adds nothing";
    EXPECT_EQ(newWrites(), 1) << "the end of the reveal saves anyway";
    EXPECT_EQ(newWrites(), 0);

    EXPECT_EQ(GameManager::listTerScan.entries(), (Strings{"Kartu_Zephra_1", "Kartu_Vesper_1"}));
    EXPECT_EQ(GameManager::SelectedCharacter, "Kartu_Zephra_1");
    // Reads the file back through a fresh SaveFile, so the entries are proved to be on disk and
    // not just in the static list.
    auto stored = SaveFile(host.files, saveFile).Load();
    ASSERT_TRUE(stored.ok()) << stored.message();
    EXPECT_EQ(stored->ListKartuTerscan.entries(), (Strings{"Kartu_Zephra_1", "Kartu_Vesper_1"}));
}

TEST_F(Reveal, FirstTattooAppendsSilentlyAndLogsThePortrait) {
    OpenScan(screens::kScanTatoo);
    const std::string saveFile = SaveFile::PathIn(host.services.folders);
    const int writes = host.files.WriteCount(saveFile);
    // A tattoo that starts the list logs no "apa1". On this screen the sprite name follows as a
    // last line.
    EXPECT_EQ(LinesOfRevealing("Tattoo_Mosswen_1"), (Strings{"Tattoo_Mosswen_1", "1", "PP_Mosswen"}));
    EXPECT_EQ(host.files.WriteCount(saveFile) - writes, 2);
    TrackNothing();
    // The list already holds the tattoo, so this card is a second entry and logs "apa2", although
    // it is the first card.
    EXPECT_EQ(LinesOfRevealing("Kartu_Zephra_1"), (Strings{"Kartu_Zephra_1", "apa2", "2", "PP_Zephra"}));
    EXPECT_EQ(GameManager::listTerScan.entries(), (Strings{"Tattoo_Mosswen_1", "Kartu_Zephra_1"}));
}

TEST_F(Reveal, ShowsPortraitNameAnimationAndSound) {
    struct Row {
        const char* screen;
        const char* marker;
        const char* sprite;
        const char* label;
    };
    for (Row row : {Row{screens::kScanMarker, "Kartu_Zephra_1", "PP_Zephra", "Zephra Vane"},
                    Row{screens::kScanTatoo, "Tattoo_Mosswen_1", "PP_Mosswen", "Mosswen"}}) {
        SCOPED_TRACE(row.marker);
        OpenScan(row.screen);
        Track({Seen(row.marker, kMarkerAt)});
        EXPECT_EQ(portrait()->sprite, row.sprite);
        // The name alone could be set without any picture behind it, so the look-up has to find a
        // sprite too.
        ASSERT_NE(portrait()->FindSprite(), nullptr);
        EXPECT_EQ(name()->text, row.label);
        EXPECT_FALSE(host.At("Canvas/ScanFrame")->activeSelf());
        EXPECT_EQ(info()->currentState(), "ScanFound");
        // The count is 1 in both rows because each screen is opened with its own audio player.
        EXPECT_EQ(host.Get<AudioPlayer>("ScanSound")->playCount(), 1);
    }
}

// The names come from the roster; these rows check the look-up: by whole token and case, never by the
// collection's shorter fragment, and a token that is no character's reads as itself.
TEST(DisplayNames, TheRostersNameByTokenAndTheTokenItselfOtherwise) {
    const std::pair<const char*, const char*> rows[] = {
        {"ToffaBun", "Toffie Bun"}, {"Heliora", "Princess Heliora"},
        {"Mosswen", "Mosswen"},     {"zephra", "zephra"},
        {"Wisp", "Wisp"},           {"Nobody", "Nobody"}};
    for (auto [token, display] : rows) EXPECT_EQ(DisplayName(token), display) << token;
}

TEST(CharacterTokens, TheSecondPartOfTheMarkerName) {
    EXPECT_EQ(CharacterToken("Kartu_Zephra_1"), "Zephra");
    EXPECT_EQ(CharacterToken("Tattoo_Mosswen"), "Mosswen");
    // An empty second part is still a token, whereas a name without "_" has none. Callers can tell
    // the two results apart.
    EXPECT_EQ(CharacterToken("Kartu__1"), "");
    EXPECT_EQ(CharacterToken("Zephra"), std::nullopt);
}

TEST_F(Reveal, TheModelStandsOnTheMarkerTurnedHalfAroundAndFollowsIt) {
    OpenScan();
    Node* zephra = model("Zephra");
    Track({Seen("Kartu_Zephra_1", kMarkerAt, kMarkerTurn)});
    Node* card = marker("Kartu_Zephra_1");
    EXPECT_EQ(controller()->Summoned.get(), zephra);
    EXPECT_TRUE(zephra->activeSelf());
    EXPECT_EQ(zephra->parent(), card);
    ExpectNear(zephra->position(), kMarkerAt);
    // Multiplying by the inverse of the card's rotation leaves the model's turn relative to the
    // card, which has to be half a turn about y however the card is tilted. The angle allows for
    // rounding.
    EXPECT_LT(Quat::Angle(card->rotation().Inverse() * zephra->rotation(), Quat::Euler(0, 180, 0)), 0.1f);

    const Vec3 moved{0.5f, -0.1f, 2.0f};
    Track({Seen("Kartu_Zephra_1", moved, Quat::Euler(0, 90, 0))});
    ExpectNear(zephra->position(), moved);
    // The marker's 90 degrees plus the model's own 180 make 270.
    EXPECT_LT(Quat::Angle(zephra->rotation(), Quat::Euler(0, 270, 0)), 0.1f);
}

TEST_F(Reveal, EveryModelOfTheTokenIsPlacedAndOnlyTheLastIsParked) {
    OpenScan();
    Node* first = model("Vesper");
    // This node's name ends in a blank. It is a separate model, but it matches the same token as
    // "Vesper".
    Node* last = model("Vesper ");
    Node* lowerCase = model("vesper");
    Track({Seen("Kartu_Vesper_1", kMarkerAt)});
    EXPECT_EQ(first->parent(), marker("Kartu_Vesper_1"));
    EXPECT_EQ(last->parent(), marker("Kartu_Vesper_1")) << "surrounding blanks are ignored";
    EXPECT_TRUE(first->activeSelf() && last->activeSelf());
    EXPECT_EQ(lowerCase->parent(), host.At("Models")) << "names match case-sensitively";
    // Both models were placed in turn, but there is one `Summoned` reference, so it ends up at the
    // last of them.
    EXPECT_EQ(controller()->Summoned.get(), last);

    TrackNothing();
    EXPECT_EQ(last->parent(), host.At("Models"));
    EXPECT_FALSE(last->activeSelf());
    // The hide works through `Summoned`, so the model placed before it stays active on the marker.
    EXPECT_EQ(first->parent(), marker("Kartu_Vesper_1"));
    EXPECT_TRUE(first->activeSelf());
}

TEST_F(Reveal, TheHideParksTheModelAtTheRegistryWithItsBodyScaleReset) {
    struct Row {
        const char* screen;
        const char* marker;
        const char* model;
        float parkedScale;
    };
    for (Row row : {Row{screens::kScanMarker, "Kartu_Zephra_1", "Zephra", 2.5f},
                    Row{screens::kScanTatoo, "Tattoo_Mosswen_1", "Mosswen", 0.4f}}) {
        SCOPED_TRACE(row.model);
        OpenScan(row.screen);
        Node* figure = model(row.model);
        Track({Seen(row.marker, kMarkerAt)});
        // A scale neither screen uses, set on the model's first child, so the parked value can
        // come only from the reset: 2.5 on the card screen and 0.4 on the tattoo screen.
        figure->GetChild(0)->localScale = {7, 7, 7};
        TrackNothing();
        EXPECT_EQ(figure->GetChild(0)->localScale, (Vec3{row.parkedScale, row.parkedScale, row.parkedScale}));
        EXPECT_EQ(figure->parent(), host.At("Models"));
        ExpectNear(figure->position(), host.At("Models")->position());
        EXPECT_FALSE(figure->activeSelf());
        EXPECT_TRUE(host.At("Canvas/ScanFrame")->activeSelf());
        EXPECT_EQ(info()->currentState(), "ScanNotFound");
    }
}

TEST_F(Reveal, AHideWithNoModelEverPlacedDoesNothing) {
    OpenScan();
    // The name label is filled from the roster although no model stands for this token, so the
    // reveal does not depend on one.
    Track({Seen("Kartu_Nokta_1", kMarkerAt)});
    EXPECT_EQ(name()->text, "Princess Nokta");
    EXPECT_EQ(controller()->Summoned.get(), nullptr);
    TrackNothing();
    // With nothing in `Summoned` the hide stops before its visible steps, so the scan frame stays
    // hidden and the animation stays in its found state.
    EXPECT_FALSE(host.At("Canvas/ScanFrame")->activeSelf());
    EXPECT_EQ(info()->currentState(), "ScanFound");
}

TEST_F(Reveal, AHideAfterAModellessRevealParksTheEarlierModelAgain) {
    OpenScan();
    Node* zephra = model("Zephra");
    Track({Seen("Kartu_Zephra_1", kMarkerAt)});
    TrackNothing();
    Track({Seen("Kartu_Nokta_1", kMarkerAt)});
    // Parking does not clear `Summoned`, and a reveal without a model does not replace it. The
    // second hide therefore has a model to park and runs in full, unlike the one in the test
    // before.
    EXPECT_EQ(controller()->Summoned.get(), zephra);
    TrackNothing();
    EXPECT_EQ(zephra->parent(), host.At("Models"));
    EXPECT_TRUE(host.At("Canvas/ScanFrame")->activeSelf());
    EXPECT_EQ(info()->currentState(), "ScanNotFound");
    // Two reveals and two hides, each playing one animation.
    EXPECT_EQ(info()->playCount(), 4);
}

TEST_F(Reveal, EachScreenUsesItsOwnModelRegistry) {
    OpenScan(screens::kScanMarker);
    // A second reference to the first screen's registry, kept to see what becomes of it when that
    // screen goes.
    Ref<Pengaturan3D> first = Pengaturan3D::instanceP3D;
    EXPECT_EQ(first.get(), host.Get<Pengaturan3D>("Models"));
    OpenScan(screens::kScanTatoo);
    // The reference turns empty once its node is gone, so the static instance has to be set again
    // by the new screen.
    EXPECT_FALSE(first);
    EXPECT_EQ(Pengaturan3D::instanceP3D.get(), host.Get<Pengaturan3D>("Models"));
    // A hide parks at the registry, so a full reveal and hide shows that the new one is in use.
    Track({Seen("Tattoo_Mosswen_1", kMarkerAt)});
    TrackNothing();
    EXPECT_EQ(model("Mosswen")->parent(), host.At("Models"));
}

}  // namespace
}  // namespace kivo::testing
