// The art of the sprite sheets, drawn with the characters' own figures and colours.
#include "sheets.h"

#include <cmath>

#include "canvas.h"
#include "character_art.h"
#include "emblems.h"
#include "prints.h"
#include "random.h"
#include "sprite_sheet_writer.h"

namespace kivo::content {
namespace {

const Rgb kOrange{1.0, 0.55, 0.1}, kSky{0.16, 0.6, 0.95}, kGrass{0.3, 0.75, 0.3}, kRose{0.93, 0.25, 0.45};
const Rgb kGold{1.0, 0.82, 0.15}, kGrey{0.6, 0.62, 0.68};

// Puts the character's own origin at (cx, cy) and makes one of its units half pixels long, so with
// half 104 a point at x = 1 lands 104 pixels right of cx. The save and restore keep this scale
// from reaching later drawing on the same context.
void Figure(cairo_t* cr, const Character& c, double cx, double cy, double half, const Pose& pose = {}) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, half, half);
    DrawCharacter(cr, c, pose);
    cairo_restore(cr);
}

// Small prints for the collection panel: the print itself, scaled down.
SpriteRecipe CollectionPicture(const Marker& m) {
    // The width is fixed at 120 and the height follows the print's proportions: a 63 to 88 card
    // gives 120 * 88 / 63 = 167.6, rounded to 168, and a square print gives 120.
    PrintSize print = PrintSizeOf(m);
    int w = 120, h = int(std::lround(120.0 * print.height / print.width));
    // The recipe is drawn after this function has returned, so the marker and sizes are captured
    // by value. The copied marker still points to its character, so the cast has to outlive the
    // recipe.
    return {m.spriteName, w, h, 0.5, 0.5, [m, w, print](cairo_t* cr) {
                // One factor serves both axes, so the print is not distorted; the rounded height
                // differs from the scaled one by half a pixel at most.
                double k = double(w) / print.width;
                cairo_scale(cr, k, k);
                DrawPrint(cr, m);
            }};
}

// Draws two stars on one centre. The second is turned by half the angle between points, which puts
// its tips in the notches of the first, and at 1.05 times the notch radius they reach just past
// them.
void Burst(cairo_t* cr, double cx, double cy, double outer, double inner, int points, Rgb a, Rgb b) {
    StarPath(cr, cx, cy, outer, inner, points, 0);
    SetColor(cr, a);
    cairo_fill(cr);
    StarPath(cr, cx, cy, inner * 1.05, inner * 0.8, points, M_PI / points);
    SetColor(cr, b);
    cairo_fill(cr);
}

// The picker picture of a face tattoo: the character's head with the tattoo's emblem beside it.
SpriteRecipe FaceItemPicture(const Marker& m) {
    return {m.spriteName, 128, 128, 0.5, 0.5, [m](cairo_t* cr) {
                const Character& c = *m.character;
                cairo_arc(cr, 64, 64, 60, 0, 2 * M_PI);
                FillAndStroke(cr, Lighter(c.belly, 0.4), c.outline, 5);
                cairo_save(cr);
                // The clip ends at 58, near the inner edge of the ring, which covers 57.5 to 62.5.
                // The body below the head is cut there and leaves the ring visible.
                cairo_arc(cr, 64, 64, 58, 0, 2 * M_PI);
                cairo_clip(cr);
                FaceFrame f = HeadOf(c);
                // Scales the figure so its head has a radius of 40 pixels, then shifts it so the
                // head, not the figure's origin, lands at (58, 70). With radius 0.5 and f.y =
                // -0.3, half is 80 and the origin goes to y = 70 + 24 = 94, which puts the head
                // back at 94 - 24 = 70.
                double half = 40 / f.radius;
                Figure(cr, c, 58 - f.x * half, 70 - f.y * half, half);
                cairo_restore(cr);
                // Drawn after the clip is dropped, because the emblem reaches past the disc: its
                // centre is about 51 pixels from the middle and it adds 22 more, against the
                // disc's 60.
                EmblemPath(cr, m.number, 100, 100, 22);
                FillAndStroke(cr, c.accent, kInk, 3.5);
            }};
}

}  // namespace

