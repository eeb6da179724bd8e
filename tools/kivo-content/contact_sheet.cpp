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
        Rgb color;
    };
    std::vector<Face> faces;
    const double cs = std::cos(yaw), sn = std::sin(yaw);
    const Vec3 light = Normalized({-0.4, 0.6, 0.7});
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vec3 p[3];
        Face f{};
        Rgb sum{};
        for (int k = 0; k < 3; ++k) {
            uint32_t i = mesh.indices[t + k];
            double x = mesh.positions[3 * i], y = mesh.positions[3 * i + 1], z = mesh.positions[3 * i + 2];
            p[k] = {x * cs + z * sn, y, -x * sn + z * cs};
            f.x[k] = cx + p[k].x * scale;
            f.y[k] = baseY - p[k].y * scale;
            sum = {sum.r + mesh.colors[4 * i], sum.g + mesh.colors[4 * i + 1],
                   sum.b + mesh.colors[4 * i + 2]};
        }
        Vec3 n = Normalized(Cross(p[1] - p[0], p[2] - p[0]));
        if (n.z <= 0) continue;  // facing away
        double lit = 0.45 + 0.55 * std::max(0.0, n.x * light.x + n.y * light.y + n.z * light.z);
        f.color = {sum.r / 3 * lit, sum.g / 3 * lit, sum.b / 3 * lit};
        f.depth = p[0].z + p[1].z + p[2].z;
        faces.push_back(f);
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.depth < b.depth; });
    cairo_set_line_width(cr, 0.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Face& f : faces) {
        cairo_move_to(cr, f.x[0], f.y[0]);
        cairo_line_to(cr, f.x[1], f.y[1]);
        cairo_line_to(cr, f.x[2], f.y[2]);
        cairo_close_path(cr);
        SetColor(cr, f.color);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);  // closes the hairline gaps between neighbours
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
            DrawModelStill(cr, CharacterMesh(c), sx + 95, y + 255, 105, 0.45);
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
