// The interface texts of each language, group by group, and their application to a screen's labels.
#include "settings/choose_language.h"

#include <array>
#include <string>
#include <vector>

#include "host/node.h"
#include "host/run_state.h"
#include "host/services/debug_log.h"

namespace kivo {

// Holds one table of label texts and warning-note states, and uses it twice: Describe turns its
// rows into bindable fields, and Apply writes one language column of it to the component's labels
// and nodes. The table stores pointers to members rather than labels, so a single copy serves
// whichever component is asked. PilihBahasa maps SelectedLanguage to a column and hands it to
// Apply, which visits the groups whose guard label this component has. Awake records the first
// component in a shared reference, which the run-state reset empties again.
Ref<ChooseLanguage> ChooseLanguage::instance;

namespace {

// Registers the reset during static initialization; the bool exists so that a namespace-scope
// initializer can make the call. The lambda captures nothing because instance is static. Without
// the reset, a reference left from before it would make the test in Awake keep the old component
// in place of a new one.
const bool kReset = RunState::OnReset([] { ChooseLanguage::instance = nullptr; });

using CL = ChooseLanguage;

// One field of a group: a label with its Indonesian and English texts, or a warning note with whether each
// language shows it.
struct Row {
    // Serves both as the schema name of the field and as the name printed in Apply's warnings. It
    // must stay equal to the name the layouts use, or the field no longer binds.
    const char* field;
    // Exactly one of label and note is set in a row. Apply tests label first and otherwise
    // dereferences note without a check, so a row with neither would be undefined behaviour.
    Ref<Label> CL::*label = nullptr;
    // Indexed by language column: 0 for Indonesia, 1 for Malaysia. The row keeps bare pointers, so
    // the texts must outlive the table, as string literals do.
    std::array<const char*, 2> text{};
    Ref<Node> CL::*note = nullptr;
    // Uses the same column order as text. {true, false} shows the note for Indonesia and hides it
    // for Malaysia; {false, false} hides it for both.
    std::array<bool, 2> shown{};
};

// The texts go in column order, and the one passed as malaysia is the English text. Swapping the
// two arguments still compiles but shows each language the other's words.
Row Text(const char* field, Ref<Label> CL::*label, const char* indonesia, const char* malaysia) {
    return Row{field, label, {indonesia, malaysia}, nullptr, {}};
}
Row Note(const char* field, Ref<Node> CL::*note, bool indonesia, bool malaysia) {
    return Row{field, nullptr, {}, note, {indonesia, malaysia}};
}

// The notice of a share that did not go out, on both photo screens.
constexpr const char* kGagalBagikan = "Foto tidak dapat dibagikan";
constexpr const char* kShareFailed = "The picture could not be shared";

// A group is written only when its guard label is assigned; its rows are written in this order.
struct Group {
    // May be any row of the group, not just the first: BtnLanjutkan guards a group that starts
    // with ScanMark. The guard needs its own row as well, since its text is written from rows.
    Ref<Label> CL::*guard;
    std::vector<Row> rows;
};

const std::vector<Group>& Groups() {
    // Built on the first call and then shared. Being local to the function, it is ready even if a
    // caller arrives before this file's other statics are initialized.
    static const std::vector<Group> groups = {
        {&CL::Mulai,
         {Text("Mulai", &CL::Mulai, "MULAI MAIN", "START"),
          Text("Koleksi", &CL::Koleksi, "KOLEKSI", "CARD/STICKER\nCOLLECTION"),
          Text("Pengaturan", &CL::Pengaturan, "PENGATURAN", "SETUP"),
          Text("JudulKoleksi", &CL::JudulKoleksi, "KOLEKSI", "COLLECTION"),
          Text("JudulPengaturan", &CL::JudulPengaturan, "PENGATURAN", "SETUP"),
          Text("Suara", &CL::Suara, "SUARA", "SOUND"), Text("Musik", &CL::Musik, "MUSIK", "MUSIC"),
          Text("TabTattoo", &CL::TabTattoo, "TATTOO", "STICKER"),
          Text("TabKartu", &CL::TabKartu, "KARTU", "CARD"),
          Text("SelfieChar", &CL::SelfieChar, "SELFIE KARAKTER", "SELFIE CHARACTER"),
          Text("FaceAR", &CL::FaceAR, "FACE AR", "FACE AR"),
          Text("ScanTattoo", &CL::ScanTattoo, "SCAN TATTOO", "SCAN STICKER")}},
        {&CL::BtnLanjutkan,
         {Text("ScanMark", &CL::ScanMark, "SCAN KARTU", "SCAN CARD"),
          Text("BtnLanjutkan", &CL::BtnLanjutkan, "LANJUTKAN", "CONTINUE"),
          Text("Karaktermu", &CL::Karaktermu, "Karaktermu :", "Character :"),
          Text("LabelPastikan", &CL::LabelPastikan,
               "Pastikan kamera fokus ke kartu dengan pencahayaan yang cukup",
               "Ensure camera is focus to Card with sufficient lighting."),
          Text("LabelScanKartu", &CL::LabelScanKartu, "Scan Kartu lain Untuk mengganti karaktermu",
               "Scan another Card to replace Characters."),
          Note("WarningIndo", &CL::WarningIndo, true, false),
          Note("WarningMalay", &CL::WarningMalay, false, true),
          Note("WarningThai", &CL::WarningThai, false, false)}},
        {&CL::BtnSelesaiEdit,
         {Text("BtnSelesaiEdit", &CL::BtnSelesaiEdit, "SELESAI EDIT", "FINISH EDIT"),
          Text("BtnSimpan", &CL::BtnSimpan, "SIMPAN", "SAVE"),
          Text("BtnBagikan", &CL::BtnBagikan, "BAGIKAN", "SHARE"),
          Text("TitleBagikanFoto", &CL::TitleBagikanFoto, "BAGIKAN FOTO", "SHARE PICTURE"),
          Text("TextBagikanFoto", &CL::TextBagikanFoto, "Apa kamu yakin akan membagikan fotomu?",
               "Are you sure you want to share your Picture?"),
          Text("BtnTidak", &CL::BtnTidak, "TIDAK", "NO"), Text("BtnIya", &CL::BtnIya, "IYA", "YES"),
          Text("TitleBagikanFoto2", &CL::TitleBagikanFoto2, "BAGIKAN FOTO", "SHARE PICTURE"),
          Text("TextDibagikan", &CL::TextDibagikan, "Foto telah dibagikan", "Picture is Shared"),
          Text("BtnOK", &CL::BtnOK, "OK", "OK"),
          Text("TitleSimpanFoto", &CL::TitleSimpanFoto, "SIMPAN FOTO", "SAVE PICTURE"),
          Text("TextSimpan", &CL::TextSimpan, "Apa kamu yakin akan menyimpan fotomu di Gallery?",
               "Are you sure you want to save your Picture to Gallery?"),
          Text("BtnTidak2", &CL::BtnTidak2, "TIDAK", "NO"), Text("BtnIya2", &CL::BtnIya2, "IYA", "YES"),
          Text("TitleSimpanFoto2", &CL::TitleSimpanFoto2, "SIMPAN FOTO", "SAVE PICTURE"),
          Text("TextSimpan2", &CL::TextSimpan2, "Foto telah disimpan", "Picture is Saved"),
          Text("BtnOK2", &CL::BtnOK2, "OK", "OK"),
          Text("TitleGagalBagikan", &CL::TitleGagalBagikan, "BAGIKAN FOTO", "SHARE PICTURE"),
          Text("TextGagalBagikan", &CL::TextGagalBagikan, kGagalBagikan, kShareFailed)}},
        {&CL::ScanMarkTattoo,
         {Text("ScanMarkTattoo", &CL::ScanMarkTattoo, "SCAN TATTOO", "SCAN STICKER"),
          Text("BtnLanjutkan2", &CL::BtnLanjutkan2, "LANJUTKAN", "CONTINUE"),
          Text("Karaktermu2", &CL::Karaktermu2, "Karaktermu :", "Character :"),
          Text("LabelPastikanKamera", &CL::LabelPastikanKamera,
               "Pastikan kamera fokus ke tattoo dengan pencahayaan yang cukup",
               "Ensure camera is focus to Sticker with sufficient lighting."),
          Text("LabelScanTattoo", &CL::LabelScanTattoo, "Scan Tattoo lain untuk mengganti karaktermu",
               "Scan another Sticker to add Characters."),
          Note("WarningIndo2", &CL::WarningIndo2, true, false),
          Note("WarningMalay2", &CL::WarningMalay2, false, true),
          Note("WarningThai2", &CL::WarningThai2, false, false)}},
        {&CL::WarningPilihTattoo,
         {Text("WarningPilihTattoo", &CL::WarningPilihTattoo, "PILIH DAFTAR TATTOO", "SELECT STICKER LIST"),
          Text("PilihTattoo", &CL::PilihTattoo, "PILIH TATTOO", "SELECT STICKER"),
          Text("TitlePilihTattoo", &CL::TitlePilihTattoo, "PILIH TATTOO", "SELECT STICKER"),
          Text("BtnSimpan2", &CL::BtnSimpan2, "SIMPAN", "SAVE"),
          Text("BtnBagikan2", &CL::BtnBagikan2, "BAGIKAN", "SHARE"),
          Text("TitleBagikanFotoFace", &CL::TitleBagikanFotoFace, "BAGIKAN FOTO", "SHARE PICTURE"),
          Text("TextBagikanFotoFace", &CL::TextBagikanFotoFace, "Apa kamu yakin akan membagikan fotomu?",
               "Are you sure you want to share your Picture?"),
          Text("BtnTidakFace", &CL::BtnTidakFace, "TIDAK", "NO"),
          Text("BtnIyaFace", &CL::BtnIyaFace, "IYA", "YES"),
          Text("TitleBagikanFoto2Face", &CL::TitleBagikanFoto2Face, "BAGIKAN FOTO", "SHARE PICTURE"),
          Text("TextDibagikanFace", &CL::TextDibagikanFace, "Foto telah dibagikan", "Picture is Shared"),
          Text("BtnOKFace", &CL::BtnOKFace, "OK", "OK"),
          Text("TitleSimpanFotoFace", &CL::TitleSimpanFotoFace, "SIMPAN FOTO", "SAVE PICTURE"),
          Text("TextSimpanFace", &CL::TextSimpanFace, "Apa kamu yakin akan menyimpan fotomu di Gallery?",
               "Are you sure you want to save your Picture to Gallery?"),
          Text("BtnTidak2Face", &CL::BtnTidak2Face, "TIDAK", "NO"),
          Text("BtnIya2Face", &CL::BtnIya2Face, "IYA", "YES"),
          Text("TitleSimpanFoto2Face", &CL::TitleSimpanFoto2Face, "SIMPAN FOTO", "SAVE PICTURE"),
          Text("TextSimpan2Face", &CL::TextSimpan2Face, "Foto telah disimpan", "Picture is Saved"),
          Text("BtnOK2Face", &CL::BtnOK2Face, "OK", "OK"),
          Text("TitleGagalBagikanFace", &CL::TitleGagalBagikanFace, "BAGIKAN FOTO", "SHARE PICTURE"),
          Text("TextGagalBagikanFace", &CL::TextGagalBagikanFace, kGagalBagikan, kShareFailed)}},
    };
    return groups;
}

}  // namespace

void ChooseLanguage::Describe(Schema<ChooseLanguage>& s) {
    s.Field("SelectedLanguage", &ChooseLanguage::SelectedLanguage);
    // Registering from the table means that a new row becomes a bindable field and gets its text
    // with no second list to update. A label missing from the table would be neither bound here
    // nor written by Apply.
    for (const Group& group : Groups())
        for (const Row& row : group.rows) {
            // Labels and notes are different member types, so each needs its own Field call; the
            // pointer that is set picks the one that runs.
            if (row.label) s.Field(row.field, row.label);
            if (row.note) s.Field(row.field, row.note);
        }
    s.Op("PilihBahasa", &ChooseLanguage::PilihBahasa);
}

void ChooseLanguage::Awake() {
    // The first component to wake keeps the reference; a later one leaves it alone but can still
    // apply texts to its own labels.
    if (!instance) instance = this;
}

// Reads SelectedLanguage at the time of the call, so changing that field has no visible effect
// until this runs. With Malaysia selected, Apply(1) sets BtnLanjutkan to "CONTINUE", hides
// WarningIndo and shows WarningMalay.
void ChooseLanguage::PilihBahasa() {
    switch (SelectedLanguage) {
        case Language::Indonesia:
            Debug::Log("Indo");
            Apply(0);
            break;
        case Language::Malaysia:
            Debug::Log("Malay");
            Apply(1);
            break;
        case Language::Thailand:
            Debug::Log("Thai");
            break;
        default:
            break;
    }
}

// column must be 0 or 1, because the array indexing is unchecked. Another column means widening
// both arrays in Row, both row builders and every entry of the table.
void ChooseLanguage::Apply(int column) {
    for (const Group& group : Groups()) {
        // Tells which screen's labels this component carries. An unassigned guard skips its whole
        // group without a warning, so a component with just the main menu's labels does not log
        // about the photo or scan fields.
        if (!(this->*group.guard)) continue;
        for (const Row& row : group.rows) {
            // The layouts assign a group's fields together; one left out is skipped rather than written.
            if (row.label && !(this->*row.label)) {
                // One missing label costs a warning and its own text; the loop goes on to the
                // remaining rows.
                Debug::LogWarning("ChooseLanguage on '" + node().Path() + "': no label for '" + row.field +
                                  "'");
            } else if (row.label) {
                (this->*row.label)->text = row.text[column];
            } else if (!(this->*row.note)) {
                Debug::LogWarning("ChooseLanguage on '" + node().Path() + "': no node for '" + row.field +
                                  "'");
            } else {
                (this->*row.note)->SetActive(row.shown[column]);
            }
        }
    }
}

}  // namespace kivo
