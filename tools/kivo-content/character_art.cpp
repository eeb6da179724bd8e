// Cartoon figures: body, head, face, ears or horns, wings, tails and markings in the character's colours.
#include "character_art.h"

#include <cmath>
#include <optional>

#include "anatomy.h"
#include "canvas.h"
#include "emblems.h"
#include "random.h"

namespace kivo::content {
namespace {

// Outline width in drawing-box units, not pixels: at 100 pixels per unit it is 3.5 pixels. Finer
// lines are given as fractions of it.
constexpr double kLine = 0.035;
const Rgb kGold{1.0, 0.82, 0.15};
const Rgb kBlush{1.0, 0.45, 0.55};

// Draws one character in one pose, part by part, in the anatomy's drawing box. Several parts begin
// with a move or an arc without clearing the path, so each part has to leave the current path
// empty for the next one. It keeps references to the character and pose, which must outlive it.
class Figure {
  public:
    Figure(cairo_t* cr, const Character& c, const Pose& pose)
        : cr_(cr), c_(c), s_(c.shape), a_(AnatomyOf(c.shape)), pose_(pose) {
        // Without a seed text there is no generator, and FurInside then returns at once, leaving
        // flat colours.
        if (!pose.textureSeed.empty()) fur_.emplace(pose.textureSeed);
    }

    // Paints from back to front, since later parts cover earlier ones. Wings, tail, ears and feet
    // come before the body so that their inner ends are hidden; arms, head and face lie over it;
    // horn, sprout and crown come last to sit in front of the head.
    void Draw() {
        cairo_save(cr_);
        cairo_rotate(cr_, pose_.tilt);
        // Cairo applies the latest transform to the coordinates first, so the figure is mirrored
        // and then tilted. A mirrored figure therefore leans the same way as a plain one for the
        // same tilt.
        if (pose_.mirror) cairo_scale(cr_, -1, 1);
        Wings();
        Tail();
        if (s_.ears == "quills") Quills();
        if (s_.ears == "rays") Rays();
        EarsBehind();
        if (a_.feet) Feet();
        Body();
        if (a_.arms) Arms();
        if (a_.separateHead) Head();
        Face();
        if (s_.ears == "unicorn") UnicornHorn();
        if (s_.ears == "leaf") Sprout();
        if (s_.crown) Crown();
        cairo_restore(cr_);
    }

  private:
    // Uses up the current path, so a shape that is needed again must be built again.
    void Outline(Rgb fill, double alpha = 1.0) { FillAndStroke(cr_, fill, c_.outline, kLine, alpha); }

    // Short fur strokes and speckles inside the current path, in shades of the base colour.
    void FurInside(Rgb base) {
        if (!fur_) return;
        double x1, y1, x2, y2;
        // The extents must be read while the path is still there; they bound the random positions
        // below.
        cairo_fill_extents(cr_, &x1, &y1, &x2, &y2);
        cairo_save(cr_);
        // The clip trims marks that run over the edge. The path is then dropped, as the first mark
        // would otherwise be added to it. Callers must rebuild or clear the path afterwards,
        // because it is gone with fur but still there without.
        cairo_clip_preserve(cr_);
        cairo_new_path(cr_);
        // The number follows the bounding box, so small parts are as dense as large ones. The
        // round body, untilted, is about 1.32 by 1.32, giving 1.74 * 180, or some 313 marks.
        int marks = int((x2 - x1) * (y2 - y1) * 180);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < marks; ++i) {
            // Body, belly and head take their numbers in turn from the same generator, so an extra
            // draw here would also change the marks that come later.
            double x = fur_->Uniform(x1, x2), y = fur_->Uniform(y1, y2);
            double t = fur_->Uniform(0.12, 0.3);
            SetColor(cr_, fur_->Chance(0.5) ? Darker(base, t) : Lighter(base, t));
            if (fur_->Chance(0.6)) {
                double ang = fur_->Uniform(0, 2 * M_PI), len = fur_->Uniform(0.03, 0.07);
                cairo_set_line_width(cr_, fur_->Uniform(0.008, 0.016));
                cairo_move_to(cr_, x, y);
                cairo_line_to(cr_, x + len * std::cos(ang), y + len * std::sin(ang));
                cairo_stroke(cr_);
            } else {
                cairo_arc(cr_, x, y, fur_->Uniform(0.006, 0.016), 0, 2 * M_PI);
                cairo_fill(cr_);
            }
        }
        cairo_restore(cr_);
    }

