// The collection panel: which pictures get the owned look, the per-character counts and the totals, on a
// small panel layout and on the shipped main menu.
#include "collection/deck_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/ui/label.h"
#include "host/ui/sprite_image.h"
#include "run/cast.h"
#include "run/game_manager.h"
#include "settings/choose_language.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Checks what the collection panel does with the scanned entries on its first frame. Open puts the
// entries into the static GameManager list, loads a small layout, lets the test adjust it and then
// runs the one frame in which the panel marks pictures, counts them and writes its labels. The
// tests then compare picture materials and label texts with what the layout held before. Anything
// the panel should see must therefore be in place before that frame, and the expected numbers
// assume the list starts empty.
class DeckPanel : public ::testing::Test {
  protected:
    DeckPanel() {
        host.AddScreenFile("Deck", std::string(KIVO_SOURCE_DIR) + "/tests/collection/deck_panel.json");
        owned = host.assets.Find<Material>("CollectionOwned");
    }
    // Opens the panel with this collection; the panel counts on the first frame.
    void Open(std::vector<std::string> entries, std::function<void()> adjust = {}) {
        for (auto& e : entries) GameManager::listTerScan.Add(e);
        host.Open("Deck");
        // Runs between loading and the first frame: the nodes and ChooseLanguage::instance exist
        // by now, and the panel has not counted yet.
        if (adjust) adjust();
        host.Step();
    }
    // Compares pointers, so a picture counts as owned only when it uses the very material object
    // found in the assets.
    bool Owned(const std::string& picture) const { return host.Get<SpriteImage>(picture)->material == owned; }
    std::string Text(const std::string& label) const { return host.Get<Label>("Canvas/" + label)->text; }
    // Reads one label per cast member. The label name is the group's first letter and the index,
    // so "CardCounts" gives CardCounts/C0, CardCounts/C1 and so on.
    std::vector<std::string> Counts(const std::string& group) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < kCast.size(); ++i)
            out.push_back(Text(group + "/" + group.substr(0, 1) + std::to_string(i)));
        return out;
    }
    // "layout" is the text the count labels carry in the layout file, so finding it again shows
    // that the panel never wrote to that label.
    static std::vector<std::string> Untouched() { return std::vector<std::string>(kCast.size(), "layout"); }

    TestHost host;
    std::shared_ptr<Material> owned;
};

TEST_F(DeckPanel, AnEmptyCollectionChangesNoPictureNorLabelAndTotalsReadZero) {
    Open({});
    for (const char* p : {"Canvas/Cards/Zephra1", "Canvas/Cards/Stray", "Canvas/Tattoos/Zephra1"})
        EXPECT_FALSE(Owned(p)) << p;
    // A character with nothing owned keeps its label text instead of getting a zero; only the
    // totals are written as 0.
    EXPECT_EQ(Counts("CardCounts"), Untouched());
    EXPECT_EQ(Counts("TattooCounts"), Untouched());
    EXPECT_EQ(Text("CardTotal"), "Terkumpul 0/30");
    EXPECT_EQ(Text("TattooTotal"), "Terkumpul 0/70");
}

TEST_F(DeckPanel, OneCardIsMarkedAndCountedAndTheTattooSideStaysAsItWas) {
    // The language is set inside adjust because the totals are worded during the first frame;
    // Malaysia gives "Collected".
    Open({"Kartu_Zephra_1"},
         [] { ChooseLanguage::instance->SelectedLanguage = ChooseLanguage::Language::Malaysia; });
    EXPECT_TRUE(Owned("Canvas/Cards/Zephra1"));
    EXPECT_FALSE(Owned("Canvas/Cards/Zephra2"));
    auto cards = Untouched();
    cards[0] = "2 /5";  // two pictures carry the sprite name CD_Zephra_1: both are marked and counted
    EXPECT_EQ(Counts("CardCounts"), cards);
    EXPECT_EQ(Text("CardTotal"), "Collected 2/30");
    EXPECT_FALSE(Owned("Canvas/Tattoos/Zephra1"));
    EXPECT_EQ(Counts("TattooCounts"), Untouched());
    EXPECT_EQ(Text("TattooTotal"), "Collected 0/70");
}

