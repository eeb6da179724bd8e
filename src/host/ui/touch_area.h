// Marks a node as a place that takes touches; a widget whose touch area is switched off cannot be dragged
// or tapped there.
#pragma once

#include <string_view>

#include "host/schema.h"

namespace kivo {

class TouchArea : public Component {
  public:
    static constexpr std::string_view kTypeName = "TouchArea";
    static void Describe(Schema<TouchArea>& s) { s.Field("raycastTarget", &TouchArea::raycastTarget); }

    // Whether touches on this node reach its widget.
    bool raycastTarget = true;
};

}  // namespace kivo