    // Only builds the path, replacing the current one, so Body can call it anew for filling,
    // clipping and stroking. A body word added to ShapeChoices needs a branch here and in Belly,
    // or nothing is drawn for it.
    void BodyPath() {
        const std::string& b = s_.body;
        cairo_new_path(cr_);
        if (b == "round") {
            cairo_arc(cr_, 0, 0.28, 0.66, 0, 2 * M_PI);
        } else if (b == "tall") {
            Ellipse(0, 0.5, 0.4, 0.42);
        } else if (b == "pear") {
            // With a separate head the pear starts at y = 0.45 - 0.47 = -0.02, leaving room above.
            // A merged one starts at 0.2 - 0.72 = -0.52, because the face is drawn on the body
            // itself.
            double cy = a_.separateHead ? 0.45 : 0.2, ry = a_.separateHead ? 0.47 : 0.72;
            double rx = a_.separateHead ? 0.5 : 0.6;
            cairo_move_to(cr_, 0, cy - ry);
            cairo_curve_to(cr_, rx * 0.75, cy - ry, rx * 1.05, cy + ry * 0.3, rx, cy + ry * 0.6);
            cairo_curve_to(cr_, rx * 0.9, cy + ry, -rx * 0.9, cy + ry, -rx, cy + ry * 0.6);
            cairo_curve_to(cr_, -rx * 1.05, cy + ry * 0.3, -rx * 0.75, cy - ry, 0, cy - ry);
            cairo_close_path(cr_);
        } else if (b == "blocky") {
            RoundedRectPath(cr_, -0.42, 0.06, 0.84, 0.8, 0.16);
        } else if (b == "flame") {
            // Runs from the tip down the right side and back up the left. The side tongues peak at
            // (0.48, -0.55) and (-0.5, -0.4), so the two halves are not mirror images.
            cairo_move_to(cr_, 0, -0.9);
            cairo_curve_to(cr_, 0.1, -0.55, 0.32, -0.5, 0.28, -0.2);
            cairo_curve_to(cr_, 0.42, -0.35, 0.5, -0.42, 0.48, -0.55);
            cairo_curve_to(cr_, 0.68, -0.2, 0.62, 0.9, 0, 0.92);
            cairo_curve_to(cr_, -0.62, 0.9, -0.68, -0.1, -0.5, -0.4);
            cairo_curve_to(cr_, -0.44, -0.2, -0.3, -0.2, -0.26, -0.28);
            cairo_curve_to(cr_, -0.3, -0.55, -0.12, -0.6, 0, -0.9);
            cairo_close_path(cr_);
        } else if (b == "gown") {
            cairo_move_to(cr_, -0.17, -0.1);
            cairo_line_to(cr_, 0.17, -0.1);
            cairo_curve_to(cr_, 0.3, 0.3, 0.6, 0.7, 0.66, 0.9);
            cairo_curve_to(cr_, 0.4, 1.0, 0.2, 0.86, 0, 0.96);
            cairo_curve_to(cr_, -0.2, 0.86, -0.4, 1.0, -0.66, 0.9);
            cairo_curve_to(cr_, -0.6, 0.7, -0.3, 0.3, -0.17, -0.1);
            cairo_close_path(cr_);
        }
    }

    // Adds an ellipse to the current path without clearing it. The stretch is undone before anyone
    // strokes, so the outline keeps an even width all round. Neither radius may be 0, as a zero
    // scale puts the cairo context into an error state.
    void Ellipse(double cx, double cy, double rx, double ry) {
        cairo_save(cr_);
        cairo_translate(cr_, cx, cy);
        cairo_scale(cr_, rx, ry);
        // Keeps cairo from joining the ellipse to an earlier point with a straight line.
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr_);
    }

    // Builds the same path three times: to fill it, to clip the belly and markings to it, and to
    // stroke it. The stroke comes last so that the markings do not cover the inner half of the
    // outline.
    void Body() {
        BodyPath();
        SetColor(cr_, c_.body);
        cairo_fill_preserve(cr_);
        FurInside(c_.body);
        cairo_save(cr_);
        BodyPath();
        cairo_clip(cr_);
        Belly();
        Pattern();
        // Lifts the clip; otherwise the outer half of the outline and the parts drawn later would
        // be cut off at the body's edge.
        cairo_restore(cr_);
        BodyPath();
        SetColor(cr_, c_.outline);
        cairo_set_line_width(cr_, kLine);
        cairo_stroke(cr_);
    }