// Draws the art once into a layer of its own, then uses the layer's alpha as a stamp for the
// border and paints the layer itself on top. The art has to keep border + 1.5 clear on all sides,
// or the border is cut off at the picture's edge. The drawing function receives the layer's
// context, not cr.
void DrawCutOut(cairo_t* cr, int width, int height, double border, const std::function<void(cairo_t*)>& art) {
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* lc = cairo_create(layer);
    art(lc);
    cairo_destroy(lc);
    // The cut line: the art's silhouette grown by the border, in white with a faint grey rim.
    for (int pass = 0; pass < 2; ++pass) {
        // The grey pass goes first and reaches 1.5 further, so the white pass covers all but a
        // thin rim of it. Its stamps add up where they overlap, which is why each has an alpha of
        // just 0.08.
        double grow = pass == 0 ? border + 1.5 : border;
        // The silhouette is stamped at 24 steps around a circle; for a border of 8 neighbouring
        // stamps are about 2 pixels apart, close enough for a smooth edge. The circle's inside is
        // not stamped, so a lone dot narrower than the border would leave a gap: a dot of radius 3
        // gets white from 5 to 11 and nothing between 3 and 5.
        for (int i = 0; i < 24; ++i) {
            double a = 2 * M_PI * i / 24;
            if (pass == 0)
                cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
            else
                cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_mask_surface(cr, layer, grow * std::cos(a), grow * std::sin(a));
        }
    }
    cairo_set_source_surface(cr, layer, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(layer);
}

void DrawPortrait(cairo_t* cr, const Character& c, double size) {
    double r = size / 2;
    cairo_arc(cr, r, r, r - 4, 0, 2 * M_PI);
    SetColor(cr, Lighter(c.accent, 0.55));
    // The disc's path is kept so that it can serve as the clip; clipping then uses it up, which is
    // why the ring below builds it again.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // The burst's points are as long as the whole picture is wide, so the clip cuts them off and
    // they read as rays running to the edge.
    Burst(cr, r, r, size, r * 0.7, 16, Lighter(c.accent, 0.3), Lighter(c.belly, 0.5));
    FaceFrame f = HeadOf(c);
    // Sizes and places by the head: at 256 pixels its radius is 56.3, and its centre sits slightly
    // below the middle. The rest of the body falls where it may and is cut by the disc.
    double half = size * 0.22 / f.radius;
    Pose pose;
    pose.wave = 0.8;
    Figure(cr, c, r - f.x * half, r * 1.04 - f.y * half, half, pose);
    cairo_restore(cr);
    // The ring comes last, without the clip, so it covers the cut edges of the rays and the body.
    cairo_arc(cr, r, r, r - 4, 0, 2 * M_PI);
    SetColor(cr, c.outline);
    cairo_set_line_width(cr, size * 0.04);
    cairo_stroke(cr);
}

void DrawCharacterSticker(cairo_t* cr, const Character& c, const std::string& pose, double size) {
    // The poses are told apart by name, and a name other than "Wave" or "Cheer" gets the head in a
    // heart. Sizes are shares of the side, so one drawing serves any size; at 200 the cut-out
    // border is 7 pixels.
    DrawCutOut(cr, int(size), int(size), size * 0.035, [&](cairo_t* lc) {
        double m = size / 2;
        if (pose == "Wave") {
            Pose p;
            p.wave = 1;
            Figure(lc, c, m, m, size * 0.4, p);
        } else if (pose == "Cheer") {
            // The burst is laid down before the figure so that it stands behind it.
            Burst(lc, m, m, size * 0.48, size * 0.34, 12, c.accent, Lighter(c.accent, 0.5));
            Pose p;
            p.tilt = -0.25;
            p.mirror = true;
            p.wave = 0.6;
            Figure(lc, c, m, m, size * 0.36, p);
            for (int i = 0; i < 3; ++i) {
                // Three small stars in a shallow zigzag across the top: at size 200 they are at x
                // = 40, 100 and 160, with y = 28, 38 and 28.
                StarPath(lc, size * (0.2 + 0.3 * i), size * (0.14 + 0.05 * (i % 2)), size * 0.06,
                         size * 0.025, 4, 0);
                FillAndStroke(lc, kGold, kInk, size * 0.01);
            }
        } else {
            // The head in a heart.
            EmblemPath(lc, 2, m, m * 1.05, size * 0.47);
            FillAndStroke(lc, Lighter(c.accent, 0.45), c.outline, size * 0.02);
            FaceFrame f = HeadOf(c);
            double half = size * 0.26 / f.radius;
            cairo_save(lc);
            // The clipping heart is a little smaller than the painted one, 0.45 against 0.47, so
            // the body is cut inside the outline and does not run over it.
            EmblemPath(lc, 2, m, m * 1.05, size * 0.45);
            cairo_clip(lc);
            Figure(lc, c, m - f.x * half, m * 1.1 - f.y * half, half);
            cairo_restore(lc);
        }
    });
}

namespace {

// Shared stickers: simple bold shapes with a die-cut border.
void DrawSharedSticker(cairo_t* cr, const std::string& name, double s) {
    // Each branch draws in shares of the side s. At 160 the cut-out border is 6.4 pixels and the
    // line width lw is 4.
    DrawCutOut(cr, int(s), int(s), s * 0.04, [&](cairo_t* c) {
        double m = s / 2, lw = s * 0.025;
        if (name == "Star") {
            StarPath(c, m, m * 1.05, s * 0.44, s * 0.2, 5, 0);
            FillAndStroke(c, kGold, kInk, lw);
        } else if (name == "Heart") {
            EmblemPath(c, 2, m, m, s * 0.44);
            FillAndStroke(c, kRose, kInk, lw);
        } else if (name == "Cloud") {
            // Outline all puffs first, then fill them over it, so only the cloud's rim shows.
            const double puffs[][3] = {
                {0.3, 0.58, 0.17}, {0.5, 0.45, 0.22}, {0.7, 0.56, 0.18}, {0.5, 0.64, 0.16}};
            for (int pass = 0; pass < 2; ++pass) {
                for (auto& p : puffs) {
                    // Starts a new sub-path, since an arc would otherwise be joined by a line to
                    // the end of the one before it, and the stroke would show that line.
                    cairo_new_sub_path(c);
                    cairo_arc(c, p[0] * s, p[1] * s, p[2] * s, 0, 2 * M_PI);
                }
                SetColor(c, pass == 0 ? kSky : Rgb{0.92, 0.96, 1.0});
                // A stroke lies half inside its path, and the second pass paints over that half.
                // Twice lw is therefore set to leave lw visible: 8 pixels drawn, 4 showing at size
                // 160.
                cairo_set_line_width(c, 2 * lw);
                if (pass == 0) cairo_stroke_preserve(c);
                cairo_fill(c);
            }
        } else if (name == "Rainbow") {
            const Rgb bands[] = {{0.93, 0.2, 0.2}, {1.0, 0.6, 0.1}, kGold, kGrass, kSky, {0.5, 0.3, 0.8}};
            for (int i = 0; i < 6; ++i) {
                // The bands run from the outside in, with radii 0.44 down to 0.19 in steps of
                // 0.05. Each is 0.052 wide, slightly more than the step, so no seam shows between
                // neighbours. With y pointing down, the angles from pi to 2 pi are the upper half.
                cairo_arc(c, m, s * 0.72, s * (0.44 - i * 0.05), M_PI, 2 * M_PI);
                SetColor(c, bands[i]);
                cairo_set_line_width(c, s * 0.052);
                cairo_stroke(c);
            }
        } else if (name == "Sparkle") {
            StarPath(c, m, m, s * 0.45, s * 0.09, 4, 0);
            FillAndStroke(c, Rgb{0.7, 0.95, 1.0}, kInk, lw);
            StarPath(c, s * 0.78, s * 0.24, s * 0.14, s * 0.03, 4, 0);
            FillAndStroke(c, kGold, kInk, lw * 0.6);
        } else if (name == "Flower") {
            for (int i = 0; i < 6; ++i) {
                double a = M_PI * i / 3;
                // Six petals at 60 degree steps. Their centres are 0.24 apart and their radii
                // 0.17, so neighbours overlap into a closed flower.
                cairo_arc(c, m + s * 0.24 * std::cos(a), m + s * 0.24 * std::sin(a), s * 0.17, 0, 2 * M_PI);
                FillAndStroke(c, Rgb{1.0, 0.6, 0.8}, kInk, lw);
            }
            // Drawn last to hide the petals' inner ends, which come within 0.07 of the middle; the
            // disc has a radius of 0.15.
            cairo_arc(c, m, m, s * 0.15, 0, 2 * M_PI);
            FillAndStroke(c, kGold, kInk, lw);
        } else if (name == "Sun") {
            StarPath(c, m, m, s * 0.46, s * 0.32, 14, 0);
            FillAndStroke(c, kOrange, kInk, lw);
            // The disc's radius of 0.27 stays inside the star's notches at 0.32, so a band of
            // orange is left around it.
            cairo_arc(c, m, m, s * 0.27, 0, 2 * M_PI);
            FillAndStroke(c, kGold, kInk, lw);
        } else if (name == "Moon") {
            cairo_save(c);
            cairo_arc(c, m, m, s * 0.42, 0, 2 * M_PI);
            // The clip to the full disc stays while its path is kept for the crescent. A second
            // disc is added, and the even-odd rule leaves out where the two overlap. The second
            // disc's part outside the first would count as filled, and the clip removes it.
            cairo_clip_preserve(c);
            cairo_new_sub_path(c);
            cairo_arc(c, m + s * 0.2, m - s * 0.12, s * 0.34, 0, 2 * M_PI);
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
            SetColor(c, Rgb{1.0, 0.93, 0.55});
            cairo_fill_preserve(c);
            SetColor(c, kInk);
            // The clip cuts away the outer half of the stroke along the full disc, so the moon's
            // outer line is lw wide.
            cairo_set_line_width(c, 2 * lw);
            cairo_stroke(c);
            cairo_restore(c);
        } else if (name == "Music") {
            cairo_arc(c, s * 0.3, s * 0.74, s * 0.13, 0, 2 * M_PI);
            cairo_arc(c, s * 0.7, s * 0.64, s * 0.13, 0, 2 * M_PI);
            FillAndStroke(c, Rgb{0.5, 0.3, 0.85}, kInk, lw);
            cairo_move_to(c, s * 0.41, s * 0.74);
            cairo_line_to(c, s * 0.41, s * 0.2);
            cairo_line_to(c, s * 0.81, s * 0.12);
            cairo_line_to(c, s * 0.81, s * 0.64);
            SetColor(c, kInk);
            cairo_set_line_width(c, s * 0.06);
            cairo_stroke(c);
        } else {  // Bubble: an empty speech bubble
            // Two passes as for the cloud: body and tail are stroked and filled in ink, then
            // filled in white. This branch also takes any name not matched above.
            for (int pass = 0; pass < 2; ++pass) {
                RoundedRectPath(c, s * 0.08, s * 0.12, s * 0.84, s * 0.56, s * 0.16);
                cairo_move_to(c, s * 0.3, s * 0.66);
                cairo_line_to(c, s * 0.22, s * 0.9);
                cairo_line_to(c, s * 0.5, s * 0.66);
                cairo_close_path(c);
                SetColor(c, pass == 0 ? kInk : kWhite);
                cairo_set_line_width(c, 2 * lw);
                if (pass == 0) cairo_stroke_preserve(c);
                cairo_fill(c);
            }
            // Three dots in a row inside the bubble, at 0.32, 0.5 and 0.68 of the side.
            for (int i = 0; i < 3; ++i) {
                cairo_arc(c, s * (0.32 + 0.18 * i), s * 0.4, s * 0.045, 0, 2 * M_PI);
                SetColor(c, kSky);
                cairo_fill(c);
            }
        }
    });
}

// ---- The interface ----

void Button(cairo_t* cr, double w, double h, Rgb color, bool pressed, bool round) {
    // The button has two layers of one shape: a darker side, shifted down by drop, and the face
    // over it. The shapes are cut short at the bottom to leave room for the drop: a face 84 high
    // runs from 3 to 75, and its side ends at 81.
    double r = round ? std::min(w, h) / 2 - 3 : h * 0.3;
    double drop = pressed ? 2 : 6;
    auto path = [&](double dy) {
        if (round) {
            cairo_new_path(cr);
            cairo_arc(cr, w / 2, h / 2 - 3 + dy, r - 3, 0, 2 * M_PI);
        } else {
            RoundedRectPath(cr, 3, 3 + dy, w - 6, h - 12, r);
        }
    };
    path(drop);
    SetColor(cr, Darker(color, 0.35));
    cairo_fill(cr);
    // Unpressed, the face sits 6 above its side. Pressed, the side drops by 2 and the face by 1,
    // so 1 pixel of the side is left and the button looks pushed in.
    path(pressed ? drop - 1 : 0);
    // The gradient spans the whole picture's height, so the shade at a given y is the same for a
    // face that has moved down.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb top = Lighter(color, pressed ? 0.05 : 0.25), bottom = pressed ? Darker(color, 0.1) : color;
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can be released while it is
    // still the source.
    cairo_pattern_destroy(g);
    SetColor(cr, kInk, 0.85);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The shape is inset by 4 because half of the 6 wide edge lies outside the path, which leaves 1
// pixel clear at the border of the picture.
void Panel(cairo_t* cr, double w, double h, Rgb fill, Rgb edge) {
    RoundedRectPath(cr, 4, 4, w - 8, h - 8, 24);
    FillAndStroke(cr, fill, edge, 6);
    RoundedRectPath(cr, 14, 14, w - 28, h - 28, 16);
    SetColor(cr, edge, 0.35);
    cairo_set_line_width(cr, 2);
    double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash stays set on the context until changed, so it is switched off for whatever is drawn
    // next.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// White glyphs on a transparent ground, in a 96 x 96 box.
void Icon(cairo_t* cr, const std::string& name) {
    const double s = 96, lw = 8;
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, kWhite);
    auto stroke = [&] { cairo_stroke(cr); };
    auto fill = [&] { cairo_fill(cr); };
    if (name == "Icon_Camera" || name == "Icon_Photo" || name == "Icon_SwitchCamera") {
        RoundedRectPath(cr, 10, 28, 76, 52, 10);
        cairo_rectangle(cr, 32, 18, 32, 14);
        fill();
        cairo_arc(cr, 48, 54, 16, 0, 2 * M_PI);
        // The lens is punched out: the clear operator removes what lies under the shape, so the
        // hole is transparent and not a colour. The operator has to go back to OVER, or the dot
        // that follows would erase as well.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        fill();
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_arc(cr, 48, 54, 9, 0, 2 * M_PI);
        if (name == "Icon_SwitchCamera") {
            // Drops the lens dot just added to the path and draws an open arc instead. At radius
            // 11 and width 8 it covers 7 to 15, inside the hole's 16.
            cairo_new_path(cr);
            cairo_arc(cr, 48, 54, 11, M_PI * 0.2, M_PI * 1.5);
            stroke();
        } else {
            fill();
        }
        if (name == "Icon_Photo") {
            StarPath(cr, 78, 20, 12, 4, 4, 0);
            fill();
        }
    } else if (name == "Icon_Card") {
        RoundedRectPath(cr, 24, 10, 48, 76, 8);
        stroke();
        StarPath(cr, 48, 44, 14, 6, 5, 0);
        fill();
    } else if (name == "Icon_Tattoo") {
        cairo_arc(cr, 48, 48, 34, 0, 2 * M_PI);
        stroke();
        EmblemPath(cr, 2, 48, 48, 18);
        fill();
    } else if (name == "Icon_Face") {
        cairo_arc(cr, 48, 48, 36, 0, 2 * M_PI);
        stroke();
        cairo_arc(cr, 36, 40, 5, 0, 2 * M_PI);
        // The arcs share one path, so cairo links them with a line. Filled, that line runs back
        // over itself and has no area, so two separate dots appear; a stroke would show it.
        cairo_arc(cr, 60, 40, 5, 0, 2 * M_PI);
        fill();
        cairo_arc(cr, 48, 52, 18, 0.15 * M_PI, 0.85 * M_PI);
        stroke();
    } else if (name == "Icon_Settings") {
        // The eight-pointed star has shallow notches, 40 against 30, so it reads as a gear once
        // its middle is cleared.
        StarPath(cr, 48, 48, 40, 30, 8, 0);
        fill();
        cairo_arc(cr, 48, 48, 13, 0, 2 * M_PI);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        fill();
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (name == "Icon_Music") {
        cairo_arc(cr, 30, 72, 12, 0, 2 * M_PI);
        cairo_arc(cr, 70, 64, 12, 0, 2 * M_PI);
        fill();
        cairo_move_to(cr, 40, 72);
        cairo_line_to(cr, 40, 18);
        cairo_line_to(cr, 80, 10);
        cairo_line_to(cr, 80, 64);
        stroke();
    } else if (name == "Icon_Sound") {
        cairo_move_to(cr, 12, 38);
        cairo_line_to(cr, 28, 38);
        cairo_line_to(cr, 48, 18);
        cairo_line_to(cr, 48, 78);
        cairo_line_to(cr, 28, 58);
        cairo_line_to(cr, 12, 58);
        cairo_close_path(cr);
        fill();
        // Two waves to the right of the speaker, each spanning 54 degrees above and below the
        // level line.
        for (double r : {16.0, 30.0}) {
            cairo_arc(cr, 52, 48, r, -0.3 * M_PI, 0.3 * M_PI);
            stroke();
        }
    } else if (name == "Icon_Share") {
        const double dots[][2] = {{72, 20}, {24, 48}, {72, 76}};
        cairo_move_to(cr, 72, 20);
        cairo_line_to(cr, 24, 48);
        cairo_line_to(cr, 72, 76);
        stroke();
        // The dots are filled after the lines so that they cover the line ends.
        for (auto& d : dots) {
            cairo_arc(cr, d[0], d[1], 11, 0, 2 * M_PI);
            fill();
        }
    } else if (name == "Icon_Save") {
        cairo_move_to(cr, 48, 12);
        cairo_line_to(cr, 48, 60);
        cairo_move_to(cr, 28, 42);
        cairo_line_to(cr, 48, 62);
        cairo_line_to(cr, 68, 42);
        cairo_move_to(cr, 16, 66);
        cairo_line_to(cr, 16, 82);
        cairo_line_to(cr, 80, 82);
        cairo_line_to(cr, 80, 66);
        stroke();
    } else if (name == "Icon_Back" || name == "Icon_Home") {
        if (name == "Icon_Back") {
            cairo_move_to(cr, 56, 16);
            // The arrow head and shaft are separate sub-paths drawn by a single stroke, so they
            // share one width.
            cairo_line_to(cr, 24, 48);
            cairo_line_to(cr, 56, 80);
            cairo_move_to(cr, 26, 48);
            cairo_line_to(cr, 80, 48);
            stroke();
        } else {
            cairo_move_to(cr, 12, 46);
            cairo_line_to(cr, 48, 14);
            cairo_line_to(cr, 84, 46);
            stroke();
            cairo_rectangle(cr, 24, 44, 48, 40);
            fill();
        }
    } else if (name == "Icon_Close") {
        cairo_move_to(cr, 22, 22);
        cairo_line_to(cr, 74, 74);
        cairo_move_to(cr, 74, 22);
        cairo_line_to(cr, 22, 74);
        cairo_set_line_width(cr, 12);
        stroke();
    } else if (name == "Icon_Bin") {
        cairo_rectangle(cr, 22, 30, 52, 54);
        cairo_move_to(cr, 14, 24);
        cairo_line_to(cr, 82, 24);
        cairo_move_to(cr, 38, 14);
        cairo_line_to(cr, 58, 14);
        for (double x : {38.0, 48.0, 58.0}) {
            cairo_move_to(cr, x, 42);
            cairo_line_to(cr, x, 72);
        }
        stroke();
    } else if (name == "Icon_Collection") {
        RoundedRectPath(cr, 14, 22, 44, 62, 6);
        RoundedRectPath(cr, 38, 12, 44, 62, 6);
        stroke();
    } else if (name == "Icon_Sticker") {
        cairo_move_to(cr, 14, 14);
        cairo_line_to(cr, 82, 14);
        cairo_line_to(cr, 82, 56);
        cairo_line_to(cr, 56, 82);
        cairo_line_to(cr, 14, 82);
        cairo_close_path(cr);
        stroke();
        // The slanted edge from (82, 56) to (56, 82) already cuts the corner off; these two lines
        // meet at (56, 56) and turn the cut into a folded flap.
        cairo_move_to(cr, 82, 56);
        cairo_line_to(cr, 56, 56);
        cairo_line_to(cr, 56, 82);
        stroke();
    } else if (name == "Icon_Mirror") {
        // Two halves of a shape facing each other across a dashed fold.
        cairo_move_to(cr, 40, 20);
        cairo_line_to(cr, 14, 76);
        cairo_line_to(cr, 40, 76);
        cairo_close_path(cr);
        fill();
        // The same triangle mirrored about x = 48: 40 becomes 56 and 14 becomes 82. It is outlined
        // where the first is filled, so original and reflection can be told apart.
        cairo_move_to(cr, 56, 20);
        cairo_line_to(cr, 82, 76);
        cairo_line_to(cr, 56, 76);
        cairo_close_path(cr);
        cairo_set_line_width(cr, 6);
        stroke();
        double dash[] = {8, 8};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, 48, 10);
        cairo_line_to(cr, 48, 86);
        stroke();
        cairo_set_dash(cr, nullptr, 0, 0);
    } else if (name == "Icon_Duplicate") {
        // A sheet behind a sheet with a plus: one more of the same.
        RoundedRectPath(cr, 12, 12, 46, 46, 8);
        cairo_set_line_width(cr, 6);
        stroke();
        RoundedRectPath(cr, 36, 36, 48, 48, 8);
        fill();
        // The plus is erased from the filled front sheet, centred at (60, 60), the middle of its
        // span from 36 to 84.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_move_to(cr, 60, 46);
        cairo_line_to(cr, 60, 74);
        cairo_move_to(cr, 46, 60);
        cairo_line_to(cr, 74, 60);
        cairo_set_line_width(cr, 8);
        stroke();
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (name == "Icon_Check") {
        cairo_move_to(cr, 16, 50);
        cairo_line_to(cr, 38, 72);
        cairo_line_to(cr, 80, 24);
        cairo_set_line_width(cr, 12);
        stroke();
    } else if (name == "Icon_Lock") {
        RoundedRectPath(cr, 18, 42, 60, 44, 8);
        fill();
        // The half ring is centred on the top edge of the body, so both its ends meet the body
        // with no gap.
        cairo_arc(cr, 48, 42, 18, M_PI, 2 * M_PI);
        stroke();
    } else if (name == "Icon_Shutter") {
        cairo_arc(cr, 48, 48, 40, 0, 2 * M_PI);
        stroke();
        // The ring covers 36 to 44, so a disc of radius 30 leaves a clear gap of 6 between them.
        cairo_arc(cr, 48, 48, 30, 0, 2 * M_PI);
        fill();
    }
    (void)s;
}

void ScanFrame(cairo_t* cr, double s) {
    // Four corner brackets around a clear middle, with a faint scan line.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double len = s * 0.22, in = s * 0.05;
    for (int corner = 0; corner < 4; ++corner) {
        // The low bit of the corner number picks left or right and the next bit top or bottom; dx
        // and dy then point inward. Corner 1 is the top right: x = s - in, y = in, with arms going
        // left and down.
        double x = corner % 2 ? s - in : in, y = corner / 2 ? s - in : in;
        double dx = corner % 2 ? -1 : 1, dy = corner / 2 ? -1 : 1;
        cairo_move_to(cr, x, y + dy * len);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + dx * len, y);
        SetColor(cr, kInk, 0.5);
        cairo_set_line_width(cr, s * 0.05);
        // One path is stroked twice, wide in ink and then narrower in white. The difference, 0.05
        // against 0.03, leaves an ink edge of 0.01 of the side along both sides, about 5 pixels at
        // 512, so the bracket shows on light and dark pictures.
        cairo_stroke_preserve(cr);
        SetColor(cr, kWhite);
        cairo_set_line_width(cr, s * 0.03);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, s * 0.12, s * 0.495, s * 0.76, s * 0.01);
    SetColor(cr, kSky, 0.7);
    cairo_fill(cr);
}

void PhotoFrame(cairo_t* cr, double s) {
    cairo_rectangle(cr, 0, 0, s, s);
    RoundedRectPath(cr, s * 0.09, s * 0.09, s * 0.82, s * 0.82, s * 0.04);
    // Under the even-odd rule the inner rectangle is a hole whichever way the two paths run, which
    // leaves the frame's middle transparent.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    SetColor(cr, kWhite);
    cairo_fill_preserve(cr);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The fixed seed gives the same confetti on each run. Each star takes two numbers, first its
    // place and then its turn, so an extra draw inside the loop would move the stars after it.
    Random rng("PhotoFrame");
    const Rgb colors[] = {kOrange, kSky, kGrass, kRose, kGold};
    for (int i = 0; i < 40; ++i) {
        // A place along the border, from 0 up to but not including 4: the whole part is the side,
        // clockwise from the top, and the rest is how far along it. So 2.25 is the bottom side, a
        // quarter of the way from the right: x = 0.75 s, y = s - m.
        double t = rng.Unit() * 4;
        int side = int(t);
        // The white band is 0.09 of the side wide, so m is its middle line, and stars of radius
        // 0.03 stay clear of the opening.
        double f = t - side, m = s * 0.045;
        double x = side == 0 ? f * s : side == 1 ? s - m : side == 2 ? (1 - f) * s : m;
        double y = side == 0 ? m : side == 1 ? f * s : side == 2 ? s - m : (1 - f) * s;
        StarPath(cr, x, y, s * 0.03, s * 0.013, 5, rng.Uniform(0, 1));
        SetColor(cr, colors[i % 5]);
        cairo_fill(cr);
    }
}

void MenuBackground(cairo_t* cr, double s) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, s);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.78, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.72, 0.55, 0.98);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // The generator is local and seeded by its own text, so the stars do not depend on what was
    // drawn before.
    Random rng("MenuBackground");
    for (int i = 0; i < 70; ++i) {
        // Below(2) is 0 or 1, so the stars have four or five points.
        StarPath(cr, rng.Uniform(0, s), rng.Uniform(0, s), rng.Uniform(4, 14), rng.Uniform(1.5, 4),
                 4 + rng.Below(2), rng.Uniform(0, 1));
        SetColor(cr, kWhite, rng.Uniform(0.25, 0.7));
        cairo_fill(cr);
    }
}

