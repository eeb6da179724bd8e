// Sprite widget: choosing the sprite by name, and its natural size.
#include "host/ui/sprite_image.h"

#include "host/node.h"
#include "host/services/debug_log.h"
#include "host/ui/aspect_ratio_fitter.h"
#include "host/ui/rect_transform.h"

namespace kivo {

// Decides what an image widget shows and how large that is by nature. A picture set directly wins
// over the named sprite in both Resolve and NaturalSize, so the drawn part and its size agree.
// SetNativeSize passes that size to the node's RectTransform.
void SpriteImage::SetSprite(const std::string& name) {
    sprite = name;
    if (sheet && !sheet->Find(name))
        Debug::LogWarning("sprite sheet '" + sheet->name() + "' has no sprite '" + name + "' (shown by '" +
                          node().Path() + "')");
}

SpriteImage::Shown SpriteImage::Resolve() const {
    if (picture) return {picture->picture.get(), picture->rect, picture->pivot};
    // FindSprite returns a sprite only when there is a sheet, so the sheet can be used here
    // without a test of its own.
    if (const Sprite* s = FindSprite()) return {sheet->atlas().get(), s->PixelRect(), s->pivot};
    return {};
}

Status SpriteImage::CheckSprite() const {
    if (!sheet || sprite.empty() || sheet->Find(sprite)) return Status::Ok();
    return Status::Error("sprite sheet '" + sheet->name() + "' has no sprite '" + sprite + "'");
}

Vec2 SpriteImage::NaturalSize() const {
    if (picture) return {picture->rect.width, picture->rect.height};
    if (const Sprite* s = FindSprite()) return {float(s->width), float(s->height)};
    return {};
}

void SpriteImage::SetNativeSize() {
    const Vec2 size = NaturalSize();
    auto* rect = node().GetComponent<RectTransform>();
    if (rect && size.x > 0 && size.y > 0) rect->SetSize(size);
}

void SpriteImage::SetNativeSizeHeightFollowingWidth() {
    auto* lock = node().GetComponent<AspectRatioFitter>();
    // SetSize applies the aspect lock, so a lock left on here could change the natural size while
    // it is being set.
    if (lock) lock->SetAspectMode(AspectMode::None);
    SetNativeSize();
    if (lock) lock->SetAspectMode(AspectMode::WidthControlsHeight);
}

}  // namespace kivo
