// Fitting the screen's frame into a window of another shape: the largest centred rectangle of the frame's
// shape, and window points mapped back to screen pixels.
#pragma once

#include "host/math.h"

namespace kivo {

// The part of a window (pixels, lower-left origin) that shows a frame of frameWidth x frameHeight, keeping
// its shape; bars fill the rest.
Rect Letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

// A window point (top-left origin, y down, as windowing systems report it) in the frame's pixels with
// their lower-left origin; points on the bars map outside the frame.
Vec2 WindowPointToScreen(Vec2 windowPoint, int frameWidth, int frameHeight, int windowWidth,
                         int windowHeight);

}  // namespace kivo
