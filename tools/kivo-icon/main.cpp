// kivo-icon: draws the program's icon (a tilted card with a star on it) as PNG files in the hicolor
// theme's layout: OUT/<N>x<N>/apps/<NAME>.png for each size N.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Each size is handled in turn: checked, given its folder, drawn on a fresh cairo surface and
// written, so a bad size ends the run but leaves the earlier files in place. Draw scales the
// context to the icon's side, and RoundedRectangle and Star then only add paths in those units,
// which Draw fills or strokes.
constexpr double kPi = 3.14159265358979323846;

// Cairo joins the four corner arcs with straight edges, clockwise from the top right. The new
// sub-path keeps a line from being drawn from an earlier point; r must not exceed half the shorter
// side.
void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Ten points 36 degrees apart alternate between the radii. As y grows downward, i = 0 at -90
// degrees is the tip (cx, cy - outer).
void Star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -kPi / 2 + i * kPi / 5;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The icon drawn on a 1x1 square, so every size is the same picture.
void Draw(cairo_t* cr, int size) {
    cairo_scale(cr, size, size);
    // The back card, then the front one tilted over it.
    cairo_save(cr);
    // With the origin at the centre, the rotation turns the card about its own middle.
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, -0.22);
    RoundedRectangle(cr, -0.30, -0.40, 0.60, 0.80, 0.08);
    cairo_set_source_rgb(cr, 0.11, 0.42, 0.69);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, 0.12);
    RoundedRectangle(cr, -0.30, -0.40, 0.60, 0.80, 0.08);
    cairo_set_source_rgb(cr, 0.98, 0.62, 0.13);
    // Keeps the path for the outline; a plain fill would clear it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.55, 0.27, 0.03);
    // The width is scaled too: 6.4 pixels at size 256.
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    // Drawn before the restore, so the star tilts with the card.
    Star(cr, 0, -0.02, 0.22, 0.09);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kivo-icon OUT NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Text that is no number reads as 0 and is refused here.
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "kivo-icon: a size from 8 to 1024 pixels, got '%s'\n", argv[i]);
            return 2;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / folder / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) {
            std::fprintf(stderr, "kivo-icon: %s: %s\n", dir.c_str(), error.message().c_str());
            return 1;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(surface);
        Draw(cr, size);
        cairo_destroy(cr);
        const std::filesystem::path file = dir / (name + ".png");
        // A surface that could not be created also reports its error here.
        const cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
        cairo_surface_destroy(surface);
        if (written != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "kivo-icon: %s: %s\n", file.c_str(), cairo_status_to_string(written));
            return 1;
        }
    }
    return 0;
}
