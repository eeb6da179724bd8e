// Figure proportions per body kind.
#include "anatomy.h"

namespace kivo::content {

// Picks fixed proportions by body kind, with a second set for pear when the head is merged; an
// unlisted body keeps the defaults in Anatomy.
Anatomy AnatomyOf(const Shape& s) {
    Anatomy a;
    const std::string& b = s.body;
    bool merged = s.head == "merged";
    if (b == "round") {
        a = {0, 0.28, 0.66, 0, 0.1, 1.2, false, true, true, 0.42, 0.62};
    } else if (b == "tall") {
        a = {0, -0.24, 0.42, 0, -0.22, 1.0, true, true, true, 0.45, 0.38};
    } else if (b == "pear") {
        a = merged ? Anatomy{0, 0.16, 0.6, 0, -0.1, 1.3, false, true, true, 0.38, 0.56}
                   : Anatomy{0, -0.3, 0.4, 0, -0.28, 1.0, true, true, true, 0.42, 0.5};
    } else if (b == "blocky") {
        a = {0, -0.32, 0.42, 0, -0.3, 1.0, true, true, true, 0.42, 0.44};
    } else if (b == "flame") {
        a = {0, 0.3, 0.75, 0, 0.4, 1.15, false, false, false, 0.5, 0.5};
    } else if (b == "gown") {
        a = {0, -0.4, 0.36, 0, -0.38, 0.9, true, false, true, 0.12, 0.22};
    }
    // Applies to every body kind, so tall with a merged head keeps headY -0.24 and headR 0.42 but
    // has no separate head.
    if (merged) a.separateHead = false;
    return a;
}

}  // namespace kivo::content
