// Draws its node's mesh with a material. The layout names a shared material; the first call of material()
// gives this renderer its own copy, so setting its picture changes no other renderer.
#pragma once

#include <memory>
#include <string_view>

#include "host/assets.h"
#include "host/renderer.h"
#include "host/schema.h"

namespace kivo {

class MeshRenderer : public Renderer {
  public:
    static constexpr std::string_view kTypeName = "MeshRenderer";
    static void Describe(Schema<MeshRenderer>& s) { s.Field("material", &MeshRenderer::sharedMaterial); }

    // This renderer's own material; a renderer without one gets a plain white material.
    Material& material();
    // What is drawn now: the own copy when there is one, else the shared material (none: plain white);
    // makes no copy.
    const Material* currentMaterial() const { return own_ ? own_.get() : sharedMaterial.get(); }

    std::shared_ptr<Material> sharedMaterial;

  private:
    std::shared_ptr<Material> own_;
};

}  // namespace kivo
