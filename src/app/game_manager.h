// Asks for the camera permission and holds the app-wide state shared by every screen.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collection/tracked_list.h"
#include "host/schema.h"

namespace kivo {

struct AnchorData;

class GameManager : public Component {
public:
    static constexpr std::string_view kTypeName = "GameManager";

    void Start() override;

    // The marker whose character was revealed last; empty until the first reveal.
    static std::string SelectedCharacter;
    // Marker name → that marker's anchor data, rebuilt by each scan screen. The data is shared with the
    // anchor component, so it stays readable after the scan screen is gone; its node reference then reads
    // as none.
    static std::map<std::string, std::shared_ptr<AnchorData>> DICVariableScript;
    // The collection: marker names in the order first scanned, without repeats.
    static TrackedList listTerScan;
};

}  // namespace kivo
