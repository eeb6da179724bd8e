// A picture widget showing one named sprite, drawn with a material.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/assets.h"
#include "host/schema.h"

namespace kivo {

class SpriteImage : public Component {
public:
    static constexpr std::string_view kTypeName = "SpriteImage";
    static void Describe(Schema<SpriteImage>& s) {
        s.Field("sprite", &SpriteImage::sprite).Field("material", &SpriteImage::material);
    }

    std::string sprite;  // the sprite's name
    std::shared_ptr<Material> material;
};

}  // namespace kivo
