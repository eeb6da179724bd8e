// The drawing primitives: shaders, quad batches and mesh buffers.
#include "platform/gfx/painter.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// Turns quads and meshes into draw calls on the current GL ES 3 context. Free functions work out
// corners and texture coordinates on the CPU; the painter flattens them into a shared float
// buffer, uploads it and draws with a program picked by a bool. Quad vertices are uploaded anew
// for a draw, while a mesh stays on the GPU under its identity until its revision changes or it
// goes undrawn too long. Blending stays on between calls, so a method that alters it restores it;
// depth state is not restored, so code that depends on it sets it first.
const char* kQuadVertex = R"(#version 300 es
uniform mat4 u_transform;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// Pictures and glyphs have programs of their own: a software rasteriser pays for every instruction of
// every pixel, and the pictures fill most of the frame.
const char* kQuadFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_picture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color * texture(u_picture, v_uv);
}
)";

// The atlas has one channel, so red is read as coverage and scales only the alpha: a tint alpha of
// 0.8 at coverage 0.5 gives 0.4, and the colour stays whole for straight-alpha blending.
const char* kCoverageFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_picture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color * vec4(1.0, 1.0, 1.0, texture(u_picture, v_uv).r);
}
)";

// Shared by the lit and unlit programs. The four attribute locations must match the order in which
// Upload sets up and interleaves its vertices. The normal may leave here with any length, because
// the lit fragment shader normalises it at each pixel.
const char* kMeshVertex = R"(#version 300 es
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
)";

// One white light from above, in front and to the left, plus ambient light, so a model's shape reads.
const char* kMeshFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_picture;
uniform vec4 u_tint;
uniform float u_lit;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    vec4 base = texture(u_picture, v_uv) * v_color * u_tint;
    vec3 toLight = normalize(vec3(-0.4, 0.7, -0.6));
    // Both sides take the light alike: models come wound either way.
    float diffuse = abs(dot(normalize(v_normal), toLight));
    float light = mix(1.0, 0.45 + 0.65 * diffuse, u_lit);
    o_color = vec4(base.rgb * light, base.a);
}
)";

// Meshes without the light (the face mask, the face screen's picture) skip its arithmetic, which a
// software rasteriser pays at every pixel; their colours are those the lit program gives with u_lit at 0.
const char* kUnlitMeshFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_picture;
uniform vec4 u_tint;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = texture(u_picture, v_uv) * v_color * u_tint;
}
)";

// Floats per quad vertex: position 3, texture coordinates 2, colour 4, so 36 bytes. The attribute
// offsets in Create and the order in DrawQuads must change along with it.
constexpr int kQuadFloats = 9;
// Floats per mesh vertex: position 3, normal 3, texture coordinates 2, colour 4, so 48 bytes.
constexpr int kMeshFloats = 12;

// Colours blended by their alpha; the alpha kept as coverage, so that a frame cleared to transparent ends
// with its colours premultiplied.
void UseStraightAlpha() {
    // Alpha has a source factor of its own, GL_ONE. Red 1 at alpha 0.5 over transparent black
    // leaves red 0.5 and alpha 0.5, a premultiplied pair; GL_SRC_ALPHA there would leave alpha
    // 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The inverse transpose of the model's upper 3 x 3, which keeps normals at right angles to their surface
// under any scale; the identity for a matrix without an inverse.
std::array<float, 9> NormalMatrix(const Mat4& m) {
    const float a = m(0, 0), b = m(0, 1), c = m(0, 2), d = m(1, 0), e = m(1, 1), f = m(1, 2), g = m(2, 0),
                h = m(2, 1), i = m(2, 2);
    // Capital letters are the cofactors of the elements with the same small letters. This first
    // row also gives the determinant, so the other two rows wait until the matrix is known to be
    // invertible.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // The determinant grows with the cube of a uniform scale, so a scale below about 0.0001 also
    // counts as having no inverse. For a scale of (2, 1, 1) the determinant is 2 and the result is
    // the diagonal 0.5, 1, 1.
    if (std::fabs(det) < 1e-12f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    // The inverse is the adjugate over det, so its transpose is the cofactor matrix over det; stored
    // column by column.
    return {A / det, D / det, G / det, B / det, E / det, H / det, C / det, F / det, I / det};
}

// Gives each vertex the normalised sum of the normals of the triangles that index it. Vertices are
// joined by index and not by position, so an edge whose vertices are duplicated stays hard.
std::vector<Vec3> SmoothNormals(const MeshData& mesh) {
    std::vector<Vec3> normals(mesh.positions.size());
    // Stops before an incomplete last triangle: seven indices give two triangles.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        if (std::max({i0, i1, i2}) >= mesh.positions.size()) continue;
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large triangles weigh more in the sum. Reversed winding flips its sign, which the lit
        // shader's abs() makes harmless as long as the mesh is wound one way throughout.
        const Vec3 n =
            Vec3::Cross(mesh.positions[i1] - mesh.positions[i0], mesh.positions[i2] - mesh.positions[i0]);
        for (std::uint32_t i : {i0, i1, i2}) normals[i] = normals[i] + n;
    }
    for (Vec3& n : normals) n = n.Normalized();
    return normals;
}

}  // namespace

