// The selected control.
#include "host/ui/selection.h"

#include "host/node.h"
#include "host/run_state.h"

namespace kivo {

namespace {
// Keeps one selected control for all callers until a run reset clears it. A hidden control stays
// stored and is reported again once active.
Ref<Node> selected;
const bool kReset = RunState::OnReset([] { selected = nullptr; });
}  // namespace

Node* UiSelection::current() {
    Node* n = selected.get();
    return n && n->activeInHierarchy() ? n : nullptr;
}

void UiSelection::Select(Node* control) {
    selected = control;
}

}  // namespace kivo
