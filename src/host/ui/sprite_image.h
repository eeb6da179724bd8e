// A widget showing one named sprite of a sprite sheet.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/schema.h"
#include "host/sprite_sheet.h"

namespace kivo {

class SpriteImage : public Component {
public:
    static constexpr std::string_view kTypeName = "SpriteImage";
    static void Describe(Schema<SpriteImage>& s) {
        s.Field("sheet", &SpriteImage::sheet).Field("spriteName", &SpriteImage::spriteName);
    }

    // Shows the sprite of that name. A name the sheet does not hold is kept (the widget then shows no
    // picture) and a warning names both.
    void SetSprite(const std::string& name);
    // The shown sprite, or none when the sheet lacks the name or there is no sheet.
    const Sprite* sprite() const { return sheet ? sheet->Find(spriteName) : nullptr; }

    std::shared_ptr<SpriteSheet> sheet;
    std::string spriteName;
};

}  // namespace kivo