    // Called by Body with its clip in place, after the body colour and before the markings, which
    // may therefore lie over the belly.
    void Belly() {
        const std::string& b = s_.body;
        cairo_new_path(cr_);
        if (b == "round")
            Ellipse(0, 0.52, 0.38, 0.3);
        else if (b == "tall")
            Ellipse(0, 0.56, 0.26, 0.3);
        else if (b == "pear")
            Ellipse(0, a_.separateHead ? 0.55 : 0.45, 0.34, 0.36);
        else if (b == "blocky")
            RoundedRectPath(cr_, -0.24, 0.22, 0.48, 0.46, 0.08);
        else if (b == "flame")
            Ellipse(0, 0.55, 0.3, 0.3);
        else if (b == "gown") {
            cairo_move_to(cr_, -0.1, -0.1);
            cairo_line_to(cr_, 0.1, -0.1);
            cairo_line_to(cr_, 0.3, 0.92);
            cairo_line_to(cr_, -0.3, 0.92);
            cairo_close_path(cr_);
        }
        SetColor(cr_, c_.belly);
        cairo_fill_preserve(cr_);
        FurInside(c_.belly);
        // Without fur the belly path is still current here, and Pattern would paint it again in
        // the colour of the markings.
        cairo_new_path(cr_);
    }

    // Relies on the clip set by Body: stripes reach from x = -0.7 to 0.7 and some spots lie near
    // the edge, so what sticks out is cut off. The word "none" matches no branch and draws
    // nothing.
    void Pattern() {
        const std::string& p = s_.pattern;
        Rgb mark = Darker(c_.body, 0.35);
        if (p == "stripes") {
            SetColor(cr_, mark);
            for (int i = -3; i <= 3; ++i) {
                // The seven bands are centred 0.16 apart, from 0.45 - 0.48 = -0.03 down to 0.93.
                // They are gathered in one path and filled together after the loop.
                double y = 0.45 + i * 0.16;
                cairo_move_to(cr_, -0.7, y - 0.03);
                cairo_curve_to(cr_, -0.3, y + 0.04, 0.3, y + 0.04, 0.7, y - 0.03);
                cairo_line_to(cr_, 0.7, y + 0.03);
                cairo_curve_to(cr_, 0.3, y + 0.1, -0.3, y + 0.1, -0.7, y + 0.03);
                cairo_close_path(cr_);
            }
            cairo_fill(cr_);
        } else if (p == "spots") {
            const double spots[][3] = {{-0.45, 0.05, 0.09}, {0.5, 0.2, 0.11},   {-0.3, 0.7, 0.08},
                                       {0.35, 0.72, 0.07},  {0.1, -0.25, 0.06}, {-0.55, 0.45, 0.06}};
            SetColor(cr_, c_.accent);
            for (auto& s : spots) {
                // Starts each spot afresh, or lines would join the circles and show up when they
                // are stroked.
                cairo_new_sub_path(cr_);
                cairo_arc(cr_, s[0], s[1], s[2], 0, 2 * M_PI);
            }
            cairo_fill_preserve(cr_);
            SetColor(cr_, c_.outline);
            cairo_set_line_width(cr_, kLine * 0.5);
            cairo_stroke(cr_);
        } else if (p == "gems") {
            const double gems[][3] = {{0, 0.3, 0.07}, {-0.22, 0.5, 0.05}, {0.22, 0.5, 0.05}, {0, 0.72, 0.06}};
            for (int i = 0; i < 4; ++i) {
                auto& g = gems[i];
                cairo_move_to(cr_, g[0], g[1] - g[2] * 1.4);
                cairo_line_to(cr_, g[0] + g[2], g[1]);
                cairo_line_to(cr_, g[0], g[1] + g[2] * 1.4);
                cairo_line_to(cr_, g[0] - g[2], g[1]);
                cairo_close_path(cr_);
                FillAndStroke(cr_, i % 2 ? c_.accent : Lighter(c_.accent, 0.5), c_.outline, kLine * 0.5);
            }
        } else if (p == "chevrons") {
            cairo_set_line_width(cr_, 0.035);
            SetColor(cr_, Darker(c_.belly, 0.35));
            for (int row = 0; row < 3; ++row)
                for (int col = -1; col <= 1; ++col) {
                    // Odd rows move by 0.09, half the column step of 0.18, so the marks interlock:
                    // row 1, column 0 lies at x = 0.09, y = 0.46.
                    double x = col * 0.18 + (row % 2) * 0.09, y = 0.3 + row * 0.16;
                    cairo_move_to(cr_, x - 0.06, y);
                    cairo_line_to(cr_, x, y + 0.05);
                    cairo_line_to(cr_, x + 0.06, y);
                    cairo_stroke(cr_);
                }
        } else if (p == "stars") {
            const double stars[][2] = {{-0.4, 0.7}, {0.42, 0.62}, {-0.15, 0.35},
                                       {0.2, 0.2},  {0.1, 0.8},   {-0.3, 0.5}};
            SetColor(cr_, c_.accent);
            for (auto& s : stars) StarPath(cr_, s[0], s[1], 0.07, 0.03, 5, 0);
            cairo_fill(cr_);
        } else if (p == "bolts") {
            SetColor(cr_, c_.outline);
            for (double x : {-0.34, 0.34})
                for (double y : {0.16, 0.76}) {
                    cairo_new_sub_path(cr_);
                    cairo_arc(cr_, x, y, 0.03, 0, 2 * M_PI);
                }
            // The four rivets are painted before the dial's arc begins; otherwise the dial would
            // be joined to the last of them.
            cairo_fill(cr_);
            // A dial on the chest plate.
            cairo_arc(cr_, 0, 0.45, 0.11, 0, 2 * M_PI);
            FillAndStroke(cr_, c_.accent, c_.outline, kLine * 0.6);
            cairo_move_to(cr_, 0, 0.45);
            cairo_line_to(cr_, 0.06, 0.38);
            cairo_set_line_width(cr_, kLine * 0.6);
            cairo_stroke(cr_);
        }
    }

