// Copying the finished frame onto a window's framebuffer.
#include "platform/gfx/present_frame.h"

#include "platform/gfx/letterbox.h"

namespace kivo {

void PresentLetterboxed(const RenderTarget& frame, GLuint window, int w, int h) {
    const Rect box = Letterbox(frame.width(), frame.height(), w, h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window);
    glViewport(0, 0, w, h);
    // The painter keeps the scissor on, cut to the frame's last viewport: a window larger than the frame
    // would be cleared and filled in that corner only.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer());
    glBlitFramebuffer(0, 0, frame.width(), frame.height(), GLint(box.x), GLint(box.y),
                      GLint(box.x + box.width), GLint(box.y + box.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glEnable(GL_SCISSOR_TEST);
}

}  // namespace kivo
