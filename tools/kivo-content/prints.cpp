// Prints made to be recognised: a seeded background rich in corners (confetti, stars, stripes, rays, grids)
// that no other print shares, the character large in its colours, a name banner and the print's number.
#include "prints.h"

#include <cmath>
#include <vector>

#include "character_art.h"
#include "random.h"

namespace kivo::content {
namespace {

// Bright confetti colours that stand out against each other and against the characters' own.
const Rgb kConfetti[] = {{0.95, 0.26, 0.21}, {1.0, 0.76, 0.03}, {0.30, 0.69, 0.31}, {0.13, 0.59, 0.95},
                         {0.61, 0.15, 0.69}, {1.0, 0.34, 0.13}, {0.0, 0.74, 0.83},  {0.91, 0.12, 0.39},
                         {0.55, 0.76, 0.29}, {1.0, 1.0, 1.0},   {0.1, 0.1, 0.15},   {0.25, 0.32, 0.71}};

// The draw has 16 possible values: 0 to 11 pick a confetti colour and 12 to 15 one of the
// character's own four, so about a quarter of the picks stay in the character's palette. A draw of
// 13 gives own[1], the belly colour.
Rgb Pick(Random& rng, const Character& c) {
    int n = int(std::size(kConfetti));
    int i = rng.Below(n + 4);
    if (i < n) return kConfetti[i];
    const Rgb own[] = {c.body, c.belly, c.accent, c.outline};
    return own[i - n];
}

// A large seeded pattern covering the whole print: no two prints get the same one.
void BackdropPattern(cairo_t* cr, Random& rng, const Character& c, double w, double h) {
    // An opaque gradient covers the canvas first; the pattern on top uses translucent fills, so
    // this ground shines through. The gradient's end point slides between 0.3 and 1 of the width,
    // which changes its slant from print to print.
    Rgb a = Lighter(c.body, rng.Uniform(0.35, 0.6)), b = Lighter(c.accent, rng.Uniform(0.2, 0.5));
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w * rng.Uniform(0.3, 1), h);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    // The origin is moved to a random point inside the print and then turned, so no corner lies
    // further away than the diagonal. Patterns that reach from -diag to diag thus cover the print
    // at any angle. A 744 x 1039 card has a diagonal of about 1278 pixels.
    double diag = std::hypot(w, h);
    int kind = rng.Below(4);
    cairo_save(cr);
    cairo_translate(cr, rng.Uniform(0, w), rng.Uniform(0, h));
    cairo_rotate(cr, rng.Uniform(0, M_PI));
    if (kind == 0) {  // stripes of varying width
        for (double x = -diag; x < diag;) {
            double width = rng.Uniform(14, 60);
            // Only 0.3 to 0.7 of each step is painted and the rest stays bare ground. The step is
            // at least 14 pixels, which keeps the loop finite.
            cairo_rectangle(cr, x, -diag, width * rng.Uniform(0.3, 0.7), 2 * diag);
            SetColor(cr, Pick(rng, c), rng.Uniform(0.35, 0.7));
            cairo_fill(cr);
            x += width;
        }
    } else if (kind == 1) {  // rays from a point
        int count = 18 + rng.Below(20);
        double step = 2 * M_PI / count;
        // Two steps per ray leave gaps between the rays, as a ray spans at most 1.4 steps. With an
        // odd count the last ray can run into the first: for 19 it starts at step 18 and may end
        // at 19.4, and the translucent fills then overlap.
        for (int i = 0; i < count; i += 2) {
            cairo_move_to(cr, 0, 0);
            cairo_arc(cr, 0, 0, diag, i * step, (i + rng.Uniform(0.6, 1.4)) * step);
            cairo_close_path(cr);
            SetColor(cr, Pick(rng, c), rng.Uniform(0.35, 0.65));
            cairo_fill(cr);
        }
    } else if (kind == 2) {  // rings of varying width
        for (double r = diag; r > 10;) {
            double width = rng.Uniform(12, 50);
            cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
            // The inner circle runs against the outer one, so the winding fill rule leaves the
            // middle open. The radius is held at 1 or more: with r = 12 and a width of 40, r - 20
            // would be negative.
            cairo_arc_negative(cr, 0, 0, std::max(1.0, r - width * 0.5), 2 * M_PI, 0);
            SetColor(cr, Pick(rng, c), rng.Uniform(0.35, 0.65));
            cairo_fill(cr);
            r -= width;
        }
    } else {  // an uneven grid of diamonds and squares, each cell its own colour
        double cell = rng.Uniform(40, 80);
        for (double y = -diag; y < diag; y += cell)
            for (double x = -diag; x < diag; x += cell) {
                if (rng.Chance(0.45)) continue;
                // Half a diamond's height is at most half a cell, so neighbours touch at their
                // tips at most and do not overlap.
                double s = cell * rng.Uniform(0.3, 0.5);
                cairo_move_to(cr, x, y - s);
                cairo_line_to(cr, x + s, y);
                cairo_line_to(cr, x, y + s);
                cairo_line_to(cr, x - s, y);
                cairo_close_path(cr);
                SetColor(cr, Pick(rng, c), rng.Uniform(0.4, 0.75));
                cairo_fill(cr);
            }
    }
    cairo_restore(cr);
}

// Hundreds of seeded shapes with sharp corners at many sizes, so features exist at every camera distance.
void Confetti(cairo_t* cr, Random& rng, const Character& c, double w, double h, int count) {
    for (int i = 0; i < count; ++i) {
        double x = rng.Uniform(-20, w + 20), y = rng.Uniform(-20, h + 20);
        // The first eighth of the shapes are the large ones, so the small ones land on top of them
        // and stay visible. Sizes are given for a card 744 pixels wide; on a 591 pixel tattoo they
        // shrink by 0.79, so 28 to 60 becomes about 22 to 48.
        double size = (i < count / 8 ? rng.Uniform(28, 60) : rng.Uniform(7, 26)) * w / 744;
        double turn = rng.Uniform(0, 2 * M_PI);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, turn);
        cairo_new_path(cr);
        switch (rng.Below(6)) {
            case 0:
                StarPath(cr, 0, 0, size, size * rng.Uniform(0.35, 0.55), 4 + rng.Below(4), 0);
                break;
            case 1:
                cairo_move_to(cr, 0, -size);
                cairo_line_to(cr, size * 0.9, size * 0.6);
                cairo_line_to(cr, -size * 0.9, size * 0.6);
                cairo_close_path(cr);
                break;
            case 2:
                cairo_rectangle(cr, -size * 0.7, -size * 0.4, size * 1.4, size * 0.8);
                break;
            case 3:
                cairo_rectangle(cr, -size, -size * 0.25, 2 * size, size * 0.5);
                cairo_rectangle(cr, -size * 0.25, -size, size * 0.5, 2 * size);
                break;
            case 4:
                cairo_arc(cr, 0, 0, size * 0.6, 0, 2 * M_PI);
                break;
            default:
                cairo_move_to(cr, -size, 0);
                // The zigzag band runs along its upper edge from left to right and returns along
                // the same wave, shifted down by 0.3 of the size. For size 20 the upper edge
                // passes (-10, -7), (0, 7), (10, -7) and the lower one (10, -1), (0, 13), (-10,
                // -1).
                for (int k = 1; k <= 4; ++k)
                    cairo_line_to(cr, -size + k * size / 2, (k % 2 ? -1 : 1) * size * 0.35);
                cairo_line_to(cr, size, size * 0.3);
                for (int k = 3; k >= 0; --k)
                    cairo_line_to(cr, -size + k * size / 2, (k % 2 ? -1 : 1) * size * 0.35 + size * 0.3);
                cairo_close_path(cr);
                break;
        }
        Rgb fill = Pick(rng, c);
        if (rng.Chance(0.5)) {
            // Outlines thinner than 1.5 pixels would hardly print, so shapes smaller than 12.5 get
            // that width instead of 0.12 of their size.
            FillAndStroke(cr, fill, kInk, std::max(1.5, size * 0.12));
        } else {
            SetColor(cr, fill);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
}

// A spotlight behind the figure that lets the pattern show through.
void Halo(cairo_t* cr, Random& rng, const Character& c, double cx, double cy, double r) {
    int points = 14 + rng.Below(10);
    StarPath(cr, cx, cy, r, r * rng.Uniform(0.78, 0.88), points, rng.Uniform(0, 1));
    // Half opacity keeps the backdrop and confetti visible behind the figure. The path is
    // preserved so that the outline follows the same star without drawing new random values for
    // it.
    SetColor(cr, Lighter(Pick(rng, c), 0.55), 0.5);
    cairo_fill_preserve(cr);
    SetColor(cr, c.outline, 0.9);
    cairo_set_line_width(cr, r * 0.02);
    cairo_stroke(cr);
}

// Bold seeded shapes around the figure, in front of the halo: they keep even the middle of every print its
// own.
void Sparkles(cairo_t* cr, Random& rng, const Character& c, double cx, double cy, double r) {
    int count = 7 + rng.Below(5);
    for (int i = 0; i < count; ++i) {
        // The shapes sit in a band between 0.62 and 0.95 of the halo's radius. DrawPrint draws the
        // character afterwards, so it may cover some of them.
        double angle = rng.Uniform(0, 2 * M_PI), distance = r * rng.Uniform(0.62, 0.95);
        double x = cx + distance * std::cos(angle), y = cy + distance * std::sin(angle);
        double size = r * rng.Uniform(0.06, 0.13);
        if (rng.Chance(0.5)) {
            StarPath(cr, x, y, size, size * rng.Uniform(0.35, 0.5), 4 + rng.Below(3), rng.Uniform(0, 1));
        } else {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rng.Uniform(0, 2 * M_PI));
            cairo_rectangle(cr, -size * 0.6, -size * 0.6, size * 1.2, size * 1.2);
            // Restoring the context drops the turn but keeps the path, which is not part of
            // cairo's saved state. The shared FillAndStroke below can therefore finish both kinds
            // of shape.
            cairo_restore(cr);
        }
        FillAndStroke(cr, Pick(rng, c), kInk, size * 0.14);
    }
}

// The tattoo's edge: a ring of seeded dashes in two colours.
void DashedRing(cairo_t* cr, Random& rng, const Character& c, double cx, double cy, double r, double width) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, c.outline);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    double dashes[8];
    // The eight lengths alternate between dash and gap, giving four of each before the pattern
    // repeats. They are positive for any positive width, as cairo needs at least one length above
    // zero.
    for (double& d : dashes) d = rng.Uniform(width * 0.4, width * 2.5);
    cairo_set_dash(cr, dashes, 8, rng.Uniform(0, 50));
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, Pick(rng, c));
    // The coloured dashes are narrower than the ring beneath, so its outline colour stays visible
    // on both sides and in the gaps.
    cairo_set_line_width(cr, width * 0.55);
    cairo_stroke(cr);
    // The dash pattern belongs to the context and would also break up later strokes, such as the
    // halo's outline, if it were left on.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void Banner(cairo_t* cr, const Character& c, double cx, double cy, double width, double height) {
    double notch = height * 0.35;
    // The ends start at 0.42 of the width from the centre, inside the ribbon's half width of 0.5,
    // and are drawn first so that the ribbon hides where they begin. The tip is cut back by the
    // notch at cy + 0.2 of the height, midway between the end's upper and lower edge.
    for (int side : {-1, 1}) {  // the ribbon's folded ends
        double x0 = cx + side * width * 0.42, x1 = cx + side * (width * 0.5 + notch);
        cairo_move_to(cr, x0, cy - height * 0.3);
        cairo_line_to(cr, x1, cy - height * 0.3);
        cairo_line_to(cr, x1 - side * notch, cy + height * 0.2);
        cairo_line_to(cr, x1, cy + height * 0.7);
        cairo_line_to(cr, x0, cy + height * 0.7);
        cairo_close_path(cr);
        FillAndStroke(cr, Darker(c.accent, 0.3), kInk, height * 0.06);
    }
    RoundedRectPath(cr, cx - width / 2, cy - height / 2, width, height, height * 0.2);
    FillAndStroke(cr, c.accent, kInk, height * 0.07);
    DrawOutlinedText(cr, c.displayName, cx, cy, height * 0.55, width * 0.86, kWhite, kInk);
}

