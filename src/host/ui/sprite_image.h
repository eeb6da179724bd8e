// A picture widget showing one named sprite of a sprite sheet, drawn with a material.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/assets.h"
#include "host/schema.h"
#include "host/sprite_sheet.h"

namespace kivo {

class SpriteImage : public Component {
  public:
    static constexpr std::string_view kTypeName = "SpriteImage";
    static void Describe(Schema<SpriteImage>& s) {
        s.Field("sheet", &SpriteImage::sheet)
            .Field("sprite", &SpriteImage::sprite)
            .Field("material", &SpriteImage::material);
    }

    // Shows the sprite of that name. A name the sheet does not hold is kept (the widget then shows no
    // picture) and a warning names both.
    void SetSprite(const std::string& name);
    // The shown sprite with its natural size; none when the sheet lacks the name or there is no sheet.
    const Sprite* FindSprite() const { return sheet ? sheet->Find(sprite) : nullptr; }

    std::shared_ptr<SpriteSheet> sheet;
    std::string sprite;  // the sprite's name
    std::shared_ptr<Material> material;
};

}  // namespace kivo
