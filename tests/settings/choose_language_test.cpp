// The interface texts: every text of both languages checked against its own copy of the text table, the
// warning notes, the guard of each group, Thailand and unknown languages, re-enabling, and `instance`.
#include "settings/choose_language.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "host/ui/label.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// One field of a group: a label with its Indonesian and English texts, or (note) a warning node with whether
// each of the two languages shows it.
struct Row {
    // Runs from 1 to 5 as in the headings of the table; the guard test singles out group 5 by this
    // number.
    int group;
    // Serves both as the name of the node under Canvas and as the component's key in the layout,
    // so it must be unique in the table and spelled exactly as the component reads it.
    const char* field;
    // Both texts stay null in a note row. A label row needs both, because the tests compare them
    // with a std::string.
    const char* indonesia = nullptr;
    const char* malaysia = nullptr;
    // Decides which half of the row counts: the two texts for a label, the two shown flags for a
    // note.
    bool note = false;
    bool shownIndonesia = false;
    bool shownMalaysia = false;
};
// Fills the struct by position, with null texts and the note flag set. A member added to Row ahead
// of the flags has to be added here too.
Row N(int group, const char* field, bool indonesia, bool malaysia) {
    return Row{group, field, nullptr, nullptr, true, indonesia, malaysia};
}

// Rows are matched by field name, so their order does not affect the checks, but the group number
// does. Several rows share a text, such as the three BAGIKAN FOTO titles of group 3, and are told
// apart by their field alone.
const std::vector<Row> kRows = {
    // 1: main menu, guarded by Mulai
    {1, "Mulai", "MULAI MAIN", "START"},
    {1, "Koleksi", "KOLEKSI", "CARD/STICKER\nCOLLECTION"},
    {1, "Pengaturan", "PENGATURAN", "SETUP"},
    {1, "JudulKoleksi", "KOLEKSI", "COLLECTION"},
    {1, "JudulPengaturan", "PENGATURAN", "SETUP"},
    {1, "Suara", "SUARA", "SOUND"},
    {1, "Musik", "MUSIK", "MUSIC"},
    {1, "TabTattoo", "TATTOO", "STICKER"},
    {1, "TabKartu", "KARTU", "CARD"},
    {1, "SelfieChar", "SELFIE KARAKTER", "SELFIE CHARACTER"},
    {1, "FaceAR", "FACE AR", "FACE AR"},
    {1, "ScanTattoo", "SCAN TATTOO", "SCAN STICKER"},
    // 2: card scan, guarded by BtnLanjutkan
    {2, "ScanMark", "SCAN KARTU", "SCAN CARD"},
    {2, "BtnLanjutkan", "LANJUTKAN", "CONTINUE"},
    {2, "Karaktermu", "Karaktermu :", "Character :"},
    {2, "LabelPastikan", "Pastikan kamera fokus ke kartu dengan pencahayaan yang cukup",
     "Ensure camera is focus to Card with sufficient lighting."},
    {2, "LabelScanKartu", "Scan Kartu lain Untuk mengganti karaktermu",
     "Scan another Card to replace Characters."},
    N(2, "WarningIndo", true, false),
    N(2, "WarningMalay", false, true),
    N(2, "WarningThai", false, false),
    // 3: character photo, guarded by BtnSelesaiEdit
    {3, "BtnSelesaiEdit", "SELESAI EDIT", "FINISH EDIT"},
    {3, "BtnSimpan", "SIMPAN", "SAVE"},
    {3, "BtnBagikan", "BAGIKAN", "SHARE"},
    {3, "TitleBagikanFoto", "BAGIKAN FOTO", "SHARE PICTURE"},
    {3, "TextBagikanFoto", "Apa kamu yakin akan membagikan fotomu?",
     "Are you sure you want to share your Picture?"},
    {3, "BtnTidak", "TIDAK", "NO"},
    {3, "BtnIya", "IYA", "YES"},
    {3, "TitleBagikanFoto2", "BAGIKAN FOTO", "SHARE PICTURE"},
    {3, "TextDibagikan", "Foto telah dibagikan", "Picture is Shared"},
    {3, "BtnOK", "OK", "OK"},
    {3, "TitleSimpanFoto", "SIMPAN FOTO", "SAVE PICTURE"},
    {3, "TextSimpan", "Apa kamu yakin akan menyimpan fotomu di Gallery?",
     "Are you sure you want to save your Picture to Gallery?"},
    {3, "BtnTidak2", "TIDAK", "NO"},
    {3, "BtnIya2", "IYA", "YES"},
    {3, "TitleSimpanFoto2", "SIMPAN FOTO", "SAVE PICTURE"},
    {3, "TextSimpan2", "Foto telah disimpan", "Picture is Saved"},
    {3, "BtnOK2", "OK", "OK"},
    {3, "TitleGagalBagikan", "BAGIKAN FOTO", "SHARE PICTURE"},
    {3, "TextGagalBagikan", "Foto tidak dapat dibagikan", "The picture could not be shared"},
    // 4: tattoo scan, guarded by ScanMarkTattoo
    {4, "ScanMarkTattoo", "SCAN TATTOO", "SCAN STICKER"},
    {4, "BtnLanjutkan2", "LANJUTKAN", "CONTINUE"},
    {4, "Karaktermu2", "Karaktermu :", "Character :"},
    {4, "LabelPastikanKamera", "Pastikan kamera fokus ke tattoo dengan pencahayaan yang cukup",
     "Ensure camera is focus to Sticker with sufficient lighting."},
    {4, "LabelScanTattoo", "Scan Tattoo lain untuk mengganti karaktermu",
     "Scan another Sticker to add Characters."},
    N(4, "WarningIndo2", true, false),
    N(4, "WarningMalay2", false, true),
    N(4, "WarningThai2", false, false),
    // 5: face mode, guarded by WarningPilihTattoo
    {5, "WarningPilihTattoo", "PILIH DAFTAR TATTOO", "SELECT STICKER LIST"},
    {5, "PilihTattoo", "PILIH TATTOO", "SELECT STICKER"},
    {5, "TitlePilihTattoo", "PILIH TATTOO", "SELECT STICKER"},
    {5, "BtnSimpan2", "SIMPAN", "SAVE"},
    {5, "BtnBagikan2", "BAGIKAN", "SHARE"},
    {5, "TitleBagikanFotoFace", "BAGIKAN FOTO", "SHARE PICTURE"},
    {5, "TextBagikanFotoFace", "Apa kamu yakin akan membagikan fotomu?",
     "Are you sure you want to share your Picture?"},
    {5, "BtnTidakFace", "TIDAK", "NO"},
    {5, "BtnIyaFace", "IYA", "YES"},
    {5, "TitleBagikanFoto2Face", "BAGIKAN FOTO", "SHARE PICTURE"},
    {5, "TextDibagikanFace", "Foto telah dibagikan", "Picture is Shared"},
    {5, "BtnOKFace", "OK", "OK"},
    {5, "TitleSimpanFotoFace", "SIMPAN FOTO", "SAVE PICTURE"},
    {5, "TextSimpanFace", "Apa kamu yakin akan menyimpan fotomu di Gallery?",
     "Are you sure you want to save your Picture to Gallery?"},
    {5, "BtnTidak2Face", "TIDAK", "NO"},
    {5, "BtnIya2Face", "IYA", "YES"},
    {5, "TitleSimpanFoto2Face", "SIMPAN FOTO", "SAVE PICTURE"},
    {5, "TextSimpan2Face", "Foto telah disimpan", "Picture is Saved"},
    {5, "BtnOK2Face", "OK", "OK"},
    {5, "TitleGagalBagikanFace", "BAGIKAN FOTO", "SHARE PICTURE"},
    {5, "TextGagalBagikanFace", "Foto tidak dapat dibagikan", "The picture could not be shared"},
};

