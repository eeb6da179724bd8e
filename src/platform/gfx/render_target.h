// The frame the renderer draws into: an offscreen colour and depth buffer of the screen's size. Drawing,
// the capture and presenting all use it, so a window and a headless run take one code path. With more than
// one sample a pixel, drawing goes into multisampled buffers that Resolve averages into the frame the
// capture and presenting read: edges of meshes and turned pictures come out smooth.
#pragma once

#include "platform/gfx/gl_objects.h"

namespace kivo {

class RenderTarget {
  public:
    // An error when the size is not positive or the driver refuses the buffers. `samples` is capped to what
    // the driver offers; 1 draws straight into the frame. `sampled`: the finished frame's colour is a
    // texture (linearly filtered, clamped at its edges) that drawing can read.
    static Result<RenderTarget> Create(int width, int height, int samples = 1, bool sampled = false);

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    // The finished frame, for reading back and presenting.
    GLuint framebuffer() const { return framebuffer_.get(); }
    // The colour texture of a sampled target; 0 otherwise.
    GLuint colourTexture() const { return colourTexture_.get(); }
    // Makes it the target of drawing, the viewport covering all of it.
    void Bind() const;
    // Averages the drawn samples into the finished frame; nothing to do with one sample.
    void Resolve() const;

  private:
    RenderTarget() = default;
    int width_ = 0, height_ = 0, samples_ = 1;
    GlFramebuffer framebuffer_, multisampled_;
    GlRenderbuffer colour_, depth_, multisampledColour_, multisampledDepth_;
    GlTexture colourTexture_;
};

}  // namespace kivo