void NumberBadge(cairo_t* cr, int number, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillAndStroke(cr, kWhite, kInk, r * 0.14);
    DrawOutlinedText(cr, std::to_string(number), cx, cy, r * 1.1, r * 1.5, kInk, kWhite);
}

}  // namespace

// Rounds to the nearest pixel: 63 x 88 mm gives 744 x 1039 pixels and 50 mm gives 591.
int MmToPixels(double mm) {
    return int(std::lround(mm / 25.4 * kPrintDpi));
}

// Later layers cover earlier ones, so the order of calls decides what stays readable: banner and
// number come after the figure. One generator, seeded by the marker's name, runs through all the
// layers, so adding, removing or moving a single draw changes everything random that follows it.
// The marker's character must not be null.
void DrawPrint(Canvas& canvas, const Marker& marker) {
    cairo_t* cr = canvas.cr();
    const Character& c = *marker.character;
    const double w = canvas.width(), h = canvas.height();
    Random rng(marker.name);
    BackdropPattern(cr, rng, c, w, h);
    Confetti(cr, rng, c, w, h, int(w * h / 900));

    Pose pose;
    pose.tilt = rng.Uniform(-0.14, 0.14);
    pose.mirror = rng.Chance(0.5);
    pose.wave = rng.Uniform(-0.3, 1.0);
    pose.textureSeed = marker.name;
    const bool card = marker.kind == MarkerKind::Card;
    if (card) {
        double cx = w / 2 + rng.Uniform(-30, 30), cy = h * 0.44 + rng.Uniform(-20, 20);
        // The halo and sparkles keep to the fixed centre while the figure is shifted by up to 30
        // pixels sideways and 20 up or down, so its place against the halo differs too.
        Halo(cr, rng, c, w / 2, h * 0.44, w * 0.47);
        Sparkles(cr, rng, c, w / 2, h * 0.44, w * 0.47);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The character is drawn in its own small units, and one unit becomes 0.38 to 0.42 of the
        // card's width, about 283 to 312 pixels.
        double scale = w * rng.Uniform(0.38, 0.42);
        cairo_scale(cr, scale, scale);
        DrawCharacter(cr, c, pose);
        cairo_restore(cr);
        Banner(cr, c, w / 2, h * 0.86, w * 0.72, h * 0.085);
        NumberBadge(cr, marker.number, w * 0.88, h * 0.07, w * 0.055);
        // A thin dark edge marks the card's outline for the eye and gives the tracker a boundary.
        RoundedRectPath(cr, 6, 6, w - 12, h - 12, w * 0.04);
        SetColor(cr, kInk);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    } else {
        double r = w * 0.46;
        // The ring goes down before the halo, which has 0.88 of the ring's radius and so lies
        // mostly within it. The figure is smaller than on a card, 0.28 to 0.34 of the width per
        // unit, to leave room for the ring.
        DashedRing(cr, rng, c, w / 2, h / 2, r, w * 0.04);
        Halo(cr, rng, c, w / 2, h * 0.46, r * 0.88);
        Sparkles(cr, rng, c, w / 2, h * 0.46, r * 0.88);
        cairo_save(cr);
        cairo_translate(cr, w / 2 + rng.Uniform(-20, 20), h * 0.44 + rng.Uniform(-14, 14));
        double scale = w * rng.Uniform(0.28, 0.34);
        cairo_scale(cr, scale, scale);
        DrawCharacter(cr, c, pose);
        cairo_restore(cr);
        Banner(cr, c, w / 2, h * 0.84, w * 0.62, h * 0.1);
        NumberBadge(cr, marker.number, w * 0.88, h * 0.88, w * 0.06);
    }
}

// Stops at the first file that can't be written and returns its status; prints written before that
// stay on disk. Files are named by marker, so two markers with the same name would write to the
// same path.
Status WritePrints(const Cast& cast, const std::filesystem::path& folder) {
    for (const Marker& marker : cast.Markers()) {
        const double* mm = marker.kind == MarkerKind::Card ? kCardMm : kTattooMm;
        Canvas canvas(MmToPixels(mm[0]), MmToPixels(mm[1]), false);
        DrawPrint(canvas, marker);
        Status written = canvas.WritePng(folder / (marker.name + ".png"), kPrintDpi);
        if (!written) return written;
    }
    return Status::Ok();
}

}  // namespace kivo::content
