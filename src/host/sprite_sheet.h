// A sprite sheet: one atlas picture and the named sprites cut from it, each with its rectangle and pivot.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/assets.h"
#include "host/math.h"
#include "host/result.h"
#include "host/texture.h"

namespace kivo {

// The rectangle is in pixels of the atlas with its origin at the atlas's top-left corner, the order the
// atlas's rows are stored in (and the way a sheet's sprite list on disk gives it).
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    Vec2 pivot{0.5f, 0.5f};  // as fractions of the rectangle from its lower-left corner

    // The rectangle as a Rect (x, y of its top-left corner in the atlas, then its size).
    Rect PixelRect() const { return {float(x), float(y), float(width), float(height)}; }
};

class SpriteSheet : public Asset {
  public:
    // The sprites as they lie on the atlas; Create checks them.
    SpriteSheet(std::string name, std::shared_ptr<const Texture> atlas, std::vector<Sprite> sprites)
        : Asset(std::move(name)), atlas_(std::move(atlas)), sprites_(std::move(sprites)) {}
    static constexpr const char* kKind = "sprite sheet";
    const char* kind() const override { return kKind; }

    // A sheet whose every sprite has a name of its own and a non-empty rectangle inside the atlas; the
    // error names the sheet and the first sprite that is not.
    static Result<std::shared_ptr<SpriteSheet>> Create(std::string name, std::shared_ptr<const Texture> atlas,
                                                       std::vector<Sprite> sprites);
    // A sheet for content that is not drawn yet: the sprites' sizes (their positions are ignored) laid out
    // in rows on a generated RGBA atlas, each filled with a flat colour of its own.
    static std::shared_ptr<SpriteSheet> StandIn(std::string name, std::vector<Sprite> sizes);

    // The sprite of that name (exact, case-sensitive), or none.
    const Sprite* Find(const std::string& spriteName) const {
        for (const Sprite& s : sprites_)
            if (s.name == spriteName) return &s;
        return nullptr;
    }
    const std::vector<Sprite>& sprites() const { return sprites_; }
    const std::shared_ptr<const Texture>& atlas() const { return atlas_; }

  private:
    std::shared_ptr<const Texture> atlas_;
    std::vector<Sprite> sprites_;
};

}  // namespace kivo
