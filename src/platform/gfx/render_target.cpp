// The offscreen frame: an RGBA8 colour buffer with a 24-bit depth buffer.
#include "platform/gfx/render_target.h"

#include <algorithm>
#include <string>

namespace kivo {

namespace {

// A framebuffer of a colour and a depth buffer of `samples` (0 for the plain kind), an error if incomplete.
// With `texture`, the colour is that texture instead of a buffer, so that drawing can read it.
Status MakeFramebuffer(int width, int height, int samples, GlFramebuffer& framebuffer, GlRenderbuffer& colour,
                       GlRenderbuffer& depth, const std::string& what, GlTexture* texture = nullptr) {
    GLuint names[2] = {};
    glGenRenderbuffers(2, names);
    colour = GlRenderbuffer(names[0]);
    depth = GlRenderbuffer(names[1]);
    if (!texture) {
        glBindRenderbuffer(GL_RENDERBUFFER, names[0]);
        // A count of 0 gives plain single-sample storage, so this one call serves both the
        // finished frame and the multisampled one.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, names[1]);
    // Size and sample count must match the colour attachment, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    framebuffer = GlFramebuffer(fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (texture) {
        *texture = MakeGlTexture();
        glBindTexture(GL_TEXTURE_2D, texture->get());
        // The null pointer reserves storage only; the contents are undefined until something is
        // drawn or cleared.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and with level 0 alone the texture would
        // count as incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->get(), 0);
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names[0]);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, names[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Status::Error("render target: " + what + " is incomplete");
    return CheckGl("render target: " + what);
}

}  // namespace

Result<RenderTarget> RenderTarget::Create(int width, int height, int samples, bool sampled) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    GLint largest = 0, mostSamples = 1;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    glGetIntegerv(GL_MAX_SAMPLES, &mostSamples);
    // Checked before any GL object is made. `largest` starts at 0, so if the query yields nothing
    // every size is refused.
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        return Result<RenderTarget>::Error("render target: a frame of " + size +
                                           " pixels is not possible (at most " + std::to_string(largest) +
                                           " a side)");
    RenderTarget t;
    t.width_ = width;
    t.height_ = height;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With a driver limit of 4, a request for 8 becomes 4 and a request for 0 becomes
    // 1.
    t.samples_ = std::clamp(samples, 1, std::max(1, int(mostSamples)));
    // Made for every sample count, since it is what framebuffer() hands out and what Resolve
    // writes into; only this one can carry the texture.
    if (Status s = MakeFramebuffer(width, height, 0, t.framebuffer_, t.colour_, t.depth_,
                                   "the frame of " + size + " pixels", sampled ? &t.colourTexture_ : nullptr);
        !s)
        return s;
    if (t.samples_ > 1)
        if (Status s = MakeFramebuffer(
                width, height, t.samples_, t.multisampled_, t.multisampledColour_, t.multisampledDepth_,
                "the frame of " + size + " pixels, " + std::to_string(t.samples_) + " samples each");
            !s)
            return s;
    return t;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? multisampled_.get() : framebuffer_.get());
    glViewport(0, 0, width_, height_);
}

void RenderTarget::Resolve() const {
    // With one sample Bind already sent the drawing into the finished frame.
    if (samples_ <= 1) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_.get());
    // The blit is cut by the scissor like any drawing.
    glDisable(GL_SCISSOR_TEST);
    // GL ES demands identical source and destination rectangles when resolving samples. Only
    // colour is copied, so the finished frame's depth buffer does not receive the drawn depth.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_SCISSOR_TEST);
    // Drawing can go on in the multisampled buffers, but reading the result back needs
    // framebuffer() bound first, as this binds the multisampled one for reading too.
    Bind();
}

}  // namespace kivo
