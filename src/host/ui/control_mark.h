// A plain rectangle a control draws over its own picture: a toggle's check, a slider's fill and handle.
#pragma once

#include "host/math.h"

namespace kivo {

struct ControlMark {
    Rect rect;  // window pixels
    Color color;
};

}  // namespace kivo
