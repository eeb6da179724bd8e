// The size of a UI node in pixels. Setting it lets the node's aspect lock and its widget-sized colliders
// follow.
#pragma once

#include <string_view>

#include "host/math.h"
#include "host/schema.h"

namespace kivo {

class RectTransform : public Component {
  public:
    static constexpr std::string_view kTypeName = "RectTransform";
    static void Describe(Schema<RectTransform>& s) { s.Field("size", &RectTransform::size_); }

    Vec2 size() const { return size_; }
    float width() const { return size_.x; }
    float height() const { return size_.y; }
    // Sets the size, then applies the node's aspect lock (AspectRatioFitter) and sizes its box colliders
    // that follow the widget.
    void SetSize(Vec2 size);
    void SetWidth(float width) { SetSize({width, size_.y}); }
    // Sets the size without telling anyone (the aspect lock uses this for the side it controls).
    void SetSizeWithoutNotify(Vec2 size) { size_ = size; }

  private:
    Vec2 size_{100, 100};
};

}  // namespace kivo
