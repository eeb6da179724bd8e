// The character reveal on a found marker and the hide on a lost one: the collection entry and its saves,
// the portrait and name, the animation and sound, and the model standing on the marker.
#include "host/node.h"
#include "host/services/debug_log.h"
#include "run/game_manager.h"
#include "scan/image_tracker_sample.h"
#include "scan/marker_name.h"
#include "scan/pengaturan_3d.h"

namespace kivo {

void ImageTrackerSample::CardCallGameObject() {
    Reveal(JenisMarker::Kartu);
}
void ImageTrackerSample::TattooCallGameObject() {
    Reveal(JenisMarker::Tattoo);
}
void ImageTrackerSample::CardUnCallGameObject() {
    Hide();
}
void ImageTrackerSample::TattooUnCallGameObject() {
    Hide();
}

void ImageTrackerSample::TampianNama(std::string Nama) {
    if (NamaCharacter) NamaCharacter->text = DisplayName(Nama);
}

// Runs on the frame a marker goes from lost to found and works from `trackable`, which Update has
// just filled. Widgets that the screen does not have are skipped one by one, so a missing portrait
// or label does not stop the model from being placed.
void ImageTrackerSample::Reveal(JenisMarker kind) {
    const std::string n = trackable.name;
    Debug::Log(n);
    // This keeps the full marker name, not the character token; the token is cut from it
    // separately below.
    GameManager::SelectedCharacter = n;

    TrackedList& collection = GameManager::listTerScan;
    // Both branches add and save, and differ only in what they log. A marker already in the list
    // is not added again, which keeps the collection free of repeats and in first-scanned order.
    if (collection.empty()) {
        collection.Add(n);
        Save();
        if (kind == JenisMarker::Kartu) Debug::Log("apa1");
    } else if (!collection.Contains(n)) {
        collection.Add(n);
        Save();
        Debug::Log("apa2");
    }
    Debug::Log(std::to_string(collection.size()));

    SetActiveIfPresent(ScanFrame.get(), false);
    if (CharacterInformation) CharacterInformation->Play("ScanFound", 0, 0);

    std::optional<std::string> token = CharacterToken(n);
    if (!token)
        Debug::LogWarning("marker name '" + n + "' has no \"_\"; the whole name is taken as the character");
    // Without a token the whole marker name stands in, so the portrait, name and model lookups
    // still run and may simply match nothing.
    const std::string t = token ? *token : n;
    if (PPCharacter) PPCharacter->SetSprite(PortraitSpriteName(t));
    TampianNama(t);
    if (kind == JenisMarker::Tattoo && PPCharacter) Debug::Log(PPCharacter->sprite);

    PlaceModels(n, t);
    if (ScanSound) ScanSound->Play();
    // This save also runs for a marker that was collected before; a new one has already been saved
    // right after its Add.
    Save();
}

void ImageTrackerSample::Save() {
    if (SaveGameObject) SaveGameObject->saveData();
}

// Looks up the anchor by the full marker name but the models by the token, compared with the node
// name after trimming white space. The anchor is checked only once a model matches, so the warning
// can name that model, and `Summoned` then keeps its earlier value.
void ImageTrackerSample::PlaceModels(const std::string& markerName, const std::string& token) {
    Pengaturan3D* registry = Pengaturan3D::instanceP3D.get();
    if (!registry || registry->list3D.empty()) return;
    auto entry = GameManager::DICVariableScript.find(markerName);
    Node* anchor = entry != GameManager::DICVariableScript.end() && entry->second
                       ? entry->second->marker.get()
                       : nullptr;
    for (const Ref<Node>& ref : registry->list3D) {
        Node* model = ref.get();
        if (!model || TrimWhiteSpace(model->name) != token) continue;
        if (!anchor) {
            Debug::LogWarning("marker '" + markerName + "' has no anchor; model '" + model->name +
                              "' is not placed");
            return;
        }
        Summoned = model;
        model->SetParent(anchor, true);
        model->SetPosition(anchor->position());
        model->SetRotation(anchor->rotation());
        // Local angles are set after parenting, so they are relative to the anchor: the model ends
        // half a turn about the anchor's y axis.
        model->SetLocalEulerAngles({0, 180, 0});
        model->SetActive(true);
    }
}

// Scales the model's first child, not the model itself. The tag picks the size, 0.4 for "Object3D"
// and 2.5 for "Object2D"; another tag leaves the scale as it was.
void ImageTrackerSample::perbaikanScale() {
    Node* model = Summoned.get();
    Node* body = model ? model->GetChild(0) : nullptr;
    if (!body) return;
    if (model->tag == "Object3D")
        body->localScale = {0.4f, 0.4f, 0.4f};
    else if (model->tag == "Object2D")
        body->localScale = {2.5f, 2.5f, 2.5f};
}

void ImageTrackerSample::Hide() {
    Node* model = Summoned.get();
    if (!model) return;
    perbaikanScale();
    // Parks the model under the registry node, away from the marker. With no registry it stays
    // under its anchor and is only switched off.
    if (Pengaturan3D* registry = Pengaturan3D::instanceP3D.get()) {
        model->SetParent(&registry->node(), true);
        model->SetPosition(registry->node().position());
    }
    model->SetActive(false);
    SetActiveIfPresent(ScanFrame.get(), true);
    if (CharacterInformation) CharacterInformation->Play("ScanNotFound", 0, 0);
}

}  // namespace kivo
