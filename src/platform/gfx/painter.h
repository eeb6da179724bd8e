// The renderer's drawing primitives on GL ES 3: viewports, batches of textured and tinted quads (sprites,
// pictures, glyphs), lit or unlit meshes, with their shader programs and the textures they show.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "host/assets.h"
#include "host/math.h"
#include "platform/gfx/gl_objects.h"
#include "platform/gfx/text_layout.h"
#include "platform/gfx/texture_cache.h"

namespace kivo {

// A quad corner: position in the space the draw call's transform takes in, texture coordinates (v = 0 is
// the picture's top row) and a colour multiplying the texture.
struct QuadVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

// Four corners of a quad, counter-clockwise from the lower left.
using Quad = std::array<QuadVertex, 4>;

// The texture coordinates of a sub-rectangle of a picture of `width` x `height` pixels, the rectangle given
// with its lower-left corner in picture pixels counted from the picture's lower-left corner.
Rect PictureUv(Rect pixels, int width, int height);

// A quad of `size` whose `pivot` (fractions of the size, from its lower-left corner) sits at the origin,
// showing `uv` (from PictureUv) in `tint`.
Quad PivotQuad(Vec2 size, Vec2 pivot, Rect uv, Color tint, float z = 0);

// The corners of a quad filling the rectangle, lower-left corner and size.
Quad RectQuad(Rect rect, Rect uv, Color tint, float z = 0);

// Turns a quad's picture by a multiple of 90 degrees (counter-clockwise as seen) and mirrors it left to
// right, as a camera delivers pictures turned against the screen.
void TurnPicture(Quad& quad, int degrees, bool mirrored);

// The quads of laid-out glyphs, in the rectangle's space moved by `origin`, showing the atlas in `tint`.
std::vector<Quad> GlyphQuads(std::span<const PlacedGlyph> glyphs, const GlyphAtlas& atlas, Color tint,
                             Vec2 origin = {}, float z = 0);

// A mesh as the GPU draws it: positions, and optionally normals, texture coordinates and vertex colours
// (each empty or one per position), three indices per triangle.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
};

// What a mesh is drawn with.
struct MeshLook {
    GLuint texture = 0;  // 0 draws without a picture
    Color tint;
    bool lit = false;          // a light from the upper front, for 3D models
    bool transparent = false;  // blended over what is behind it, without writing depth
};

class Painter {
  public:
    // Builds the shader programs; needs a current GL ES 3 context.
    static Result<std::unique_ptr<Painter>> Create();

    // Drawing goes into this rectangle of the frame (pixels, lower-left origin) from now on.
    void SetViewport(Rect pixels);
    // Drawing is cut to this rectangle of the frame from now on, until the next SetViewport or SetScissor.
    void SetScissor(Rect pixels);
    // Fills the viewport (within the scissor) with a colour and clears its depth; or either alone. A clear
    // of the whole frame costs little on a software rasteriser, one of a part of it as much as drawing it.
    void Clear(Color color);
    void ClearColor(Color color);
    void ClearDepth();

    // Draws quads in order with one transform, blended over what is there, without depth. `coverage`
    // textures (glyph atlases) hold coverage in their one channel; others are colour with alpha. A texture
    // of 0 draws the vertex colours alone.
    void DrawQuads(const Mat4& transform, std::span<const Quad> quads, GLuint texture, bool coverage = false);
    // Draws quads of a picture whose colours are premultiplied by their alpha (what drawing into a
    // transparent frame leaves) over what is there; `overBlack`: what is there is opaque black, so the
    // colours are written as they are (at less cost) and the frame's alpha is kept.
    void DrawPremultipliedQuads(const Mat4& transform, std::span<const Quad> quads, GLuint texture,
                                bool overBlack = false);
    // Draws quads of an opaque picture with opaque colours, without blending: on a software rasteriser a
    // blended picture filling the frame costs a read of every pixel under it as well.
    void DrawOpaqueQuads(const Mat4& transform, std::span<const Quad> quads, GLuint texture);

    // Draws a mesh with depth: `viewProjection` * `model` takes its positions to the viewport. The mesh's
    // buffers are made by `build` and uploaded when `identity` is new or `revision` changes.
    void DrawMesh(const Mat4& viewProjection, const Mat4& model, const void* identity, std::uint64_t revision,
                  const std::function<MeshData()>& build, const MeshLook& look);

    TextureCache& textures() { return textures_; }
    // Ends a frame: drops the textures and meshes not drawn for a while.
    void EndFrame();
    std::uint64_t meshUploads() const { return meshUploads_; }

  private:
    struct GpuMesh {
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
        GlVertexArray vertexArray;
        GlBuffer vertices, indices;
        GLsizei indexCount = 0;
    };

    Painter() = default;
    GpuMesh& Upload(const void* identity, std::uint64_t revision, const std::function<MeshData()>& build);

    struct QuadProgram {
        GlProgram program;
        GLint transform = -1, picture = -1;
    };
    // Pictures, and glyph atlases' coverage.
    QuadProgram quadPrograms_[2];
    struct MeshProgram {
        GlProgram program;
        GLint viewProjection = -1, model = -1, normal = -1, picture = -1, tint = -1, lit = -1;
    };
    // Unlit and lit meshes.
    MeshProgram meshPrograms_[2];
    GlVertexArray quadVertexArray_;
    GlBuffer quadVertices_, quadIndices_;
    std::size_t quadIndexCapacity_ = 0;
    GlTexture white_;
    TextureCache textures_;
    std::map<const void*, GpuMesh> meshes_;
    std::uint64_t meshUploads_ = 0;
    std::uint64_t frame_ = 0;
    std::vector<float> staging_;
};

}  // namespace kivo