// The app's name as a logo: chunky letters, each its own colour and bounce, ringed in ink over a soft
// shadow, with a star on the i.
void Logo(cairo_t* cr, double w, double h) {
    const char* letters[] = {"K", "i", "v", "o"};
    const Rgb colours[] = {kOrange, kGrass, kSky, kRose};
    const double size = h * 0.78, baseline = h * 0.8;
    // The font has to be set before the letters are measured, since the widths depend on it.
    UseBoldFont(cr, size);
    double widths[4], total = 0;
    for (int i = 0; i < 4; ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, letters[i], &e);
        // The advance is the distance to the next letter, widened by 2 percent for some air; the
        // total is what centres the word.
        widths[i] = e.x_advance * 1.02;
        total += widths[i];
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Two passes, because with shadow and letter drawn together the shadow of one letter would
    // fall on the letter before it.
    for (int pass = 0; pass < 2; ++pass) {  // the shadow under all letters, then the letters
        double x = (w - total) / 2;
        for (int i = 0; i < 4; ++i) {
            // Odd letters go up and even ones down, as y points down: at height 240 by 12 and 7.2
            // pixels. The rotation alternates in the same way.
            const double lift = (i % 2 ? -0.05 : 0.03) * h;
            cairo_save(cr);
            cairo_translate(cr, x + widths[i] / 2, baseline + lift);
            cairo_rotate(cr, (i % 2 ? 0.06 : -0.07));
            cairo_new_path(cr);
            // The letter's path starts half its width to the left, so the letter turns about the
            // middle of its baseline and not about its left corner.
            cairo_move_to(cr, -widths[i] / 2, 0);
            cairo_text_path(cr, letters[i]);
            if (pass == 0) {
                cairo_translate(cr, 0, h * 0.05);
                SetColor(cr, kInk, 0.25);
                // The shadow's stroke is wider than the ink ring's, 0.3 against 0.16 of the size,
                // so it shows 0.07 of the size beyond the ring.
                cairo_set_line_width(cr, size * 0.3);
                cairo_stroke(cr);
            } else {
                SetColor(cr, kInk);
                cairo_set_line_width(cr, size * 0.16);
                cairo_stroke_preserve(cr);
                SetColor(cr, colours[i]);
                // The fill hides the inner half of the ink stroke, which leaves a ring of 0.08 of
                // the size outside the letter. The path is kept once more to serve as the clip.
                cairo_fill_preserve(cr);
                // A highlight along the top of each letter.
                cairo_clip(cr);
                // The band runs from one size above the baseline down to 0.68 of it, and the clip
                // keeps it inside the letter. The restore below drops the clip before the next
                // letter.
                cairo_rectangle(cr, -widths[i], -size, 2 * widths[i], size * 0.32);
                SetColor(cr, kWhite, 0.28);
                cairo_fill(cr);
            }
            cairo_restore(cr);
            x += widths[i];
        }
    }
    // Centred on the second letter by adding up the widths before it, so it follows the letter if
    // the font changes.
    const double starX = (w - total) / 2 + widths[0] + widths[1] / 2, starY = baseline - size * 0.8;
    StarPath(cr, starX, starY, size * 0.17, size * 0.08, 5, 0.2);
    FillAndStroke(cr, kGold, kInk, size * 0.04);
}

