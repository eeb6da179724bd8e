// The screen controller every screen carries: splash, panels behind the interval panel, photo pop-ups,
// warning notes, the collection tabs, screen changes and the effect volumes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/schema.h"
#include "host/ui/audio_player.h"
#include "host/ui/toggle.h"
#include "run/screen_names.h"

namespace kivo {

class ManagerScene : public Component {
  public:
    static constexpr std::string_view kTypeName = "ManagerScene";
    static void Describe(Schema<ManagerScene>& s);

    void Start() override;

    void PlaySFXButton();
    void closeWarning();
    void tutupWarning();
    void tutupWarningMalay();
    void tutupWarningThai();
    void OpenPopUp(int PopUP);
    void ClosePopUp();
    void CloseAllScene();
    void openSelectedScene(int nomorScene);
    void PindahScene(std::string NamaScene);
    void ToggleDeck(Toggle* chosenToggle, Node* ToggleGO);

    std::vector<Ref<Node>> SceneNumber;
    Ref<Node> Interval;
    Ref<Node> SplashScreen;
    Ref<Node> MainMenu;
    Ref<Node> PopUpShare;
    Ref<Node> PopUpSave;
    Ref<Node> PopUpShared;
    Ref<Node> PopUpSaved;
    Ref<Node> warning;
    Ref<Node> warningMalay;
    Ref<Node> warningThai;
    Ref<Node> warningPilihanTattoo;
    Ref<AudioPlayer> SFXButton;
    Ref<AudioPlayer> SFXScan;
    std::string SceneMainMenu = screens::kMainMenu;
    std::string SceneScanMArker = screens::kScanMarker;
    std::string SceneScanTatoo = screens::kScanTatoo;
    std::string SceneFotoKarakter = screens::kFotoKarakter;
    std::string SceneFotoFaceAR = screens::kFotoFaceAR;

    // True when the program starts; cleared the first time the main menu starts.
    static bool FirstTimeOpenApps;

  private:
    Routine IeSplashScreen();
    Routine IeOpenSelectedScene(int nomorScene);
    Routine IeOpenShared();
};

}  // namespace kivo