    // A square head has a fixed size, 0.88 wide around x = 0 and from headY - 0.4 to headY + 0.38;
    // headR does not change it. Ears and crown are still placed by headR, so that value has to
    // suit the square too.
    void HeadPath() {
        cairo_new_path(cr_);
        if (s_.head == "square")
            RoundedRectPath(cr_, -0.44, a_.headY - 0.4, 0.88, 0.78, 0.14);
        else
            cairo_arc(cr_, a_.headX, a_.headY, a_.headR, 0, 2 * M_PI);
    }

    // Called only for figures with a separate head. Like Body it fills, clips and then strokes,
    // rebuilding the path each time, so the muzzle stays inside the head and under its outline.
    void Head() {
        HeadPath();
        SetColor(cr_, c_.body);
        cairo_fill_preserve(cr_);
        FurInside(c_.body);
        // A lighter muzzle under the eyes.
        cairo_save(cr_);
        HeadPath();
        cairo_clip(cr_);
        cairo_new_path(cr_);
        Ellipse(a_.faceX, a_.faceY + 0.16 * a_.faceScale, 0.26 * a_.faceScale, 0.17 * a_.faceScale);
        SetColor(cr_, c_.belly);
        cairo_fill(cr_);
        cairo_restore(cr_);
        HeadPath();
        SetColor(cr_, c_.outline);
        cairo_set_line_width(cr_, kLine);
        cairo_stroke(cr_);
    }

    // Layers the white, the pupil and a small highlight. The offsets grow with the pupil: for
    // 0.055 it moves about 0.014 right and 0.008 down, and the highlight has a radius of about
    // 0.019 up to the left.
    void Eye(double x, double y, double rx, double ry, double pupil) {
        cairo_new_path(cr_);
        Ellipse(x, y, rx, ry);
        Outline(kWhite);
        cairo_arc(cr_, x + pupil * 0.25, y + pupil * 0.15, pupil, 0, 2 * M_PI);
        SetColor(cr_, kInk);
        cairo_fill(cr_);
        cairo_arc(cr_, x - pupil * 0.2, y - pupil * 0.35, pupil * 0.35, 0, 2 * M_PI);
        SetColor(cr_, kWhite);
        cairo_fill(cr_);
    }

