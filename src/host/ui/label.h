// A text label.
#pragma once

#include <string>
#include <string_view>

#include "host/schema.h"

namespace kivo {

class Label : public Component {
public:
    static constexpr std::string_view kTypeName = "Label";
    static void Describe(Schema<Label>& s) { s.Field("text", &Label::text); }

    std::string text;
};

}  // namespace kivo
