// The language of a screen: writes that language's interface texts into the screen's labels and shows its
// warning note each time the component is enabled; `instance` tells other components the active language.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/schema.h"
#include "host/ui/label.h"

namespace kivo {

class ChooseLanguage : public Component {
  public:
    enum class Language : std::int32_t { Indonesia = 0, Malaysia = 1, Thailand = 2 };

    static constexpr std::string_view kTypeName = "ChooseLanguage";
    static void Describe(Schema<ChooseLanguage>& s);

    void Awake() override;
    void OnEnable() override { PilihBahasa(); }

    // Writes the texts of SelectedLanguage into every group whose guard label is assigned and shows or
    // hides that group's warning notes. Thailand has no texts: it leaves every label and note as it is.
    void PilihBahasa();

    // The first component created while no other was live; it stays until that one is gone.
    static Ref<ChooseLanguage> instance;

    Language SelectedLanguage = Language::Indonesia;

    // Main menu with its collection and settings panels; guarded by Mulai.
    Ref<Label> Mulai, Koleksi, Pengaturan, JudulKoleksi, JudulPengaturan, Suara, Musik, TabTattoo, TabKartu,
        SelfieChar, FaceAR;
    // The tattoo scanner's button on the main menu, in the words of the tattoo scan screen's title.
    Ref<Label> ScanTattoo;
    // Card scan screen; guarded by BtnLanjutkan.
    Ref<Label> ScanMark, BtnLanjutkan, Karaktermu, LabelPastikan, LabelScanKartu;
    Ref<Node> WarningIndo, WarningMalay, WarningThai;
    // Character photo screen with its save and share pop-ups; guarded by BtnSelesaiEdit.
    Ref<Label> BtnSelesaiEdit, BtnSimpan, BtnBagikan, TitleBagikanFoto, TextBagikanFoto, BtnTidak, BtnIya,
        TitleBagikanFoto2, TextDibagikan, BtnOK, TitleSimpanFoto, TextSimpan, BtnTidak2, BtnIya2,
        TitleSimpanFoto2, TextSimpan2, BtnOK2, TitleGagalBagikan, TextGagalBagikan;
    // Tattoo scan screen; guarded by ScanMarkTattoo.
    Ref<Label> ScanMarkTattoo, BtnLanjutkan2, Karaktermu2, LabelPastikanKamera, LabelScanTattoo;
    Ref<Node> WarningIndo2, WarningMalay2, WarningThai2;
    // Face mode screen with its save and share pop-ups; guarded by WarningPilihTattoo.
    Ref<Label> WarningPilihTattoo, PilihTattoo, TitlePilihTattoo, BtnSimpan2, BtnBagikan2,
        TitleBagikanFotoFace, TextBagikanFotoFace, BtnTidakFace, BtnIyaFace, TitleBagikanFoto2Face,
        TextDibagikanFace, BtnOKFace, TitleSimpanFotoFace, TextSimpanFace, BtnTidak2Face, BtnIya2Face,
        TitleSimpanFoto2Face, TextSimpan2Face, BtnOK2Face, TitleGagalBagikanFace, TextGagalBagikanFace;

  private:
    void Apply(int column);
};

}  // namespace kivo