// The result starts at the rectangle's lower edge and has a negative height, which RectQuad adds
// to reach the upper edge. In a 200 x 100 picture, the rectangle at (50, 20) of 100 x 40 gives u
// 0.25, v 0.8, width 0.5 and height -0.4, so its top lies at v 0.4.
Rect PictureUv(Rect pixels, int width, int height) {
    if (width <= 0 || height <= 0) return {0, 0, 1, 1};
    // Textures hold the picture's top row first, so v counts down from the top.
    const float u0 = pixels.x / float(width), u1 = (pixels.x + pixels.width) / float(width);
    const float vTop = 1 - (pixels.y + pixels.height) / float(height), vBottom = 1 - pixels.y / float(height);
    return {u0, vBottom, u1 - u0, vTop - vBottom};
}

Quad RectQuad(Rect rect, Rect uv, Color tint, float z) {
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    auto corner = [&](float x, float y, float u, float v) {
        return QuadVertex{x, y, z, u, v, tint.r, tint.g, tint.b, tint.a};
    };
    // This order is relied on elsewhere: DrawQuads splits the quad along the diagonal from corner
    // 0 to corner 2, and TurnPicture steps around the corners by index.
    return {corner(x0, y0, u0, v0), corner(x1, y0, u1, v0), corner(x1, y1, u1, v1), corner(x0, y1, u0, v1)};
}

