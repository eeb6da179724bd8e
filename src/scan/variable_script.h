// The anchor on every marker node: what the app knows about the marker (its name, its kind, the stickers the
// photo screen offers for it). Its data lives in a shared record that the anchor map keeps, so it outlives
// the scan screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/schema.h"

namespace kivo {

enum class JenisMarker { Kartu = 0, Tattoo = 1 };

struct AnchorData {
    int nomorScene = 0;
    // The marker node's name, set when the anchor first runs in a scan screen.
    std::string NamaMarker;
    std::string NamaGameObject;
    // Sprite names of the stickers offered for this marker in the photo screen.
    std::vector<std::string> NamaSticker;
    Ref<Node> Object3Dapakek;
    JenisMarker jenisMarker = JenisMarker::Kartu;
    // The marker node the anchor sits on, where revealed models stand; none once its screen is gone.
    Ref<Node> marker;
};

class VariableScript : public Component {
  public:
    static constexpr std::string_view kTypeName = "VariableScript";
    static void Describe(Schema<VariableScript>& s) {
        s.Field("nomorScene", &VariableScript::data, &AnchorData::nomorScene)
            .Field("NamaMarker", &VariableScript::data, &AnchorData::NamaMarker)
            .Field("NamaGameObject", &VariableScript::data, &AnchorData::NamaGameObject)
            .Field("NamaSticker", &VariableScript::data, &AnchorData::NamaSticker)
            .Field("Object3Dapakek", &VariableScript::data, &AnchorData::Object3Dapakek)
            .Field("jenisMarker", &VariableScript::data, &AnchorData::jenisMarker);
    }

    void Awake() override;
    void Start() override;

    std::shared_ptr<AnchorData> data = std::make_shared<AnchorData>();
};

}  // namespace kivo
