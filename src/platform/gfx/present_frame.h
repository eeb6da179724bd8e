// Showing a finished frame on a window's own framebuffer, letterboxed: shared by every windowed surface.
#pragma once

#include "platform/gfx/render_target.h"

namespace kivo {

// Clears the window's framebuffer (`window`, 0 for the one on the screen; windowWidth x windowHeight
// pixels) to black and copies the frame into the largest centred rectangle of its shape. The window's
// framebuffer is left bound for drawing: the caller shows it, then binds the frame's again for the next
// frame's drawing.
void PresentLetterboxed(const RenderTarget& frame, GLuint window, int windowWidth, int windowHeight);

}  // namespace kivo
