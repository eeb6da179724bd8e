// The anchor's start-up: it learns its node, and in a scan screen its marker name.
#include "scan/variable_script.h"

#include "host/scene.h"
#include "run/screen_names.h"

namespace kivo {

void VariableScript::Awake() {
    data->marker = &node();
}

void VariableScript::Start() {
    const std::string& screen = scene().activeScreen();
    if (screen == screens::kScanTatoo || screen == screens::kScanMarker) data->NamaMarker = node().name;
}

}  // namespace kivo
