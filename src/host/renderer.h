// The base of everything drawn in the 3D view. Whoever shows and hides content switches renderers on and
// off without knowing their kind; drawing them is the renderer's job.
#pragma once

#include "host/component.h"

namespace kivo {

class Renderer : public Component {};

}  // namespace kivo
