// The frame the renderer draws into: an offscreen colour and depth buffer of the screen's size. Drawing,
// the capture and presenting all use it, so a window and a headless run take one code path.
#pragma once

#include "platform/gfx/gl_objects.h"

namespace kivo {

class RenderTarget {
  public:
    // An error when the size is not positive or the driver refuses the buffers. `sampled`: the colour is a
    // texture (linearly filtered, clamped at its edges) that drawing can read.
    static Result<RenderTarget> Create(int width, int height, bool sampled = false);

    int width() const { return width_; }
    int height() const { return height_; }
    GLuint framebuffer() const { return framebuffer_.get(); }
    // The colour texture of a sampled target; 0 otherwise.
    GLuint colourTexture() const { return colourTexture_.get(); }
    // Makes it the target of drawing, the viewport covering all of it.
    void Bind() const;

  private:
    RenderTarget() = default;
    int width_ = 0, height_ = 0;
    GlFramebuffer framebuffer_;
    GlRenderbuffer colour_, depth_;
    GlTexture colourTexture_;
};

}  // namespace kivo
