// Asks for the camera permission and holds the app-wide state shared by every screen. It lives below every
// subsystem, with the rest of the run-wide state, so each of them reads and writes `GameManager::listTerScan`
// and the other class-level fields under their own names without including another subsystem.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/schema.h"
#include "run/tracked_list.h"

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