Quad PivotQuad(Vec2 size, Vec2 pivot, Rect uv, Color tint, float z) {
    // A size of 10 x 20 with the pivot (0.5, 0) gives a rectangle from (-5, 0) to (5, 20), so the
    // origin is the middle of the bottom edge.
    return RectQuad({-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, uv, tint, z);
}

std::vector<Quad> GlyphQuads(std::span<const PlacedGlyph> glyphs, const GlyphAtlas& atlas, Color tint,
                             Vec2 origin, float z) {
    std::vector<Quad> quads;
    quads.reserve(glyphs.size());
    // An atlas without a size counts as 1 x 1, which keeps the divisions below finite.
    const float w = float(std::max(1, atlas.width)), h = float(std::max(1, atlas.height));
    for (const PlacedGlyph& g : glyphs) {
        // The atlas is stored top row first, as textures are: its pixel rows count down like v.
        const Rect uv{float(g.atlasX) / w, float(g.atlasY + g.atlasHeight) / h, float(g.atlasWidth) / w,
                      -float(g.atlasHeight) / h};
        quads.push_back(
            RectQuad({g.rect.x + origin.x, g.rect.y + origin.y, g.rect.width, g.rect.height}, uv, tint, z));
    }
    return quads;
}

// Only the texture coordinates move between corners; the positions and colours stay. Mirroring
// comes first and the turn second, and the order matters: for a quarter turn, swapping them would
// give a picture turned the other way.
void TurnPicture(Quad& quad, int degrees, bool mirrored) {
    std::array<std::pair<float, float>, 4> uv;
    // A copy is needed because the loop below overwrites corners whose old coordinates it has yet
    // to hand on.
    for (int i = 0; i < 4; ++i) uv[i] = {quad[i].u, quad[i].v};
    if (mirrored) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    // Seen on screen, turning the picture counter-clockwise moves each corner's picture to the next corner
    // counter-clockwise.
    const int steps = ((degrees / 90) % 4 + 4) % 4;
    for (int i = 0; i < 4; ++i) {
        quad[(i + steps) % 4].u = uv[i].first;
        quad[(i + steps) % 4].v = uv[i].second;
    }
}

Result<std::unique_ptr<Painter>> Painter::Create() {
    std::unique_ptr<Painter> p(new Painter);
    for (bool coverage : {false, true}) {
        auto quad = BuildProgram(coverage ? "glyph quads" : "quads", kQuadVertex,
                                 coverage ? kCoverageFragment : kQuadFragment);
        if (!quad) return quad.status();
        // The bool is the array index, here and when drawing: 0 for colour pictures, 1 for
        // coverage.
        QuadProgram& q = p->quadPrograms_[coverage];
        q.program = std::move(*quad);
        q.transform = glGetUniformLocation(q.program.get(), "u_transform");
        q.picture = glGetUniformLocation(q.program.get(), "u_picture");
    }
    for (bool lit : {false, true}) {
        auto mesh = BuildProgram(lit ? "lit meshes" : "meshes", kMeshVertex,
                                 lit ? kMeshFragment : kUnlitMeshFragment);
        if (!mesh) return mesh.status();
        MeshProgram& m = p->meshPrograms_[lit];
        m.program = std::move(*mesh);
        const GLuint mp = m.program.get();
        m.viewProjection = glGetUniformLocation(mp, "u_viewProjection");
        m.model = glGetUniformLocation(mp, "u_model");
        m.normal = glGetUniformLocation(mp, "u_normalMatrix");
        m.picture = glGetUniformLocation(mp, "u_picture");
        m.tint = glGetUniformLocation(mp, "u_tint");
        // The unlit program has no u_lit, so its location is -1; DrawMesh sets the light's
        // uniforms only for the lit program.
        m.lit = glGetUniformLocation(mp, "u_lit");
    }

    p->quadVertexArray_ = MakeGlVertexArray();
    p->quadVertices_ = MakeGlBuffer();
    p->quadIndices_ = MakeGlBuffer();
    // The vertex array records the attribute layout and the index buffer binding, so both are set
    // while it is bound. DrawQuads then needs only to bind it to reach the same index buffer.
    glBindVertexArray(p->quadVertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, p->quadVertices_.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p->quadIndices_.get());
    const GLsizei stride = kQuadFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    // One white pixel stands in when a draw has no texture: multiplying by it leaves the vertex
    // colour or tint as it is, so no separate untextured program is needed.
    p->white_ = MakeGlTexture();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    UploadTexture(p->white_.get(), 1, 1, PixelLayout::Rgba8, white, false);

    glEnable(GL_BLEND);
    UseStraightAlpha();
    glEnable(GL_SCISSOR_TEST);
    if (Status s = CheckGl("setting up the painter"); !s) return s;
    return p;
}

void Painter::SetViewport(Rect pixels) {
    const GLint x = GLint(std::lround(pixels.x)), y = GLint(std::lround(pixels.y));
    const GLsizei w = GLsizei(std::lround(pixels.width)), h = GLsizei(std::lround(pixels.height));
    glViewport(x, y, w, h);
    // glClear ignores the viewport and obeys the scissor, so the scissor has to follow for a clear
    // to stay inside the rectangle.
    glScissor(x, y, w, h);
}

void Painter::SetScissor(Rect pixels) {
    const GLint x = GLint(std::lround(pixels.x)), y = GLint(std::lround(pixels.y));
    // The edges are rounded, not the size, so rectangles that share an edge meet without a gap or
    // overlap: x 10.4 with width 5.4 covers pixels 10 up to 16. A negative size becomes 0, since
    // glScissor rejects it.
    glScissor(x, y, GLsizei(std::max(0L, std::lround(pixels.x + pixels.width) - x)),
              GLsizei(std::max(0L, std::lround(pixels.y + pixels.height) - y)));
}

void Painter::Clear(Color color) {
    glClearColor(color.r, color.g, color.b, color.a);
    // glClear leaves depth alone while the depth mask is off, as quads and transparent meshes
    // leave it.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Painter::ClearColor(Color color) {
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Painter::ClearDepth() {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void Painter::DrawQuads(const Mat4& transform, std::span<const Quad> quads, GLuint texture, bool coverage) {
    if (quads.empty()) return;
    staging_.clear();
    staging_.reserve(quads.size() * 4 * kQuadFloats);
    for (const Quad& q : quads)
        for (const QuadVertex& v : q)
            staging_.insert(staging_.end(), {v.x, v.y, v.z, v.u, v.v, v.r, v.g, v.b, v.a});

    glBindVertexArray(quadVertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, quadVertices_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size() * sizeof(float)), staging_.data(),
                 GL_STREAM_DRAW);
    // The index pattern is the same for any quads, so the buffer is refilled only when it is too
    // short, and at least doubles: after 10 quads, a batch of 12 makes room for 20. Quad 1 uses 4,
    // 5, 6 and 4, 6, 7.
    if (quads.size() > quadIndexCapacity_) {
        quadIndexCapacity_ = std::max(quads.size(), 2 * quadIndexCapacity_);
        std::vector<std::uint32_t> indices;
        indices.reserve(quadIndexCapacity_ * 6);
        for (std::uint32_t q = 0; q < quadIndexCapacity_; ++q)
            indices.insert(indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    const QuadProgram& program = quadPrograms_[coverage];
    glUseProgram(program.program.get());
    glUniformMatrix4fv(program.transform, 1, GL_FALSE, transform.m.data());
    glUniform1i(program.picture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_.get());
    // Quads cover each other in the order given, whatever their z. Culling is off so that a
    // transform that mirrors them does not hide them.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, GLsizei(quads.size() * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void Painter::DrawPremultipliedQuads(const Mat4& transform, std::span<const Quad> quads, GLuint texture,
                                     bool overBlack) {
    if (overBlack) {
        glDisable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    } else {
        // The colours already contain their alpha, so they are added whole: red 0.3 at alpha 0.5
        // over red 0.4 gives 0.3 + 0.2 = 0.5. To fade such a picture, the vertex colour must scale
        // all four channels, not alpha alone.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    DrawQuads(transform, quads, texture);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    UseStraightAlpha();
}

void Painter::DrawOpaqueQuads(const Mat4& transform, std::span<const Quad> quads, GLuint texture) {
    glDisable(GL_BLEND);
    DrawQuads(transform, quads, texture);
    glEnable(GL_BLEND);
}

Painter::GpuMesh& Painter::Upload(const void* identity, std::uint64_t revision,
                                  const std::function<MeshData()>& build) {
    GpuMesh& g = meshes_[identity];
    g.lastUsed = frame_;
    // A new entry has revision 0, which a caller may also pass, so the missing vertex array is
    // what marks it as never uploaded.
    const bool fresh = !g.vertexArray.get();
    if (!fresh && g.revision == revision) return g;
    if (!g.vertexArray.get()) {
        g.vertexArray = MakeGlVertexArray();
        g.vertices = MakeGlBuffer();
        g.indices = MakeGlBuffer();
        glBindVertexArray(g.vertexArray.get());
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.get());
        const GLsizei stride = kMeshFloats * sizeof(float);
        const int sizes[4] = {3, 3, 2, 4};
        int offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(std::size_t(offset) * sizeof(float)));
            offset += sizes[a];
        }
    }
    g.revision = revision;
    ++meshUploads_;
    const MeshData mesh = build();

    const std::size_t n = mesh.positions.size();
    // Given normals count only if there is one per position; otherwise all are computed. The
    // vector is named so that the reference below has something that outlives the line.
    const std::vector<Vec3> computed = mesh.normals.size() == n ? std::vector<Vec3>{} : SmoothNormals(mesh);
    const std::vector<Vec3>& normals = mesh.normals.size() == n ? mesh.normals : computed;
    staging_.clear();
    staging_.reserve(n * kMeshFloats);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh.positions[i], nm = normals[i];
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
        staging_.insert(staging_.end(), {p.x, p.y, p.z, nm.x, nm.y, nm.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Indices past the vertices would read outside the buffer; such triangles are left out.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        if (std::max({mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]}) < n)
            indices.insert(indices.end(), {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]});
    g.indexCount = GLsizei(indices.size());
    // The index buffer upload below goes to whichever vertex array is bound, so this one must be
    // bound even when the setup above was skipped.
    glBindVertexArray(g.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size() * sizeof(float)), staging_.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    return g;
}

void Painter::DrawMesh(const Mat4& viewProjection, const Mat4& model, const void* identity,
                       std::uint64_t revision, const std::function<MeshData()>& build, const MeshLook& look) {
    // The identity is only a key and is never read through. Two meshes under the same address and
    // revision would share one upload.
    if (!identity) return;
    GpuMesh& g = Upload(identity, revision, build);
    // A mesh without usable triangles keeps its entry, so it is not built again until its revision
    // changes.
    if (g.indexCount == 0) return;
    const MeshProgram& program = meshPrograms_[look.lit];
    glUseProgram(program.program.get());
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    glUniformMatrix4fv(program.model, 1, GL_FALSE, model.m.data());
    if (look.lit) {
        const auto normal = NormalMatrix(model);
        glUniformMatrix3fv(program.normal, 1, GL_FALSE, normal.data());
        glUniform1f(program.lit, 1.f);
    }
    glUniform1i(program.picture, 0);
    glUniform4f(program.tint, look.tint.r, look.tint.g, look.tint.b, look.tint.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, look.texture ? look.texture : white_.get());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Transparent meshes are still hidden by nearer opaque ones, but leave no depth, so they do
    // not hide what is drawn after them.
    glDepthMask(look.transparent ? GL_FALSE : GL_TRUE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g.vertexArray.get());
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void Painter::EndFrame() {
    textures_.EndFrame();
    // Advancing first makes a mesh drawn in the frame just ended one frame old. It goes once its
    // age exceeds kKeepFrames, and drawing it later builds and uploads it again.
    ++frame_;
    std::erase_if(meshes_, [this](const auto& item) {
        return frame_ - item.second.lastUsed > TextureCache::kKeepFrames;
    });
}

}  // namespace kivo
