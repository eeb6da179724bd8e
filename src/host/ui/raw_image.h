// A widget showing a picture as it is, such as a live camera picture.
#pragma once

#include <memory>
#include <string_view>

#include "host/schema.h"
#include "host/texture.h"

namespace kivo {

class RawImage : public Component {
  public:
    static constexpr std::string_view kTypeName = "RawImage";

    // The shown picture; none shows nothing.
    std::shared_ptr<const Texture> texture;
};

}  // namespace kivo