// Equal to none of the texts in the table, so a label that was written can be told from one left
// alone.
constexpr const char* kLayoutText = "layout";

// A screen with a node for every field: labels reading "layout", warning notes in the opposite of every
// language's state except Thai's (Indo hidden, Malay and Thai shown). The language component on "Canvas"
// is given the fields `assigned` picks.
std::string TextsScreen(int language, const std::function<bool(const Row&)>& assigned) {
    nlohmann::json component = {{"type", "ChooseLanguage"}, {"SelectedLanguage", language}};
    nlohmann::json children = nlohmann::json::array();
    for (const Row& row : kRows) {
        nlohmann::json node = {{"name", row.field}};
        // rfind with position 0 tests for a prefix, which covers the notes of both scan groups.
        // WarningIndo2 matches at 0 and starts hidden; WarningMalay gives npos and starts shown.
        if (row.note)
            node["active"] = std::string(row.field).rfind("WarningIndo", 0) != 0;
        else
            node["components"] = {{{"type", "Label"}, {"text", kLayoutText}}};
        children.push_back(node);
        // The node is added for each row, and only the component's reference to it depends on the
        // predicate. A field left out therefore still has a node whose text or state a test can
        // check.
        if (assigned(row)) component[row.field] = std::string("Canvas/") + row.field;
    }
    // The JSON library turns a braced list into an object if each element is a pair starting with
    // a string, and into an array otherwise. The extra braces around the Canvas node make "nodes"
    // an array of one object.
    return nlohmann::json{
        {"nodes", {{{"name", "Canvas"}, {"components", {component}}, {"children", children}}}}}
        .dump();
}

