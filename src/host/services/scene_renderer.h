// The drawing seam: the frame's draw step hands the frame's draw list to a platform renderer.
#pragma once

namespace kivo {

struct DrawList;

class SceneRenderer {
  public:
    virtual ~SceneRenderer() = default;
    // Draws the frame: the camera passes in order (clearing each viewport as its camera says, its meshes,
    // then its interfaces), then the overlay interfaces. Pictures carry a revision: upload one again only
    // when it changed. Presenting the frame to a window is a later, separate step, so that a capture made
    // at the end of the frame reads the finished frame.
    virtual void Draw(const DrawList& frame) = 0;
};

}  // namespace kivo
