// What one frame draws, in the order it is drawn, as plain data for a platform renderer: the cameras by
// depth, each with the meshes of the layers it draws and the interfaces it carries, then the interfaces
// drawn over everything. The renderer needs nothing else of the scene.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "host/assets.h"
#include "host/math.h"

namespace kivo {

class Scene;
class Node;
class Camera;
class Canvas;
class Mesh;
class Label;
class Texture;
struct WidgetFrame;

struct MeshDraw {
    const Node* node = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  // none: plain white
    Mat4 localToWorld;
};

enum class WidgetKind {
    Sprite,   // a SpriteImage: a sprite of a sheet, a displayable, or a plain rectangle
    Picture,  // a RawImage: a whole picture stretched over the rectangle
    Text,     // a Label
};

// One widget, in window pixels (origin at the lower-left corner, y up).
struct WidgetDraw {
    WidgetKind kind = WidgetKind::Sprite;
    const Node* node = nullptr;
    Rect rect;
    // The window rectangle the widget is cut to (the RectMasks above it); none: not cut. A widget cut away
    // entirely is left out of the list.
    std::optional<Rect> clip;
    // Window pixels per canvas unit: label sizes are in canvas units.
    float canvasScale = 1;
    // Sprite and Picture: the picture (none for a plain rectangle) and the part of it shown, in its pixels
    // from its top-left corner.
    const Texture* picture = nullptr;
    Rect source;
    // Sprite: the widget's colour times its material's colour; the material (none: plain).
    Color color;
    const Material* material = nullptr;
    // Text: the label with its text and style.
    const Label* label = nullptr;
};

struct CameraPass {
    const Camera* camera = nullptr;
    Rect viewport;  // window pixels
    std::vector<MeshDraw> meshes;
    // The interfaces whose canvas names this camera, their widgets on layers the camera draws, drawn after
    // the meshes.
    std::vector<WidgetDraw> interface;
};

struct DrawList {
    int width = 0;
    int height = 0;
    std::vector<CameraPass> cameras;  // lowest depth first; cameras of equal depth in creation order
    // Interfaces drawn over everything, in the order of their canvases.
    std::vector<WidgetDraw> overlay;
};

// The frame as it is now, for a window of that size.
DrawList BuildDrawList(const Scene& scene, int screenWidth, int screenHeight);

// Calls `visit` for every shown node of every interface, in drawing order: the canvases of the cameras in
// camera order, then the canvases drawn over everything; inside a canvas, parents before children and
// children in order. `camera` is the camera that draws the canvas (none over everything). Nodes on a layer
// their canvas's camera does not draw are skipped, with their children still visited.
using InterfaceVisitor = std::function<void(const Node& node, const WidgetFrame& frame, const Canvas& canvas,
                                            const Camera* camera)>;
void ForEachInterfaceNode(const Scene& scene, int screenWidth, int screenHeight,
                          const InterfaceVisitor& visit);

}  // namespace kivo
