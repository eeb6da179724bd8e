// libFuzzer target for the content readers of models, sprite lists and atlases. The first byte picks the
// reader, the rest is the file. No input may crash or hang them; every refusal names the file; whatever
// they accept is whole (triangles inside their vertices, sprites inside their atlas).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/mesh.h"
#include "host/sprite_sheet.h"
#include "host/texture.h"
#include "platform/content/model_file.h"
#include "platform/content/picture_file.h"
#include "platform/content/sprite_sheet_file.h"

namespace {

// An atlas of the size a list declares, without pixels: the sprites are checked against its size only.
class SizedTexture : public kivo::Texture {
  public:
    SizedTexture(int width, int height) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    std::uint64_t revision() const override { return 1; }

  private:
    int width_, height_;
};

void Refused(const std::string& message, const std::string& file) {
    if (message.rfind(file + ": ", 0) != 0) std::abort();
}

void CheckModel(const kivo::Bytes& bytes, const std::string& file) {
    auto assets = kivo::DecodeModel("Fuzz", file, bytes);
    if (!assets) return Refused(assets.message(), file);
    for (const auto& asset : *assets) {
        auto* mesh = dynamic_cast<const kivo::Mesh*>(asset.get());
        if (!mesh) continue;
        const size_t n = mesh->vertices().size();
        if (mesh->triangles.size() % 3 || (!mesh->uv.empty() && mesh->uv.size() != n) ||
            (!mesh->colors.empty() && mesh->colors.size() != n))
            std::abort();
        for (int i : mesh->triangles)
            if (i < 0 || size_t(i) >= n) std::abort();
    }
}

void CheckSpriteList(const kivo::Bytes& bytes) {
    auto list = kivo::ParseSpriteList("fuzz.json", bytes);
    if (!list) return Refused(list.message(), "fuzz.json");
    auto sheet = kivo::SpriteSheet::Create("Fuzz", std::make_shared<SizedTexture>(list->width, list->height),
                                           list->sprites);
    if (!sheet) return;
    for (const kivo::Sprite& s : list->sprites)
        if (s.x < 0 || s.y < 0 || s.width <= 0 || s.height <= 0 || s.x > list->width - s.width ||
            s.y > list->height - s.height)
            std::abort();
}

void CheckPicture(const kivo::Bytes& bytes) {
    auto picture = kivo::DecodeRgbaPng("fuzz.png", bytes);
    if (!picture) return Refused(picture.message(), "fuzz.png");
    if (picture->pixels.size() != size_t(picture->width) * size_t(picture->height) * 4) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const kivo::Bytes bytes(data + 1, data + size);
    switch (data[0] % 4) {
        case 0:
            CheckModel(bytes, "fuzz/model.glb");
            break;
        case 1:
            CheckModel(bytes, "fuzz/model.gltf");
            break;
        case 2:
            CheckSpriteList(bytes);
            break;
        default:
            CheckPicture(bytes);
    }
    return 0;
}