// Builds the recipes without drawing anything; the functions run later, when the sheet is written.
// They therefore take what they need by value, such as the button colour and the icon name, and
// hold no reference to the loops here.
std::vector<SpriteRecipe> InterfaceSprites() {
    std::vector<SpriteRecipe> out;
    auto add = [&](std::string name, int w, int h, std::function<void(cairo_t*)> draw) {
        out.push_back({std::move(name), w, h, 0.5, 0.5, std::move(draw)});
    };
    const struct {
        const char* name;
        Rgb color;
    } buttons[] = {{"Button_Primary", kOrange},
                   {"Button_Secondary", kSky},
                   {"Button_Confirm", kGrass},
                   {"Button_Cancel", kRose}};
    for (auto& b : buttons) {
        Rgb color = b.color;
        add(b.name, 240, 84, [color](cairo_t* cr) { Button(cr, 240, 84, color, false, false); });
        add(std::string(b.name) + "_Pressed", 240, 84,
            [color](cairo_t* cr) { Button(cr, 240, 84, color, true, false); });
    }
    add("Button_Round", 104, 104, [](cairo_t* cr) { Button(cr, 104, 104, kOrange, false, true); });
    add("Button_Round_Pressed", 104, 104, [](cairo_t* cr) { Button(cr, 104, 104, kOrange, true, true); });
    add("Button_Shutter", 140, 140, [](cairo_t* cr) {
        Button(cr, 140, 140, kWhite, false, true);
        // Centred at 67, not 70, because Button raises the centre of its round face by 3.
        cairo_arc(cr, 70, 67, 40, 0, 2 * M_PI);
        FillAndStroke(cr, kRose, kInk, 3);
    });
    add("Panel", 256, 256, [](cairo_t* cr) { Panel(cr, 256, 256, Rgb{1.0, 0.98, 0.93}, kOrange); });
    add("Panel_Dark", 256, 256, [](cairo_t* cr) { Panel(cr, 256, 256, Rgb{0.2, 0.2, 0.32}, kGold); });
    add("PopUp", 420, 300, [](cairo_t* cr) { Panel(cr, 420, 300, kWhite, kSky); });
    add("Drawer", 512, 200, [](cairo_t* cr) {
        // Taller than its picture on purpose of shape: 4 + 230 = 234 against a height of 200, so
        // the bottom edge and lower corners are cut off and the drawer looks open below.
        RoundedRectPath(cr, 4, 4, 504, 230, 30);
        FillAndStroke(cr, Rgb{0.98, 0.95, 1.0}, Rgb{0.5, 0.3, 0.85}, 6);
    });
    add("Frame_Card", 140, 190, [](cairo_t* cr) {
        // A bare outline with a transparent middle. The 8 wide line leaves an opening of 124 by
        // 174, into which a collection picture of 120 by 168 fits.
        RoundedRectPath(cr, 4, 4, 132, 182, 12);
        SetColor(cr, kGold);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    });
    add("Frame_Photo", 256, 256, [](cairo_t* cr) { PhotoFrame(cr, 256); });
    add("ScanFrame", 512, 512, [](cairo_t* cr) { ScanFrame(cr, 512); });
    add("Toggle_Background", 120, 60, [](cairo_t* cr) {
        RoundedRectPath(cr, 3, 3, 114, 54, 27);
        FillAndStroke(cr, kGrey, kInk, 3);
    });
    add("Toggle_On", 120, 60, [](cairo_t* cr) {
        RoundedRectPath(cr, 3, 3, 114, 54, 27);
        FillAndStroke(cr, kGrass, kInk, 3);
        // The knob sits 30 from the right end here and 30 from the left end in Toggle_Off, on the
        // same track, so swapping the two pictures moves nothing but the knob and the colour.
        cairo_arc(cr, 90, 30, 22, 0, 2 * M_PI);
        FillAndStroke(cr, kWhite, kInk, 3);
    });
    add("Toggle_Off", 120, 60, [](cairo_t* cr) {
        RoundedRectPath(cr, 3, 3, 114, 54, 27);
        FillAndStroke(cr, kGrey, kInk, 3);
        cairo_arc(cr, 30, 30, 22, 0, 2 * M_PI);
        FillAndStroke(cr, kWhite, kInk, 3);
    });
    add("Toggle_Checkmark", 60, 60, [](cairo_t* cr) {
        cairo_arc(cr, 30, 30, 26, 0, 2 * M_PI);
        FillAndStroke(cr, kGrass, kInk, 3);
        cairo_move_to(cr, 17, 31);
        cairo_line_to(cr, 26, 40);
        cairo_line_to(cr, 43, 20);
        SetColor(cr, kWhite);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
    add("Slider_Background", 320, 28, [](cairo_t* cr) {
        RoundedRectPath(cr, 2, 2, 316, 24, 12);
        FillAndStroke(cr, Rgb{0.85, 0.86, 0.9}, kInk, 2.5);
    });
    add("Slider_Fill", 320, 28, [](cairo_t* cr) {
        // Same outline as Slider_Background, so the one covers the other exactly when laid over
        // it.
        RoundedRectPath(cr, 2, 2, 316, 24, 12);
        FillAndStroke(cr, kOrange, kInk, 2.5);
    });
    add("Slider_Handle", 52, 52, [](cairo_t* cr) {
        cairo_arc(cr, 26, 26, 22, 0, 2 * M_PI);
        FillAndStroke(cr, kWhite, kInk, 3.5);
        cairo_arc(cr, 26, 26, 9, 0, 2 * M_PI);
        SetColor(cr, kOrange);
        cairo_fill(cr);
    });
    add("Background_Menu", 512, 512, [](cairo_t* cr) { MenuBackground(cr, 512); });
    add("Logo", 600, 240, [](cairo_t* cr) { Logo(cr, 600, 240); });
    add("Loading_Spinner", 128, 128, [](cairo_t* cr) {
        for (int i = 0; i < 12; ++i) {
            double a = 2 * M_PI * i / 12;
            // The dots grow from radius 4 to 10.6 and from alpha 0.36 short of 0.66 upward as they
            // go round clockwise, which makes the last one the head of a fading trail.
            cairo_arc(cr, 64 + 46 * std::cos(a), 64 + 46 * std::sin(a), 4 + i * 0.6, 0, 2 * M_PI);
            SetColor(cr, kWhite, 0.3 + 0.06 * i);
            cairo_fill(cr);
        }
    });
    for (const char* icon :
         {"Icon_Camera",     "Icon_Photo",    "Icon_SwitchCamera", "Icon_Card",  "Icon_Tattoo",
          "Icon_Face",       "Icon_Settings", "Icon_Music",        "Icon_Sound", "Icon_Share",
          "Icon_Save",       "Icon_Back",     "Icon_Home",         "Icon_Close", "Icon_Bin",
          "Icon_Collection", "Icon_Sticker",  "Icon_Check",        "Icon_Lock",  "Icon_Shutter",
          "Icon_Mirror",     "Icon_Duplicate"}) {
        std::string name = icon;
        add(name, 96, 96, [name](cairo_t* cr) { Icon(cr, name); });
    }
    return out;
}

}  // namespace

// Gathers the recipes for the cast-dependent sheets, writes them in a fixed order and then writes
// the interface sheet. The first sheet that fails ends the work, with those before it already
// written and listed.
Status WriteSpriteSheets(const Cast& cast, const StickerPlan& plan, const std::filesystem::path& folder,
                         Manifest& manifest) {
    std::vector<Marker> markers = cast.Markers();
    std::vector<SpriteRecipe> collection, faceItems, portraits, characters, stickers;
    for (const Marker& m : markers) {
        collection.push_back(CollectionPicture(m));
        // A tattoo is in two sheets under the same sprite name, with its print in one and the head
        // with its emblem in the other.
        if (m.kind == MarkerKind::Tattoo) faceItems.push_back(FaceItemPicture(m));
    }
    for (const Character& c : cast.characters) {
        // The recipes keep a pointer into the cast, which stays valid as they are all used before
        // this function returns.
        const Character* ch = &c;
        portraits.push_back(
            {"PP_" + c.token, 256, 256, 0.5, 0.5, [ch](cairo_t* cr) { DrawPortrait(cr, *ch, 256); }});
        characters.push_back({c.token, 256, 256, 0.5, 0.5, [ch](cairo_t* cr) {
                                  // A figure reaching 1 unit from its origin takes 104 pixels, and
                                  // the border and its rim add 9.5, so 113.5 of the 128 available
                                  // are used.
                                  DrawCutOut(cr, 256, 256, 8,
                                             [ch](cairo_t* lc) { Figure(lc, *ch, 128, 128, 104); });
                              }});
        for (const std::string& pose : plan.characterStickers)
            stickers.push_back({c.token + "_" + pose, 200, 200, 0.5, 0.5,
                                [ch, pose](cairo_t* cr) { DrawCharacterSticker(cr, *ch, pose, 200); }});
    }
    for (const std::string& name : plan.sharedStickers)
        stickers.push_back(
            {name, 160, 160, 0.5, 0.5, [name](cairo_t* cr) { DrawSharedSticker(cr, name, 160); }});

    const std::pair<const char*, std::vector<SpriteRecipe>*> sheets[] = {{"Collection", &collection},
                                                                         {"FaceItems", &faceItems},
                                                                         {"Portraits", &portraits},
                                                                         {"Characters", &characters},
                                                                         {"Stickers", &stickers}};
    for (auto& [name, sprites] : sheets) {
        Status written = WriteSpriteSheet(name, *sprites, folder);
        if (!written) return written;
        // Within this loop a sheet enters the manifest after it has been written.
        manifest.spriteSheets.push_back(name);
    }
    manifest.spriteSheets.push_back("Interface");
    return WriteSpriteSheet("Interface", InterfaceSprites(), folder);
}

}  // namespace kivo::content
