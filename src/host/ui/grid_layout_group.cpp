// Grid arrangement.
#include "host/ui/grid_layout_group.h"

#include <algorithm>

#include "host/node.h"
#include "host/ui/rect_transform.h"

namespace kivo {

void GridLayoutGroup::Arrange() {
    const int perRow = std::max(columns, 1);
    // A cell's place counts from the grid's origin, which is its pivot when the grid is a widget itself.
    const auto* gridRect = node().GetComponent<RectTransform>();
    int i = 0;
    for (Node* child : node().Children()) {
        if (!child->activeSelf()) continue;
        const int col = i % perRow, row = i / perRow;
        child->localPosition = {float(col) * (cellSize.x + spacing.x) + cellSize.x / 2,
                                -(float(row) * (cellSize.y + spacing.y) + cellSize.y / 2),
                                child->localPosition.z};
        if (auto* rect = child->GetComponent<RectTransform>()) {
            if (gridRect) rect->SetAnchors(gridRect->pivot);
            rect->SetSize(cellSize);
        }
        ++i;
    }
}

}  // namespace kivo
