// The model registry of a scan screen: the character models, and its node as their parking place while
// they are not shown.
#pragma once

#include <string_view>
#include <vector>

#include "host/schema.h"

namespace kivo {

class Pengaturan3D : public Component {
  public:
    static constexpr std::string_view kTypeName = "Pengaturan3D";
    static void Describe(Schema<Pengaturan3D>& s) { s.Field("list3D", &Pengaturan3D::list3D); }

    void Start() override;

    // Each model is named by its character token, tagged "Object3D" or "Object2D", and its first child is
    // the scaled body.
    std::vector<Ref<Node>> list3D;

    // The registry of the current screen; one of a closed screen reads as none.
    static Ref<Pengaturan3D> instanceP3D;
};

}  // namespace kivo
