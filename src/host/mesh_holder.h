// Holds the mesh a node draws. The layout names a shared mesh; the first call of mesh() gives this holder
// its own copy of it, so a component that bends the mesh leaves the shared content and other holders alone.
#pragma once

#include <memory>
#include <string_view>

#include "host/mesh.h"
#include "host/schema.h"

namespace kivo {

class MeshHolder : public Component {
  public:
    static constexpr std::string_view kTypeName = "MeshHolder";
    static void Describe(Schema<MeshHolder>& s) { s.Field("mesh", &MeshHolder::sharedMesh); }

    // This holder's own mesh; none while it has no mesh at all.
    std::shared_ptr<Mesh> mesh();
    // What is drawn now: the own copy when there is one, else the shared mesh; makes no copy.
    const Mesh* currentMesh() const { return own_ ? own_.get() : sharedMesh.get(); }
    // Gives the holder a mesh of its own, which is also what it shares from now on.
    void SetMesh(std::shared_ptr<Mesh> mesh);

    std::shared_ptr<Mesh> sharedMesh;

  private:
    std::shared_ptr<Mesh> own_;
};

}  // namespace kivo
