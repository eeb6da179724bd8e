// Asks for the camera permission and holds the app-wide state shared by every screen.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "collection/tracked_list.h"
#include "host/schema.h"

namespace kivo {

class VariableScript;

class GameManager : public Component {
public:
    static constexpr std::string_view kTypeName = "GameManager";

    void Start() override;

    // The marker whose character was revealed last; empty until the first reveal.
    static std::string SelectedCharacter;
    // Marker name → that marker's anchor, rebuilt by each scan screen.
    static std::map<std::string, Ref<VariableScript>> DICVariableScript;
    // The collection: marker names in the order first scanned, without repeats.
    static TrackedList listTerScan;
};

}  // namespace kivo