TEST_F(DeckPanel, ACardEntryNeverMarksATattooNorATattooEntryACard) {
    // Only the first two entries match a picture here. The third is a sprite name and the fourth
    // names no picture, so each total stays at 1.
    Open({"Tattoo_Zephra_1", "Kartu_Mosswen_1", "CD_Zephra_2", "Kartu_Nobody_9"});
    EXPECT_TRUE(Owned("Canvas/Tattoos/Zephra1"));
    EXPECT_FALSE(Owned("Canvas/Cards/Zephra1"));
    EXPECT_FALSE(Owned("Canvas/Cards/Zephra2")) << "entries are marker names, not sprite names";
    EXPECT_TRUE(Owned("Canvas/Cards/Mosswen1"));
    EXPECT_FALSE(Owned("Canvas/Tattoos/Mosswen1"));
    EXPECT_EQ(Text("CardTotal"), "Terkumpul 1/30");
    EXPECT_EQ(Text("TattooTotal"), "Terkumpul 1/70");
}

TEST_F(DeckPanel, APictureMatchingNoCharacterIsMarkedButCountedNowhere) {
    // The first entry marks Stray, which belongs to no character; the total of 1 comes from
    // Heliora alone.
    Open({"Kartu_Unknown_1", "Kartu_Heliora_1"});
    EXPECT_TRUE(Owned("Canvas/Cards/Stray"));
    auto cards = Untouched();
    cards[13] = "1 /1";  // "CD_Heliora_1" holds the fragment "CD_Helio"
    EXPECT_EQ(Counts("CardCounts"), cards);
    EXPECT_EQ(Text("CardTotal"), "Terkumpul 1/30");
}

TEST_F(DeckPanel, TheOwnedLookFromTheLayoutCountsAndCountersContinueFromTheLayoutsValues) {
    Open({"Kartu_Mosswen_1"}, [this] {
        // Zephra2 gets the owned material without an entry in the collection and is still counted,
        // which gives C0 its 1.
        host.Get<SpriteImage>("Canvas/Cards/Zephra2")->material = owned;
        auto* deck = host.Get<DeckManager>("Canvas/Deck");
        // Starts the second character's counter at 2, so the one owned Mosswen picture makes it 3.
        // The total stays at 2, for Zephra2 and Mosswen1.
        deck->jumlahKartu[1] = 2;
        // Leaves fewer counters than there are characters, so the panel has to cope with a list
        // shorter than the cast.
        deck->jumlahKartu.resize(5);  // counters the layout leaves out start at 0
    });
    EXPECT_EQ(Text("CardCounts/C0"), "1 /5");
    EXPECT_EQ(Text("CardCounts/C1"), "3 /3") << "the label shows the counter after adding";
    EXPECT_EQ(Text("CardTotal"), "Terkumpul 2/30") << "the total counts owned pictures only";
}

TEST_F(DeckPanel, TheMarkingAndCountingHappenOnceWhenThePanelFirstRuns) {
    Open({"Kartu_Zephra_2"});
    // Added after the count has run. Switching the panel off and on must not run it again, so this
    // card stays unmarked.
    GameManager::listTerScan.Add("Kartu_Mosswen_1");
    host.At("Canvas/Deck")->SetActive(false);
    host.At("Canvas/Deck")->SetActive(true);
    host.Step();
    EXPECT_FALSE(Owned("Canvas/Cards/Mosswen1"));
    EXPECT_EQ(Text("CardTotal"), "Terkumpul 1/30");
}

// The totals' first word by the screen's language; a screen without a language component reads like
// Indonesian, as does a language index without texts of its own.
struct PrefixCase {
    int language;  // -1: no language component on the screen
    const char* cardTotal;
};

// Found by GoogleTest through the argument's namespace, so a failure names the language instead of
// dumping the struct's bytes.
void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << "language " << c.language;
}

class DeckTotalPrefix : public DeckPanel, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(DeckTotalPrefix, FollowsTheLanguageIndex) {
    const int language = GetParam().language;
    // With a negative index the component is removed before the first frame, so the panel has to
    // word its total without one. The cast also lets through 7, an index without texts of its own.
    Open({"Kartu_Zephra_2"}, [this, language] {
        if (language < 0)
            host.scene->Destroy(host.Get<ChooseLanguage>("Canvas"));
        else
            ChooseLanguage::instance->SelectedLanguage = static_cast<ChooseLanguage::Language>(language);
    });
    EXPECT_EQ(Text("CardTotal"), GetParam().cardTotal);
}

INSTANTIATE_TEST_SUITE_P(Languages, DeckTotalPrefix,
                         ::testing::Values(PrefixCase{0, "Terkumpul 1/30"}, PrefixCase{1, "Collected 1/30"},
                                           PrefixCase{2, "Terkumpul 1/30"}, PrefixCase{7, "Terkumpul 1/30"},
                                           PrefixCase{-1, "Terkumpul 1/30"}));

}  // namespace
}  // namespace kivo::testing
