// What one frame draws, in the order it is drawn, as plain data for a platform renderer: the cameras by
// depth, each with its lens, the camera picture behind it, the meshes of the layers it draws and the
// interfaces it carries, then the interfaces drawn over everything. Widgets describe their look into it
// (a toggle its check, a slider its fill); the renderer reads nothing else and knows no node or component.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/assets.h"
#include "host/math.h"
#include "host/picture_lens.h"

namespace kivo {

class Scene;
class Node;
class Camera;
class Canvas;
class Mesh;
class Texture;
struct WidgetFrame;

struct MeshDraw {
    const Node* node = nullptr;          // who drew it, for tests and tools; the renderer does not read it
    const Mesh* mesh = nullptr;          // its arrays and their revision
    const Material* material = nullptr;  // none: plain white
    Mat4 localToWorld;
};

enum class WidgetKind {
    Sprite,   // a SpriteImage: a sprite of a sheet, a displayable, or a plain rectangle
    Picture,  // a RawImage: a whole picture stretched over the rectangle
    Text,     // a Label
    Mark,     // a plain rectangle a control draws over its picture: a toggle's check, a slider's fill
};

// A label's text and style: sizes in canvas units, placed by column (0 left, 1 centre, 2 right) and row
// (0 top, 1 middle, 2 bottom).
struct TextLook {
    std::string text;
    std::string font;  // the family name the platform looks up
    float fontSize = 0;
    float minFontSize = 0;
    int column = 1, row = 1;
    bool wrap = true;
    bool truncate = true;  // lines beyond the rectangle are left out
    bool shrink = false;   // drawn smaller, down to minFontSize, until it fits
};

// One widget, in window pixels (origin at the lower-left corner, y up).
struct WidgetDraw {
    WidgetKind kind = WidgetKind::Sprite;
    const Node* node = nullptr;  // who drew it, for tests and tools; the renderer does not read it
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
    // Sprite and Picture: the node's turn about z (degrees, counter-clockwise, about the rectangle's
    // centre) and whether its parents' negative scales mirror it; rectangles themselves stay upright.
    float turn = 0;
    bool mirrorX = false, mirrorY = false;
    // Sprite and Mark: the colour (a sprite's times its material's); the material (none: plain). Text: the
    // label's colour.
    Color color;
    const Material* material = nullptr;
    TextLook text;
};

// The real camera's picture a camera pass shows behind everything, turned and mirrored as it is shown.
struct BackgroundPicture {
    const Texture* picture = nullptr;
    int rotation = 0;  // clockwise degrees, a quarter turn's multiple
    bool mirrored = false;
};

// How a camera pass projects: where the camera stands and its lens.
struct CameraLook {
    Mat4 cameraToWorld;
    bool orthographic = false;
    float orthographicSize = 5;  // half the height seen
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f, farClipPlane = 1000;
    // Set while the camera sees through a real camera: it projects through that lens.
    std::optional<PictureLens> lens;
};

enum class PassClear { Color, Depth, Nothing };

struct CameraPass {
    const Camera* camera = nullptr;  // who drew it, for tests and tools; the renderer does not read it
    Rect viewport;                   // window pixels
    PassClear clear = PassClear::Color;
    Color background{0, 0, 0, 1};
    CameraLook look;
    std::optional<BackgroundPicture> picture;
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
