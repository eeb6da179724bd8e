// The contact sheet: two columns of seven characters, each a row of card, portrait, its own stickers and
// its model.
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "character_art.h"
#include "models.h"
#include "prints.h"
#include "sheets.h"

namespace kivo::content {
namespace {

// A quick look at a 3D model for people: triangles turned by yaw, projected straight on, drawn back to
// front with a light from the upper left (no depth buffer; enough for a still of convex-ish figures).
void DrawModelStill(cairo_t* cr, const MeshData& mesh, double cx, double baseY, double scale, double yaw) {
    struct Face {
        double depth;
        double x[3], y[3];
        Rgb color[3];
    };
    std::vector<Face> faces;
    const double cs = std::cos(yaw), sn = std::sin(yaw);
    const Vec3 light = Normalized({-0.4, 0.6, 0.7});
    auto turned = [&](const std::vector<float>& v, uint32_t i) {
        const double x = v[3 * i], y = v[3 * i + 1], z = v[3 * i + 2];
        return Vec3{x * cs + z * sn, y, -x * sn + z * cs};
    };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vec3 p[3];
        Face f{};
        for (int k = 0; k < 3; ++k) p[k] = turned(mesh.positions, mesh.indices[t + k]);
        const Vec3 facing = Normalized(Cross(p[1] - p[0], p[2] - p[0]));
        if (facing.z <= 0) continue;  // facing away
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = mesh.indices[t + k];
            f.x[k] = cx + p[k].x * scale;
            f.y[k] = baseY - p[k].y * scale;
            // Each corner lit by the shape's own normal there, so the still is shaded smoothly as the
            // renderer shades the model.
            const Vec3 n = Normalized(turned(mesh.normals, i));
            const double lit = 0.45 + 0.55 * std::max(0.0, n.x * light.x + n.y * light.y + n.z * light.z);
            f.color[k] = {mesh.colors[4 * i] * lit, mesh.colors[4 * i + 1] * lit,
                          mesh.colors[4 * i + 2] * lit};
        }
        f.depth = p[0].z + p[1].z + p[2].z;
        faces.push_back(f);
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.depth < b.depth; });
    for (const Face& f : faces) {
        cairo_pattern_t* shade = cairo_pattern_create_mesh();
        cairo_mesh_pattern_begin_patch(shade);
        cairo_mesh_pattern_move_to(shade, f.x[0], f.y[0]);
        cairo_mesh_pattern_line_to(shade, f.x[1], f.y[1]);
        cairo_mesh_pattern_line_to(shade, f.x[2], f.y[2]);
        for (int k = 0; k < 3; ++k)
            cairo_mesh_pattern_set_corner_color_rgb(shade, k, f.color[k].r, f.color[k].g, f.color[k].b);
        cairo_mesh_pattern_end_patch(shade);
        cairo_move_to(cr, f.x[0], f.y[0]);
        cairo_line_to(cr, f.x[1], f.y[1]);
        cairo_line_to(cr, f.x[2], f.y[2]);
        cairo_close_path(cr);
        cairo_set_source(cr, shade);
        // A hairline stroke in the same shading closes the gaps between neighbours.
        cairo_set_line_width(cr, 0.6);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        cairo_pattern_destroy(shade);
    }
}

}  // namespace

Status WriteContactSheet(const Cast& cast, const StickerPlan& stickers, const std::filesystem::path& file) {
    const int cellW = 1000, cellH = 290, columns = 2;
    const int rows = int(cast.characters.size() + columns - 1) / columns;
    Canvas canvas(cellW * columns + 20, cellH * rows + 20, false);
    cairo_t* cr = canvas.cr();
    SetColor(cr, Rgb{0.93, 0.94, 0.97});
    cairo_paint(cr);
    std::vector<Marker> markers = cast.Markers();
    for (const Character& c : cast.characters) {
        double x = 10 + (c.index % columns) * cellW, y = 10 + (c.index / columns) * cellH;
        RoundedRectPath(cr, x + 6, y + 6, cellW - 12, cellH - 12, 18);
        FillAndStroke(cr, Lighter(c.body, 0.8), c.outline, 3);
        for (const Marker& m : markers) {
            if (m.character != &c || m.number != 1 || (c.cards > 0) != (m.kind == MarkerKind::Card)) continue;
            PrintSize print = PrintSizeOf(m);
            double k = 250.0 / print.height;
            cairo_save(cr);
            cairo_translate(cr, x + 20, y + 20);
            cairo_scale(cr, k, k);
            DrawPrint(cr, m);
            cairo_restore(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, x + 215, y + 55);
        DrawPortrait(cr, c, 180);
        cairo_restore(cr);
        double sx = x + 410;
        for (const std::string& pose : stickers.characterStickers) {
            cairo_save(cr);
            cairo_translate(cr, sx, y + 75);
            DrawCharacterSticker(cr, c, pose, 125);
            cairo_restore(cr);
            sx += 125;
        }
        // The model: the 3D body as a still, the flat figure as its picture.
        if (c.figure == "Object3D") {
            DrawModelStill(cr, CharacterMesh(c), sx + 95, y + 262, 104, 0.45);
        } else {
            cairo_save(cr);
            cairo_translate(cr, sx + 95, y + 150);
            cairo_scale(cr, 100, 100);
            DrawCharacter(cr, c);
            cairo_restore(cr);
        }
    }
    return canvas.WritePng(file);
}

}  // namespace kivo::content
