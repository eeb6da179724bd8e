// Where a figure's parts go for its body kind, in the drawing box from (-1, -1) to (1, 1) with y down:
// shared by the 2D pictures and the 3D models, so both show the same proportions.
#pragma once

#include "cast.h"

namespace kivo::content {

// Where the parts go for one body kind.
struct Anatomy {
    double headX = 0, headY = 0, headR = 0.4;  // head circle (the upper body for merged heads)
    double faceX = 0, faceY = 0, faceScale = 1;
    bool separateHead = true;
    bool feet = true;
    bool arms = true;
    double armY = 0.45, armX = 0.42;
};

Anatomy AnatomyOf(const Shape& s);

}  // namespace kivo::content