    // Places the features relative to the face centre and scales them by faceScale, so the same
    // code serves separate and merged heads. Line widths are not scaled.
    void Face() {
        double fx = a_.faceX, fy = a_.faceY, k = a_.faceScale;
        const std::string& e = s_.eyes;
        if (e == "single") {
            Eye(fx, fy - 0.04 * k, 0.16 * k, 0.18 * k, 0.09 * k);
        } else {
            double dx = 0.15 * k, rx = 0.09 * k, ry = 0.11 * k, pupil = 0.055 * k;
            if (e == "big") rx = 0.11 * k, ry = 0.13 * k, pupil = 0.07 * k;
            if (e == "huge") {
                // The rings behind huge eyes have radius 0.15 * 1.3 = 0.195, slightly more than
                // the 0.19 from the centre to each eye, so they meet in the middle.
                dx = 0.19 * k, rx = 0.15 * k, ry = 0.15 * k, pupil = 0.08 * k;
                for (int side : {-1, 1}) {
                    cairo_arc(cr_, fx + side * dx, fy - 0.04 * k, rx * 1.3, 0, 2 * M_PI);
                    Outline(c_.belly);
                }
            }
            for (int side : {-1, 1}) Eye(fx + side * dx, fy - 0.04 * k, rx, ry, pupil);
            if (e == "narrow") {
                // Heavy brows make a determined look.
                SetColor(cr_, c_.outline);
                cairo_set_line_width(cr_, kLine * 1.4);
                cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
                for (int side : {-1, 1}) {
                    // The outer end is higher than the inner one, so the brows slope down towards
                    // the nose. With scale 1 and the face at (0, 0), the right brow runs from
                    // (0.24, -0.161) to (0.051, -0.095).
                    cairo_move_to(cr_, fx + side * (dx + rx), fy - 0.04 * k - ry * 1.1);
                    cairo_line_to(cr_, fx + side * (dx - rx * 1.1), fy - 0.04 * k - ry * 0.5);
                    cairo_stroke(cr_);
                }
            }
        }
        // Cheeks, then a smile.
        SetColor(cr_, kBlush, 0.7);
        for (int side : {-1, 1}) {
            cairo_new_path(cr_);
            Ellipse(fx + side * 0.27 * k, fy + 0.1 * k, 0.06 * k, 0.04 * k);
            cairo_fill(cr_);
        }
        cairo_new_path(cr_);
        if (s_.ears == "tufts") {  // a beak
            cairo_move_to(cr_, fx - 0.06 * k, fy + 0.1 * k);
            cairo_line_to(cr_, fx + 0.06 * k, fy + 0.1 * k);
            cairo_line_to(cr_, fx, fy + 0.22 * k);
            cairo_close_path(cr_);
            // The beak takes the accent colour only if its red part is above 0.6, and gold
            // otherwise. The return leaves out the smile and also the fang.
            Outline(c_.accent.r > 0.6 ? c_.accent : kGold);
            return;
        }
        // The angles are 27 and 153 degrees. With y down this is the lower part of the circle, and
        // closing the path adds the straight upper lip.
        cairo_arc(cr_, fx, fy + 0.1 * k, 0.1 * k, 0.15 * M_PI, 0.85 * M_PI);
        cairo_close_path(cr_);
        SetColor(cr_, Mix(kBlush, kInk, 0.5));
        cairo_fill_preserve(cr_);
        SetColor(cr_, c_.outline);
        cairo_set_line_width(cr_, kLine * 0.8);
        cairo_stroke(cr_);
        // The tail word decides this, so changing a character's tail also changes its mouth.
        if (s_.tail == "spiky") {  // a fang
            cairo_move_to(cr_, fx + 0.03 * k, fy + 0.13 * k);
            cairo_line_to(cr_, fx + 0.07 * k, fy + 0.13 * k);
            cairo_line_to(cr_, fx + 0.05 * k, fy + 0.18 * k);
            cairo_close_path(cr_);
            Outline(kWhite);
        }
    }

    // A point on the head's rim at an angle from straight up (radians, positive to the right).
    void OnRim(double angle, double out, double& x, double& y) {
        // A negative out gives a point inside the rim, used to tuck the roots of ears under the
        // head. With headR 0.4 and the head at (0, 0), angle 0 and out 0.3 give (0, -0.7).
        x = a_.headX + std::sin(angle) * (a_.headR + out);
        y = a_.headY - std::cos(angle) * (a_.headR + out);
    }

