// The screen controller.
#include "app/manager_scene.h"

#include "host/run_state.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/preferences.h"

namespace kivo {

// Switches a screen's nodes on and off in answer to the operations that Describe names. Start sets
// the effect volumes and, on the main menu only, either plays the splash or goes straight to the
// menu, as this static flag decides; being static, the flag outlives the component when screens
// change. Operations with a delay start a routine that waits and then finishes the change, while
// the others act at once.
bool ManagerScene::FirstTimeOpenApps = true;

namespace {
// A run reset brings the splash back for the next main menu start.
const bool kReset = RunState::OnReset([] { ManagerScene::FirstTimeOpenApps = true; });

// Without a preferences service the effects play at full volume; otherwise the range 0 to 1 and
// the default 1 go along with the lookup.
float StoredEffectsVolume(const Services& services) {
    return services.preferences ? GetFloatInRange(*services.preferences, "VolumeSFX", 1.0f, 0.0f, 1.0f)
                                : 1.0f;
}
}  // namespace

void ManagerScene::Describe(Schema<ManagerScene>& s) {
    // These strings are the names layouts bind to, so renaming one here also means changing the
    // layouts that use it.
    s.Field("SceneNumber", &ManagerScene::SceneNumber)
        .Field("Interval", &ManagerScene::Interval)
        .Field("SplashScreen", &ManagerScene::SplashScreen)
        .Field("MainMenu", &ManagerScene::MainMenu)
        .Field("PopUpShare", &ManagerScene::PopUpShare)
        .Field("PopUpSave", &ManagerScene::PopUpSave)
        .Field("PopUpShared", &ManagerScene::PopUpShared)
        .Field("PopUpSaved", &ManagerScene::PopUpSaved)
        .Field("warning", &ManagerScene::warning)
        .Field("warningMalay", &ManagerScene::warningMalay)
        .Field("warningThai", &ManagerScene::warningThai)
        .Field("warningPilihanTattoo", &ManagerScene::warningPilihanTattoo)
        .Field("SFXButton", &ManagerScene::SFXButton)
        .Field("SFXScan", &ManagerScene::SFXScan)
        .Field("SceneMainMenu", &ManagerScene::SceneMainMenu)
        .Field("SceneScanMArker", &ManagerScene::SceneScanMArker)
        .Field("SceneScanTatoo", &ManagerScene::SceneScanTatoo)
        .Field("SceneFotoKarakter", &ManagerScene::SceneFotoKarakter)
        .Field("SceneFotoFaceAR", &ManagerScene::SceneFotoFaceAR)
        .Op("PlaySFXButton", &ManagerScene::PlaySFXButton)
        .Op("closeWarning", &ManagerScene::closeWarning)
        .Op("tutupWarning", &ManagerScene::tutupWarning)
        .Op("tutupWarningMalay", &ManagerScene::tutupWarningMalay)
        .Op("tutupWarningThai", &ManagerScene::tutupWarningThai)
        .Op("OpenPopUp", &ManagerScene::OpenPopUp)
        .Op("ClosePopUp", &ManagerScene::ClosePopUp)
        .Op("CloseAllScene", &ManagerScene::CloseAllScene)
        .Op("openSelectedScene", &ManagerScene::openSelectedScene)
        .Op("PindahScene", &ManagerScene::PindahScene)
        .Op("ToggleDeck", &ManagerScene::ToggleDeck);
}

void ManagerScene::Start() {
    const std::string& screen = scene().activeScreen();
    if ((screen == screens::kScanMarker || screen == screens::kScanTatoo) && SFXScan)
        SFXScan->SetVolume(StoredEffectsVolume(services()));
    if (SFXButton) SFXButton->SetVolume(StoredEffectsVolume(services()));
    // The splash flag is left alone on other screens, so a run that opens elsewhere still shows
    // the splash at its first main menu.
    if (screen != screens::kMainMenu) return;
    if (FirstTimeOpenApps) {
        StartRoutine(IeSplashScreen());
        FirstTimeOpenApps = false;
    } else {
        SetActiveIfPresent(SplashScreen.get(), false);
        SetActiveIfPresent(MainMenu.get(), true);
    }
}

Routine ManagerScene::IeSplashScreen() {
    SetActiveIfPresent(SplashScreen.get(), true);
    co_await WaitForSeconds{1.6};
    SetActiveIfPresent(SplashScreen.get(), false);
    SetActiveIfPresent(MainMenu.get(), true);
}

void ManagerScene::PlaySFXButton() {
    if (SFXButton) SFXButton->Play();
}

void ManagerScene::closeWarning() {
    SetActiveIfPresent(warningPilihanTattoo.get(), false);
}
void ManagerScene::tutupWarning() {
    SetActiveIfPresent(warning.get(), false);
}
void ManagerScene::tutupWarningMalay() {
    SetActiveIfPresent(warningMalay.get(), false);
}
void ManagerScene::tutupWarningThai() {
    SetActiveIfPresent(warningThai.get(), false);
}

// Each known code closes the open pop-ups before showing its own, so at most one of the four shows
// once it is done. An unknown code returns without closing anything.
void ManagerScene::OpenPopUp(int PopUP) {
    switch (PopUP) {
        case 1:
            ClosePopUp();
            SetActiveIfPresent(PopUpShare.get(), true);
            break;
        case 2:
            ClosePopUp();
            SetActiveIfPresent(PopUpSave.get(), true);
            break;
        case 11:
            ClosePopUp();
            // The wait runs after ClosePopUp, so for one second no pop-up is visible: code 11 at
            // time 0 shows PopUpShared at about 1.0.
            StartRoutine(IeOpenShared());
            break;
        case 21:
            ClosePopUp();
            SetActiveIfPresent(PopUpSaved.get(), true);
            break;
        default:
            break;
    }
}

Routine ManagerScene::IeOpenShared() {
    co_await WaitForSeconds{1.0};
    SetActiveIfPresent(PopUpShared.get(), true);
}

void ManagerScene::ClosePopUp() {
    SetActiveIfPresent(PopUpSave.get(), false);
    SetActiveIfPresent(PopUpShare.get(), false);
    SetActiveIfPresent(PopUpSaved.get(), false);
    SetActiveIfPresent(PopUpShared.get(), false);
}

void ManagerScene::CloseAllScene() {
    for (auto& panel : SceneNumber) SetActiveIfPresent(panel.get(), false);
}

void ManagerScene::openSelectedScene(int nomorScene) {
    // With three panels, 0 to 2 pass, while -1 and 3 are logged and leave the screen as it is. The
    // check comes before the routine starts because the routine indexes SceneNumber without
    // checking again.
    if (nomorScene < 0 || nomorScene >= int(SceneNumber.size())) {
        Debug::LogWarning("openSelectedScene: no panel " + std::to_string(nomorScene) + " in this screen");
        return;
    }
    StartRoutine(IeOpenSelectedScene(nomorScene));
}

// The swap happens halfway, while Interval is showing: it appears at 0, the panels change at about
// 0.6 seconds and it goes at about 1.2. SceneNumber must not shrink during the first wait, since
// the index was checked before it.
Routine ManagerScene::IeOpenSelectedScene(int nomorScene) {
    SetActiveIfPresent(Interval.get(), true);
    co_await WaitForSeconds{0.6};
    // Closing every panel first means the routine need not know which one was open.
    CloseAllScene();
    SetActiveIfPresent(SceneNumber[nomorScene].get(), true);
    co_await WaitForSeconds{0.6};
    SetActiveIfPresent(Interval.get(), false);
}

void ManagerScene::PindahScene(std::string NamaScene) {
    scene().LoadScreen(NamaScene);
}

void ManagerScene::ToggleDeck(Toggle* chosenToggle, Node* ToggleGO) {
    // Copies the toggle's state to the node, so one call serves both switching on and switching
    // off; a missing argument leaves everything unchanged.
    if (chosenToggle && ToggleGO) ToggleGO->SetActive(chosenToggle->isOn());
}

}  // namespace kivo
