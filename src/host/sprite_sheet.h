// A sprite sheet: named sprites, each with the natural size in pixels of its picture.
#pragma once

#include <string>
#include <vector>

#include "host/assets.h"

namespace kivo {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
};

class SpriteSheet : public Asset {
  public:
    SpriteSheet(std::string name, std::vector<Sprite> sprites)
        : Asset(std::move(name)), sprites_(std::move(sprites)) {}
    static constexpr const char* kKind = "sprite sheet";
    const char* kind() const override { return kKind; }

    // The sprite of that name (exact, case-sensitive), or none.
    const Sprite* Find(const std::string& spriteName) const {
        for (const Sprite& s : sprites_)
            if (s.name == spriteName) return &s;
        return nullptr;
    }
    const std::vector<Sprite>& sprites() const { return sprites_; }

  private:
    std::vector<Sprite> sprites_;
};

}  // namespace kivo