    // Draw calls this before the body and head so that their fills hide the roots. Leaf, quills
    // and rays match no branch because they have their own methods; a unicorn gets its ears here
    // and its horn later.
    void EarsBehind() {
        const std::string& e = s_.ears;
        for (int side : {-1, 1}) {
            double bx, by, tx, ty;
            if (e == "horns") {
                OnRim(side * 0.55, -0.05, bx, by);
                OnRim(side * 0.75, 0.32, tx, ty);
                cairo_move_to(cr_, bx - 0.08, by + 0.02);
                cairo_curve_to(cr_, bx - 0.05, by - 0.2, tx - side * 0.1, ty - 0.05, tx, ty);
                cairo_curve_to(cr_, tx - side * 0.02, ty + 0.12, bx + 0.1, by - 0.1, bx + 0.08, by + 0.04);
                cairo_close_path(cr_);
                Outline(c_.accent);
            } else if (e == "long") {
                cairo_save(cr_);
                // The origin moves to the ear's centre before the turn, so each ear leans outwards
                // about its own middle. The centre is 0.22 above the head and the half height
                // 0.36, which leaves about 0.14 behind the head.
                cairo_translate(cr_, side * 0.17, a_.headY - a_.headR - 0.22);
                cairo_rotate(cr_, side * 0.18);
                cairo_new_path(cr_);
                Ellipse(0, 0, 0.12, 0.36);
                Outline(c_.body);
                Ellipse(0, 0.03, 0.06, 0.26);
                SetColor(cr_, c_.accent);
                cairo_fill(cr_);
                cairo_restore(cr_);
            } else if (e == "pointy" || e == "tufts" || e == "unicorn") {
                // The three kinds share one triangle: its base spans 0.32 radians either side of
                // spread, and its tip lies 0.12 further out. For tufts the base runs from 0.38 to
                // 1.02 and the tip is at 0.82.
                double spread = e == "tufts" ? 0.7 : 0.6, height = e == "pointy" ? 0.34 : 0.22;
                OnRim(side * (spread - 0.32), -0.06, bx, by);
                OnRim(side * (spread + 0.32), -0.06, tx, ty);
                double px, py;
                OnRim(side * (spread + 0.12), height, px, py);
                cairo_move_to(cr_, bx, by);
                cairo_line_to(cr_, px, py);
                cairo_line_to(cr_, tx, ty);
                cairo_close_path(cr_);
                Outline(e == "tufts" ? Darker(c_.body, 0.2) : c_.body);
                if (e == "pointy") {
                    double ix, iy;
                    OnRim(side * (spread + 0.1), height * 0.6, ix, iy);
                    // The inner ear's lower corners lie a third of the way from the base corners
                    // to the tip, then 0.05 lower, which keeps a rim of body colour around it.
                    cairo_move_to(cr_, (bx * 2 + px) / 3, (by * 2 + py) / 3 + 0.05);
                    cairo_line_to(cr_, ix, iy);
                    cairo_line_to(cr_, (tx * 2 + px) / 3, (ty * 2 + py) / 3 + 0.05);
                    cairo_close_path(cr_);
                    SetColor(cr_, c_.accent);
                    cairo_fill(cr_);
                }
            } else if (e == "round") {
                // The centre lies on the rim itself, so the head later covers the inner part and a
                // rounded ear remains.
                OnRim(side * 0.7, 0.0, bx, by);
                cairo_arc(cr_, bx, by, 0.15, 0, 2 * M_PI);
                Outline(c_.body);
                cairo_arc(cr_, bx, by, 0.08, 0, 2 * M_PI);
                SetColor(cr_, c_.belly);
                cairo_fill(cr_);
            } else if (e == "antennae") {
                OnRim(side * 0.4, -0.02, bx, by);
                OnRim(side * 0.55, 0.3, tx, ty);
                cairo_move_to(cr_, bx, by);
                cairo_line_to(cr_, tx, ty);
                SetColor(cr_, c_.outline);
                cairo_set_line_width(cr_, kLine);
                cairo_stroke(cr_);
                // Drawn after the stalk so that the ball covers its end.
                cairo_arc(cr_, tx, ty, 0.07, 0, 2 * M_PI);
                Outline(c_.accent);
            }
        }
    }

    void UnicornHorn() {
        double bx, by, tx, ty;
        OnRim(0, -0.04, bx, by);
        OnRim(0, 0.38, tx, ty);
        cairo_move_to(cr_, bx - 0.08, by);
        cairo_line_to(cr_, tx, ty);
        cairo_line_to(cr_, bx + 0.08, by);
        cairo_close_path(cr_);
        Outline(kGold);
        SetColor(cr_, c_.accent);
        cairo_set_line_width(cr_, kLine * 0.7);
        for (int i = 1; i <= 3; ++i) {
            double t = i / 4.0;
            // The marks sit at 1/4, 1/2 and 3/4 of the height. The horn's half width shrinks
            // evenly from 0.08 to 0 at the tip, so theirs are 0.06, 0.04 and 0.02 and they end at
            // its edges.
            double y = by + (ty - by) * t, hw = 0.08 * (1 - t);
            cairo_move_to(cr_, -hw, y + 0.03);
            cairo_line_to(cr_, hw, y - 0.02);
        }
        cairo_stroke(cr_);
    }

    // Draws the stem first, then two mirrored leaves that both start from its upper end, so their
    // outlines cover the joint.
    void Sprout() {
        double bx, by;
        OnRim(0, -0.02, bx, by);
        cairo_move_to(cr_, bx, by);
        cairo_curve_to(cr_, bx, by - 0.12, bx + 0.03, by - 0.16, bx + 0.02, by - 0.22);
        SetColor(cr_, c_.outline);
        cairo_set_line_width(cr_, kLine);
        cairo_stroke(cr_);
        for (int side : {-1, 1}) {
            double lx = bx + 0.02, ly = by - 0.22;
            cairo_move_to(cr_, lx, ly);
            cairo_curve_to(cr_, lx + side * 0.1, ly - 0.18, lx + side * 0.3, ly - 0.1, lx + side * 0.32,
                           ly - 0.02);
            cairo_curve_to(cr_, lx + side * 0.22, ly + 0.06, lx + side * 0.08, ly + 0.04, lx, ly);
            cairo_close_path(cr_);
            Outline(Lighter(c_.body, 0.25));
        }
    }

