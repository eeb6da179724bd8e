// Hands every new camera picture of the face tracker to several face-tracking components, so a face mask
// and a head-anchored piece can both follow the face on one screen.
//
// The tracker keeps one preview-start handler, and each face component's start-up takes it; the last one
// started would be the only one ever set up, the others staying not ready. This component starts after
// them (it must come later in the layout) and takes the handler for all of them: each picture goes to the
// face components on the listed nodes that are shown, in list order. Only the surfaces that carry a renderer
// show it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "host/schema.h"

namespace kivo {

class Texture;

class FacePictureShare : public Component {
  public:
    static constexpr std::string_view kTypeName = "FacePictureShare";
    static void Describe(Schema<FacePictureShare>& s) { s.Field("surfaces", &FacePictureShare::surfaces); }

    void Start() override;

    // Nodes carrying a FaceMask, Object3D or Object3D1.
    std::vector<Ref<Node>> surfaces;

  private:
    void Hand(const std::shared_ptr<Texture>& preview, int rotate);
};

}  // namespace kivo
