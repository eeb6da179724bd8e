// Widget size changes and what follows them; the anchored position.
#include "host/ui/rect_transform.h"

#include "host/collider.h"
#include "host/node.h"
#include "host/ui/aspect_ratio_fitter.h"

namespace kivo {

void RectTransform::SetSize(Vec2 size) {
    // Stored first because Fit reads the new size back through size().
    size_ = size;
    if (auto* fitter = node().GetComponent<AspectRatioFitter>(); fitter && fitter->enabled())
        fitter->Fit(*this);
    // Runs after Fit and reads size_, not the argument, so boxes get the height the lock may have
    // changed; their depth stays.
    for (BoxCollider* box : node().GetComponents<BoxCollider>())
        if (box->followWidgetSize) box->size = {size_.x, size_.y, box->size.z};
}

Vec2 RectTransform::anchoredPosition() const {
    return {node().localPosition.x, node().localPosition.y};
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    // Only x and y are written, so the node keeps its depth.
    node().localPosition.x = position.x;
    node().localPosition.y = position.y;
}

}  // namespace kivo