    // Sized from the head: headR 0.4 gives w = 0.3, outer points at x = -0.34 and 0.34, and a
    // middle point 0.26 above the head's top. The base lies 0.06 below that top so no gap shows.
    // It is centred on x = 0, and so fits a head whose headX is 0.
    void Crown() {
        double top = a_.headY - a_.headR;
        double w = a_.headR * 0.75;
        cairo_move_to(cr_, -w, top + 0.06);
        cairo_line_to(cr_, -w - 0.04, top - 0.2);
        cairo_line_to(cr_, -w * 0.5, top - 0.06);
        cairo_line_to(cr_, 0, top - 0.26);
        cairo_line_to(cr_, w * 0.5, top - 0.06);
        cairo_line_to(cr_, w + 0.04, top - 0.2);
        cairo_line_to(cr_, w, top + 0.06);
        cairo_close_path(cr_);
        Outline(kGold);
        for (double x : {-w * 0.5, 0.0, w * 0.5}) {
            cairo_arc(cr_, x, top - 0.02, 0.035, 0, 2 * M_PI);
            Outline(c_.accent);
        }
    }

    // Runs before the body and head, which cover the middle of both stars and leave the points
    // showing.
    void Rays() {
        int count = 12;
        cairo_new_path(cr_);
        StarPath(cr_, a_.headX, a_.headY, a_.headR + 0.3, a_.headR + 0.06, count, 0);
        Outline(c_.accent);
        // Turned by pi/12, or 15 degrees, half the 30 degrees between points, so the shorter rays
        // fall between the long ones.
        StarPath(cr_, a_.headX, a_.headY, a_.headR + 0.18, a_.headR, count, M_PI / count);
        Outline(Lighter(c_.body, 0.3));
    }

    void Quills() {
        int count = 13;
        for (int i = 0; i < count; ++i) {
            // Spreads 13 quills evenly from -1.9 to 1.9 radians, with number 6 straight up. The
            // step is 3.8/12, about 0.317, and each base is 0.32 wide, so neighbours just overlap
            // and leave no gap along the rim.
            double ang = -1.9 + 3.8 * i / (count - 1);
            double bx, by, tx, ty, lx, ly, rx, ry;
            OnRim(ang, 0.28 + 0.06 * (i % 2), tx, ty);
            OnRim(ang - 0.16, -0.1, lx, ly);
            OnRim(ang + 0.16, -0.1, rx, ry);
            (void)bx, (void)by;
            cairo_move_to(cr_, lx, ly);
            cairo_line_to(cr_, tx, ty);
            cairo_line_to(cr_, rx, ry);
            cairo_close_path(cr_);
            Outline(i % 2 ? c_.accent : Darker(c_.body, 0.3));
        }
    }

    void Wings() {
        const std::string& w = s_.wings;
        if (w == "none") return;
        // Wings join at the body's shoulders under a separate head, but near the upper body's
        // centre, and further out, when the head is merged.
        double wy = a_.separateHead ? 0.3 : a_.headY - 0.05;
        for (int side : {-1, 1}) {
            cairo_save(cr_);
            cairo_translate(cr_, side * (a_.separateHead ? 0.3 : 0.5), wy);
            // Flips the left side, so the shapes below are written once, for a wing that points
            // towards positive x.
            cairo_scale(cr_, side, 1);
            cairo_new_path(cr_);
            if (w == "feather") {
                // The lowest feather is drawn first and the upper ones overlap it. For f = 2, 1, 0
                // the angles are 0.2, -0.15 and -0.5, where negative points up, and the half
                // lengths are 0.26, 0.30 and 0.34.
                for (int f = 2; f >= 0; --f) {
                    cairo_save(cr_);
                    cairo_rotate(cr_, -0.5 + f * 0.35);
                    Ellipse(0.32, 0, 0.34 - f * 0.04, 0.1);
                    Outline(f % 2 ? Lighter(c_.accent, 0.3) : c_.accent);
                    cairo_restore(cr_);
                }
            } else if (w == "bat") {
                cairo_move_to(cr_, 0, -0.1);
                cairo_curve_to(cr_, 0.3, -0.5, 0.6, -0.5, 0.72, -0.45);
                cairo_curve_to(cr_, 0.66, -0.2, 0.64, -0.05, 0.7, 0.12);
                cairo_curve_to(cr_, 0.6, 0.02, 0.5, 0.04, 0.44, 0.14);
                cairo_curve_to(cr_, 0.36, 0.02, 0.24, 0.04, 0.18, 0.16);
                cairo_curve_to(cr_, 0.12, 0.06, 0.06, 0.06, 0, 0.12);
                cairo_close_path(cr_);
                Outline(Darker(c_.body, 0.25));
                SetColor(cr_, c_.outline);
                cairo_set_line_width(cr_, kLine * 0.6);
                // The ribs run from near the shoulder towards the points at x = 0.44 and 0.18
                // where the scallops of the lower edge meet.
                for (double t : {0.44, 0.18}) {
                    cairo_move_to(cr_, 0.05, -0.05);
                    cairo_line_to(cr_, t, 0.1);
                }
                cairo_stroke(cr_);
            } else if (w == "fairy") {
                cairo_save(cr_);
                cairo_rotate(cr_, -0.6);
                Ellipse(0.32, 0, 0.34, 0.17);
                // At 0.9 opacity a little of what lies behind shows through, also where the lower
                // wing overlaps this one.
                Outline(Lighter(c_.accent, 0.45), 0.9);
                cairo_restore(cr_);
                cairo_save(cr_);
                cairo_rotate(cr_, 0.45);
                Ellipse(0.24, 0, 0.24, 0.12);
                Outline(Lighter(c_.accent, 0.15), 0.9);
                cairo_restore(cr_);
            }
            cairo_restore(cr_);
        }
    }

