// Cuts what lies below a widget to the widget's rectangle: the part outside is neither drawn nor touched
// (the rows of a scroll view outside its window).
#pragma once

#include <string_view>

#include "host/schema.h"

namespace kivo {

class RectMask : public Component {
  public:
    static constexpr std::string_view kTypeName = "RectMask";
};

}  // namespace kivo
