// Things drawn in the 3D view. Whoever shows and hides content switches renderers on and off; drawing them
// is the renderer's job.
#pragma once

#include <memory>
#include <string_view>

#include "host/assets.h"
#include "host/schema.h"

namespace kivo {

// The base every drawn thing shares, so that content can be switched off without knowing its kind.
class Renderer : public Component {};

// A mesh drawn with a material.
class MeshRenderer : public Renderer {
  public:
    static constexpr std::string_view kTypeName = "MeshRenderer";
    static void Describe(Schema<MeshRenderer>& s) { s.Field("material", &MeshRenderer::material); }

    std::shared_ptr<Material> material;
};

}  // namespace kivo
