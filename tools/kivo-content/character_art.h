// The characters drawn with cairo from their colours and body-shape parameters.
#pragma once

#include <cairo.h>

#include <string>

#include "cast.h"

namespace kivo::content {

struct Pose {
    double tilt = 0;      // radians, about the figure's middle
    bool mirror = false;  // faces the other way
    // Seed of the fur marks laid over body and head; empty draws clean flat colours (stickers, sprites).
    std::string textureSeed;
    double wave = 0;  // -1..1: one arm raised (prints and stickers vary it)
};

// Draws the character into the box from (-1, -1) to (1, 1) of the current user space, feet at the bottom,
// ears near the top.
void DrawCharacter(cairo_t* cr, const Character& c, const Pose& pose = {});

// Where a figure's face sits in that box, for pictures that frame the head.
struct FaceFrame {
    double x, y, radius;
};
FaceFrame HeadOf(const Character& c);

// The outline of a tattoo's emblem (emblems.h) as the current path, centred on (cx, cy) with radius r.
void EmblemPath(cairo_t* cr, int tattooNumber, double cx, double cy, double r);

}  // namespace kivo::content
