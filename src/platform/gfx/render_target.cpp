// The offscreen frame: an RGBA8 colour buffer with a 24-bit depth buffer.
#include "platform/gfx/render_target.h"

#include <string>

namespace kivo {

Result<RenderTarget> RenderTarget::Create(int width, int height, bool sampled) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        return Result<RenderTarget>::Error("render target: a frame of " + size +
                                           " pixels is not possible (at most " + std::to_string(largest) +
                                           " a side)");
    RenderTarget t;
    t.width_ = width;
    t.height_ = height;
    GLuint names[2] = {};
    glGenRenderbuffers(2, names);
    t.colour_ = GlRenderbuffer(names[0]);
    t.depth_ = GlRenderbuffer(names[1]);
    if (!sampled) {
        glBindRenderbuffer(GL_RENDERBUFFER, names[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, names[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    t.framebuffer_ = GlFramebuffer(fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (sampled) {
        t.colourTexture_ = MakeGlTexture();
        glBindTexture(GL_TEXTURE_2D, t.colourTexture_.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colourTexture_.get(),
                               0);
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names[0]);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, names[1]);
    const GLenum complete = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (complete != GL_FRAMEBUFFER_COMPLETE)
        return Result<RenderTarget>::Error("render target: the frame of " + size + " pixels is incomplete");
    if (Status s = CheckGl("render target of " + size + " pixels"); !s) return s;
    return t;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    glViewport(0, 0, width_, height_);
}

}  // namespace kivo
