// A picture widget showing one named sprite of a sprite sheet, or a displayable made from a picture, drawn
// with a material.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/assets.h"
#include "host/math.h"
#include "host/picture_sprite.h"
#include "host/schema.h"
#include "host/sprite_sheet.h"

namespace kivo {

class SpriteImage : public Component {
  public:
    static constexpr std::string_view kTypeName = "SpriteImage";
    static void Describe(Schema<SpriteImage>& s) {
        s.Field("sheet", &SpriteImage::sheet)
            .Field("sprite", &SpriteImage::sprite)
            .Field("material", &SpriteImage::material)
            .Field("color", &SpriteImage::color)
            .Check(&SpriteImage::CheckSprite);
    }

    // What the widget shows: the part `rect` (pixels, origin at the picture's top-left corner) of `picture`,
    // with its pivot (fractions of the rect from its lower-left corner). No picture: the widget is a plain
    // rectangle in its colour.
    struct Shown {
        const Texture* picture = nullptr;
        Rect rect;
        Vec2 pivot{0.5f, 0.5f};
    };
    // The displayable when there is one, else the named sprite of the sheet, cut from its atlas.
    Shown Resolve() const;
    // A layout's sprite name must be one its sheet holds; without a sheet or a name there is nothing to
    // check.
    Status CheckSprite() const;

    // Shows the sprite of that name. A name the sheet does not hold is kept (the widget then shows no
    // picture) and a warning names both.
    void SetSprite(const std::string& name);
    // The shown sprite with its natural size; none when the sheet lacks the name or there is no sheet.
    const Sprite* FindSprite() const { return sheet ? sheet->Find(sprite) : nullptr; }
    // The size in pixels of what is shown: the displayable's rectangle when there is one, else the named
    // sprite's natural size; none (0 x 0) when there is neither.
    Vec2 NaturalSize() const;
    // Sizes the node's widget (RectTransform) to the natural size; nothing without a RectTransform or
    // without something to show.
    void SetNativeSize();
    // Sizes the widget to the natural size with the node's aspect lock off, so that the lock records the
    // picture's shape, then locks the height to follow the width: a width set afterwards keeps that shape.
    // Without an aspect lock only the size is set.
    void SetNativeSizeHeightFollowingWidth();

    std::shared_ptr<SpriteSheet> sheet;
    std::string sprite;  // the sprite's name
    std::shared_ptr<Material> material;
    // Multiplies the picture (and the material's colour).
    Color color;
    // When set, shown in place of the named sprite.
    std::shared_ptr<const PictureSprite> picture;
};

}  // namespace kivo
