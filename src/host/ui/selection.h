// The UI toolkit's selected control: the control last pressed, for the whole run.
#pragma once

namespace kivo {

class Node;

class UiSelection {
  public:
    // The selected control; none when nothing was pressed yet, or when that control has been destroyed
    // or is hidden now.
    static Node* current();
    // A press on a control selects it (none clears the selection).
    static void Select(Node* control);
};

}  // namespace kivo