    void Tail() {
        const std::string& t = s_.tail;
        if (t == "none") return;
        cairo_new_path(cr_);
        if (t == "fluffy") {
            cairo_arc(cr_, 0.44, 0.75, 0.16, 0, 2 * M_PI);
            Outline(c_.belly);
            return;
        }
        cairo_move_to(cr_, 0.2, 0.75);
        cairo_curve_to(cr_, 0.7, 0.95, 0.95, 0.6, 0.78, 0.25);
        SetColor(cr_, c_.outline);
        cairo_set_line_width(cr_, 0.12);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        // The same curve is stroked twice, so the path must survive the first stroke. The dark
        // line is 0.12 wide and the coloured one on top 0.12 - 0.07 = 0.05, leaving an outline of
        // kLine on either side.
        cairo_stroke_preserve(cr_);
        SetColor(cr_, t == "spiky" ? Darker(c_.body, 0.2) : c_.body);
        cairo_set_line_width(cr_, 0.12 - 2 * kLine);
        cairo_stroke(cr_);
        if (t == "spiky") {
            cairo_move_to(cr_, 0.78, 0.1);
            cairo_line_to(cr_, 0.9, 0.32);
            cairo_line_to(cr_, 0.66, 0.3);
            cairo_close_path(cr_);
            Outline(c_.outline);
        } else {
            StarPath(cr_, 0.78, 0.22, 0.12, 0.06, 6, 0.2);
            Outline(c_.accent);
        }
    }

    // Painted before the body, whose lower edge then covers the tops of the feet.
    void Feet() {
        for (int side : {-1, 1}) {
            cairo_new_path(cr_);
            Ellipse(side * 0.22, 0.9, 0.17, 0.09);
            Outline(Darker(c_.body, 0.15));
        }
    }

    void Arms() {
        for (int side : {-1, 1}) {
            cairo_save(cr_);
            cairo_translate(cr_, side * a_.armX, a_.armY);
            // Only the arm on the positive side follows the pose. A wave of 0 leaves its angle at
            // 0.5, with the hand turned inwards; a wave of 1 gives 0.5 - 1.2 = -0.7 and swings it
            // outwards. A mirrored pose shows the waving arm on the other side.
            double raise = (side == 1 ? pose_.wave : 0) * 1.2;
            cairo_rotate(cr_, side * (0.5 - raise));
            cairo_new_path(cr_);
            // The ellipse hangs below the origin, which is the shoulder, so the turn above swings
            // the hand and not the shoulder.
            Ellipse(side * 0.08, 0.1, 0.08, 0.17);
            Outline(s_.body == "gown" ? c_.belly : c_.body);
            cairo_restore(cr_);
        }
    }

    cairo_t* cr_;
    const Character& c_;
    const Shape& s_;
    Anatomy a_;
    const Pose& pose_;
    // Empty when the pose has no texture seed, which FurInside tests before drawing marks.
    std::optional<Random> fur_;
};

}  // namespace

// The caller sets position and size through the context's transform beforehand. Transform, clip
// and line settings are put back afterwards, but the caller's current path is not kept.
void DrawCharacter(cairo_t* cr, const Character& c, const Pose& pose) {
    Figure(cr, c, pose).Draw();
}

// For merged heads headR measures the whole upper body, so it is cut to 80 percent for the face:
// 0.5 becomes 0.4. The centre is that of the face, not of the head circle.
FaceFrame HeadOf(const Character& c) {
    Anatomy a = AnatomyOf(c.shape);
    return {a.faceX, a.faceY, a.separateHead ? a.headR : a.headR * 0.8};
}

// Adds the closed outline to the current path without clearing or painting it, so the caller
// chooses fill, stroke or clip. Each point is scaled by r and then moved: (1, -0.5) with r 0.4 and
// centre (0.2, 0.1) lands at (0.6, -0.1).
void EmblemPath(cairo_t* cr, int tattooNumber, double cx, double cy, double r) {
    bool first = true;
    for (Point p : EmblemOutline(tattooNumber)) {
        double x = cx + p.x * r, y = cy + p.y * r;
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

}  // namespace kivo::content
