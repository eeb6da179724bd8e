// Building the frame's draw list from the scene.
#include "host/draw_list.h"

#include <algorithm>

#include "host/camera.h"
#include "host/camera_background_behaviour.h"
#include "host/camera_view.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
#include "host/scene.h"
#include "host/ui/canvas.h"
#include "host/ui/label.h"
#include "host/ui/raw_image.h"
#include "host/ui/screen_space.h"
#include "host/ui/slider.h"
#include "host/ui/sprite_image.h"
#include "host/ui/toggle.h"

namespace kivo {

namespace {

// Active, enabled cameras, lowest depth first, ties in creation order.
std::vector<const Camera*> CamerasInOrder(const Scene& scene) {
    std::vector<const Camera*> out;
    for (const Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // A stable sort keeps cameras of equal depth in the order they were found, so which one draws
    // over the other does not change from frame to frame.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// Outermost enabled canvases drawn by `camera` (none: over everything), in creation order.
std::vector<const Canvas*> CanvasesOf(const Scene& scene, const Camera* camera) {
    std::vector<const Canvas*> out;
    // A nested canvas is left out here because the walk from its outermost canvas reaches its
    // nodes; listing it too would draw them twice. A canvas tied to a disabled camera matches
    // neither a camera's pass nor the overlay, so it is not drawn.
    for (const Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (c->enabled() && CanvasOf(c->node()) == c && c->camera.get() == camera) out.push_back(c);
    return out;
}

// Visits a node before its children and siblings in child order, so later nodes land over earlier
// ones in the list.
void VisitTree(const Node& node, const WidgetFrame& frame, const Canvas& canvas, const Camera* camera,
               const InterfaceVisitor& visit) {
    // The layer test skips only this node: its children are still visited and tested by their own
    // layers. Overlay canvases have no camera and so no layer test.
    if (!camera || camera->Draws(node.layer)) visit(node, frame, canvas, camera);
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const Node& child = *node.GetChild(i);
        // activeSelf is enough, since the walk starts at an active canvas and comes down only
        // through active nodes.
        if (child.activeSelf()) VisitTree(child, ChildFrame(frame, child), canvas, camera, visit);
    }
}

void VisitCanvases(const std::vector<const Canvas*>& canvases, const Camera* camera, int w, int h,
                   const InterfaceVisitor& visit) {
    for (const Canvas* canvas : canvases)
        VisitTree(canvas->node(), CanvasFrame(*canvas, w, h), *canvas, camera, visit);
}

// Multiplies channel by channel, alpha included: two halves give a quarter, and white leaves the
// other colour unchanged.
Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The node's turn about z, and its mirroring by negative scales along its parents: the interface's
// rectangles stay upright, so the picture in them turns and mirrors.
void TurnAndMirror(const Node& node, WidgetDraw& d) {
    // Each negative scale flips the mirroring again, so a node at -1 under a parent at -1 is shown
    // unmirrored.
    for (const Node* n = &node; n; n = n->parent()) {
        d.mirrorX ^= n->localScale.x < 0;
        d.mirrorY ^= n->localScale.y < 0;
    }
    d.turn = node.rotation().EulerAngles().z;
}

TextLook LookOf(const Label& label) {
    TextLook t;
    t.text = label.text;
    t.font = label.font;
    t.fontSize = label.fontSize;
    t.minFontSize = label.minFontSize;
    // Depends on the order of the alignment values: 5 gives column 2 and row 1, the right-hand
    // column of the middle row.
    const int a = int(label.alignment);  // upper-left to lower-right, row by row
    t.column = a % 3;
    t.row = a / 3;
    t.wrap = label.wrap;
    // Shrinking text is marked for cutting as well, since at minFontSize it may still be too long
    // for its rectangle.
    t.truncate = label.overflow != TextOverflow::Overflow;
    t.shrink = label.overflow == TextOverflow::Shrink;
    return t;
}

// The marks of the node's toggle and slider over its picture widget, when that picture shows at all.
void AddMarks(const Node& node, const WidgetDraw& picture, std::vector<WidgetDraw>& out) {
    if (!(picture.rect.width > 0 && picture.rect.height > 0) || picture.color.a <= 0) return;
    // A widget with no picture at all passes this test and keeps its marks; only a picture without
    // size drops them.
    if (picture.picture && (picture.picture->width() <= 0 || picture.picture->height() <= 0)) return;
    std::vector<ControlMark> marks;
    if (const auto* toggle = node.GetComponent<Toggle>(); toggle && toggle->enabled())
        marks = toggle->Marks(picture.rect, picture.color);
    if (const auto* slider = node.GetComponent<Slider>(); slider && slider->enabled())
        for (const ControlMark& m : slider->Marks(picture.rect, picture.color)) marks.push_back(m);
    // Marks take their rectangle and colour from the control but the clip and canvas scale from
    // the picture, so they are cut along with it. They go in after the picture and therefore draw
    // over it, the toggle's before the slider's.
    for (const ControlMark& m : marks) {
        WidgetDraw d;
        d.kind = WidgetKind::Mark;
        d.node = &node;
        d.rect = m.rect;
        d.clip = picture.clip;
        d.canvasScale = picture.canvasScale;
        d.color = m.color;
        out.push_back(d);
    }
}

// The fixed order of sprite, picture and text puts a label over an image on the same node.
void AddWidgets(const Node& node, const WidgetFrame& frame, std::vector<WidgetDraw>& out) {
    // A node wholly outside its clip adds nothing, but VisitTree still goes on to its children.
    // The negated test also drops a width that is not a number.
    if (frame.clip && !(Intersection(frame.WorldRect(), *frame.clip).width > 0)) return;
    auto widget = [&node, &frame](WidgetKind kind) {
        WidgetDraw d;
        d.kind = kind;
        d.node = &node;
        d.rect = frame.WorldRect();
        d.clip = frame.clip;
        d.canvasScale = frame.scale.y;
        // Text is not given the turn or the mirroring, so a negative scale does not reverse its
        // letters.
        if (kind != WidgetKind::Text) TurnAndMirror(node, d);
        return d;
    };
    if (const auto* image = node.GetComponent<SpriteImage>(); image && image->enabled()) {
        const SpriteImage::Shown shown = image->Resolve();
        WidgetDraw d = widget(WidgetKind::Sprite);
        d.picture = shown.picture;
        d.source = shown.rect;
        d.material = image->material.get();
        // The material's colour tints the image's own: 0.5 with 0.5 draws at 0.25. Without a
        // material the image's colour is used as it is.
        d.color = d.material ? Times(image->color, d.material->color) : image->color;
        out.push_back(d);
        AddMarks(node, d, out);
    }
    if (const auto* raw = node.GetComponent<RawImage>(); raw && raw->enabled() && raw->texture) {
        WidgetDraw d = widget(WidgetKind::Picture);
        d.picture = raw->texture.get();
        // The source covers the whole texture in pixels, unlike a sprite, which takes the part
        // that Resolve names.
        d.source = {0, 0, float(raw->texture->width()), float(raw->texture->height())};
        out.push_back(d);
        AddMarks(node, d, out);
    }
    if (const auto* label = node.GetComponent<Label>(); label && label->enabled() && !label->text.empty()) {
        WidgetDraw d = widget(WidgetKind::Text);
        d.color = label->color;
        d.text = LookOf(*label);
        out.push_back(d);
    }
}

PassClear ClearOf(CameraClear flags) {
    switch (flags) {
        case CameraClear::SolidColor:
            return PassClear::Color;
        case CameraClear::Depth:
            return PassClear::Depth;
        case CameraClear::Nothing:
            // Leaves the switch for the return below, which also answers for a value outside the
            // three names.
            break;
    }
    return PassClear::Nothing;
}

// The camera's part of its pass: how it clears and projects, and the real camera's picture behind it.
void DescribeCamera(const Camera& camera, CameraPass& pass) {
    pass.camera = &camera;
    pass.clear = ClearOf(camera.clearFlags);
    pass.background = camera.backgroundColor;
    // The values for both projections are passed on together; the orthographic flag tells which
    // apply. They are filled by position, so their order must match that of the fields in look.
    pass.look = {camera.node().localToWorldMatrix(),
                 camera.orthographic,
                 camera.orthographicSize,
                 camera.fieldOfView,
                 camera.nearClipPlane,
                 camera.farClipPlane,
                 camera.pictureLens};
    // A background whose picture is absent or still has no size leaves pass.picture unset.
    if (const auto* background = camera.node().GetComponent<CameraBackgroundBehaviour>();
        background && background->picture() && background->picture()->width() > 0 &&
        background->picture()->height() > 0)
        pass.picture = BackgroundPicture{background->picture().get(), background->pictureRotation(),
                                         background->pictureMirrored()};
}

}  // namespace

// Follows the same order as BuildDrawList, so the visitor meets nodes from back to front: cameras
// by depth, then the canvases without a camera. A caller looking for the topmost node wants the
// last match.
void ForEachInterfaceNode(const Scene& scene, int w, int h, const InterfaceVisitor& visit) {
    for (const Camera* camera : CamerasInOrder(scene))
        VisitCanvases(CanvasesOf(scene, camera), camera, w, h, visit);
    VisitCanvases(CanvasesOf(scene, nullptr), nullptr, w, h, visit);
}

// The list borrows nodes, textures and materials by plain pointer, so it must be used up before
// the scene changes or destroys them.
DrawList BuildDrawList(const Scene& scene, int w, int h) {
    DrawList list;
    list.width = w;
    list.height = h;
    // Collected once, because the set of renderers is the same for each camera; only the layer
    // test differs.
    const auto renderers = scene.FindObjectsOfType<MeshRenderer>();
    for (const Camera* camera : CamerasInOrder(scene)) {
        CameraPass pass;
        DescribeCamera(*camera, pass);
        pass.viewport = PixelRect(*camera, w, h);
        for (const MeshRenderer* r : renderers) {
            const Node& n = r->node();
            const auto* holder = n.GetComponent<MeshHolder>();
            // A mesh goes into the pass of each camera that draws its layer, so with two such
            // cameras it is listed twice.
            if (!r->enabled() || !holder || !holder->currentMesh() || !camera->Draws(n.layer)) continue;
            pass.meshes.push_back({&n, holder->currentMesh(), r->currentMaterial(), n.localToWorldMatrix()});
        }
        // Kept apart from the meshes in the pass, so this camera's interface is not mixed with its
        // 3D content.
        VisitCanvases(CanvasesOf(scene, camera), camera, w, h,
                      [&pass](const Node& n, const WidgetFrame& f, const Canvas&, const Camera*) {
                          AddWidgets(n, f, pass.interface);
                      });
        list.cameras.push_back(std::move(pass));
    }
    // Canvases without a camera go into the list's own overlay, outside the passes, to be drawn
    // over all the cameras.
    VisitCanvases(CanvasesOf(scene, nullptr), nullptr, w, h,
                  [&list](const Node& n, const WidgetFrame& f, const Canvas&, const Camera*) {
                      AddWidgets(n, f, list.overlay);
                  });
    return list;
}

}  // namespace kivo
