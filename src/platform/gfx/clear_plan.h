// Which of a frame's clears change what it shows. On a software rasteriser a clear of the whole frame costs
// about a third of drawing a picture over it, and one of a part of it as much as drawing that part, so the
// renderer leaves out a clear of colours that the first thing drawn over them covers (the camera picture
// filling its viewport, a full-screen photo), and a clear of depth that no mesh reads.
#pragma once

#include <vector>

#include "host/draw_list.h"
#include "host/texture.h"

namespace kivo {

// Whether a picture has no transparent pixel: its pixels are in memory without alpha.
bool OpaquePicture(const Texture& picture);
// Whether drawing a widget without blending gives the same pixels: a picture (or plain rectangle) without
// transparency in its picture or its colour.
bool DrawsOpaque(const WidgetDraw& widget);
// Whether the first thing a pass draws is opaque and covers its whole viewport, so nothing drawn before it
// there shows: its camera picture, or for a pass without one and without meshes, its first widget that draws
// anything, when that is an upright opaque picture over the viewport.
bool CoversItsViewport(const CameraPass& pass);

struct Clears {
    bool color = false, depth = false;
};

struct ClearPlan {
    Clears frame;                // before the first pass, over the whole frame
    std::vector<Clears> passes;  // one for each camera pass, within its viewport
};

// The clears a frame of the window rectangle `whole` needs: the frame's colour unless the first pass drawn
// covers it, a pass's colour when it asks for one and does not cover its viewport, and depth (the frame's,
// or a pass's that asks for it) only when meshes are drawn with it later in the frame, before a clear of the
// depth of the whole frame. `scaledMeshes[i]`: pass i draws its meshes elsewhere (into the scaled frame), so
// they read none of the frame's depth; passes past its end draw theirs into the frame.
ClearPlan PlanClears(const DrawList& list, Rect whole, const std::vector<bool>& scaledMeshes = {});

}  // namespace kivo