// The default predicate of Open: the component gets a reference for each row.
bool All(const Row&) {
    return true;
}

class Texts : public ::testing::Test {
  protected:
    // No frame is stepped here, so the tests that only call this expect the texts to be written
    // while the screen opens.
    void Open(int language, const std::function<bool(const Row&)>& assigned = All) {
        host.AddScreen("T", TextsScreen(language, assigned));
        host.Open("T");
    }
    std::string Text(const Row& row) const {
        return host.Get<Label>(std::string("Canvas/") + row.field)->text;
    }
    bool Shown(const Row& row) const { return host.At(std::string("Canvas/") + row.field)->activeSelf(); }
    // Repeats the prefix rule by which TextsScreen sets "active"; the two must change together, or
    // the checks for untouched notes compare with the wrong state.
    bool InitiallyShown(const Row& row) const { return std::string(row.field).rfind("WarningIndo", 0) != 0; }
    TestHost host;
};

// Two suites over one fixture, because languages that write texts and values that write none need
// different test bodies.
class TextsIn : public Texts, public ::testing::WithParamInterface<int> {};
class NoTextsIn : public Texts, public ::testing::WithParamInterface<int> {};

TEST_P(TextsIn, EveryTextIsWrittenAndTheLanguageShowsItsOwnWarningNotes) {
    const int language = GetParam();
    Open(language);
    for (const Row& row : kRows) {
        // For language 0 a WarningIndo note goes from hidden to shown and the Malay and Thai notes
        // from shown to hidden. For language 1 the Indo and Malay notes already stand as expected,
        // and the Thai note is the one that has to change.
        if (row.note)
            EXPECT_EQ(Shown(row), language == 0 ? row.shownIndonesia : row.shownMalaysia) << row.field;
        else
            EXPECT_EQ(Text(row), language == 0 ? row.indonesia : row.malaysia) << row.field;
    }
    // The whole log is compared, so a warning about an unassigned field would fail here too, and
    // the language may be named just once although five groups are written.
    EXPECT_EQ(host.log.Texts(), (std::vector<std::string>{language == 0 ? "Indo" : "Malay"}));
}
INSTANTIATE_TEST_SUITE_P(IndonesiaAndMalaysia, TextsIn, ::testing::Values(0, 1));

TEST_P(NoTextsIn, EveryLabelAndWarningNoteStaysAsTheLayoutHasIt) {
    Open(GetParam());
    for (const Row& row : kRows) {
        if (row.note)
            EXPECT_EQ(Shown(row), InitiallyShown(row)) << row.field;
        else
            EXPECT_EQ(Text(row), kLayoutText) << row.field;
    }
    // Thailand is named in the log; a value outside the enumeration is not.
    EXPECT_EQ(host.log.Texts(),
              GetParam() == 2 ? std::vector<std::string>{"Thai"} : std::vector<std::string>{});
}
INSTANTIATE_TEST_SUITE_P(ThailandAndUnknown, NoTextsIn, ::testing::Values(2, 5));

TEST_F(Texts, AGroupWithoutItsGuardLabelIsSkippedWholeEvenWithItsOtherFieldsAssigned) {
    // The guard of group 5, WarningPilihTattoo, is missing from this list on purpose: that group
    // must still be written in full, which shows that the groups are guarded one by one and that a
    // skipped group does not end the work.
    const std::vector<std::string> guards = {"Mulai", "BtnLanjutkan", "BtnSelesaiEdit", "ScanMarkTattoo"};
    Open(1,
         [&](const Row& row) { return std::find(guards.begin(), guards.end(), row.field) == guards.end(); });
    for (const Row& row : kRows) {
        // Group 5 has no note rows, so this branch can come first and read a label for each of its
        // rows.
        if (row.group == 5)
            EXPECT_EQ(Text(row), row.malaysia) << row.field;
        else if (row.note)
            EXPECT_EQ(Shown(row), InitiallyShown(row)) << row.field;
        else
            EXPECT_EQ(Text(row), kLayoutText) << row.field;
    }
}

