// A grid that places its shown children in order into cells, left to right and then downwards.
#pragma once

#include <string_view>

#include "host/math.h"
#include "host/schema.h"

namespace kivo {

class GridLayoutGroup : public Component {
  public:
    static constexpr std::string_view kTypeName = "GridLayoutGroup";
    static void Describe(Schema<GridLayoutGroup>& s) {
        s.Field("cellSize", &GridLayoutGroup::cellSize)
            .Field("spacing", &GridLayoutGroup::spacing)
            .Field("columns", &GridLayoutGroup::columns);
    }

    void OnEnable() override { Arrange(); }
    // Puts the centre of shown child i into cell (i % columns, i / columns), counted from the grid node's
    // origin as the upper-left corner (y grows downwards into negative values), and sizes each child's
    // RectTransform to the cell. Hidden children take no cell.
    void Arrange();

    Vec2 cellSize{100, 100};
    Vec2 spacing;
    int columns = 1;  // 1 or more
};

}  // namespace kivo