TEST_F(Texts, AFieldLeftOutOfAnAppliedGroupIsSkippedWithAWarningAndTheRestIsWritten) {
    // Leaves out one label and one note of group 2, while its guard BtnLanjutkan stays assigned,
    // so the group is still applied. The names are compared as std::string, since comparing two
    // char pointers would compare addresses.
    Open(0, [](const Row& row) {
        return std::string(row.field) != "Karaktermu" && std::string(row.field) != "WarningMalay";
    });
    EXPECT_EQ(host.Get<Label>("Canvas/Karaktermu")->text, kLayoutText);
    EXPECT_EQ(host.Get<Label>("Canvas/LabelScanKartu")->text, "Scan Kartu lain Untuk mengganti karaktermu");
    // Both notes end in the opposite of their layout state, Indo from hidden to shown and Thai
    // from shown to hidden, so these checks cannot pass if the notes were never touched.
    EXPECT_TRUE(host.At("Canvas/WarningIndo")->activeSelf());
    EXPECT_FALSE(host.At("Canvas/WarningThai")->activeSelf());
    EXPECT_TRUE(host.log.Contains("no label for 'Karaktermu'"));
    EXPECT_TRUE(host.log.Contains("no node for 'WarningMalay'"));
}

TEST_F(Texts, EnablingTheComponentAgainWritesTheTextsAgainAndShowsTheClosedWarningNote) {
    Open(0);
    host.Step();
    host.At("Canvas/WarningIndo")->SetActive(false);  // the user closed the note
    // A second mark besides the closed note, so that the rewriting of texts and the showing of
    // notes are checked separately.
    host.Get<Label>("Canvas/ScanMark")->text = "changed";
    auto* language = host.Get<ChooseLanguage>("Canvas");
    // Disabling comes first because enabling a component that is already enabled would be no
    // change. No step follows, so the texts have to be written within SetEnabled(true).
    language->SetEnabled(false);
    language->SetEnabled(true);
    EXPECT_TRUE(host.At("Canvas/WarningIndo")->activeSelf());
    EXPECT_EQ(host.Get<Label>("Canvas/ScanMark")->text, "SCAN KARTU");
    // One line from opening the screen and one from enabling again; the step and the disabling in
    // between must add none.
    EXPECT_EQ(host.log.Count("Indo"), 2);
}

TEST(LanguageInstance, IsTheFirstComponentCreatedWhileNoneIsLiveAndPassesToTheNextScreen) {
    TestHost host;
    host.AddScreen(
        "A", R"({"nodes":[{"name":"First","components":[{"type":"ChooseLanguage","SelectedLanguage":1}]},
                                     {"name":"Second","components":[{"type":"ChooseLanguage","SelectedLanguage":0}]}]})");
    host.AddScreen(
        "B", R"({"nodes":[{"name":"Next","components":[{"type":"ChooseLanguage","SelectedLanguage":2}]}]})");
    // The static member is shared by all tests of the program, so this fails if a component from
    // an earlier host still counted as live.
    EXPECT_FALSE(ChooseLanguage::instance) << "a new run starts without one";
    host.Open("A");
    // Both components of screen A are live here, and the later one must not take the place of the
    // first.
    EXPECT_EQ(ChooseLanguage::instance.get(), host.Get<ChooseLanguage>("First"));
    host.scene->LoadScreen("B");
    // LoadScreen only asks for the change, and the step carries it out. The components of A have
    // to be gone by the time Next claims the instance, or the pointer would stay with First.
    host.Step();
    EXPECT_EQ(ChooseLanguage::instance.get(), host.Get<ChooseLanguage>("Next"));
    // The layout of B holds the number 2, which has to arrive as the enumerator Thailand.
    EXPECT_EQ(ChooseLanguage::instance->SelectedLanguage, ChooseLanguage::Language::Thailand);
}

}  // namespace
}  // namespace kivo::testing
