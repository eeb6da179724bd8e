// Characters in 3D from their body-shape parameters, flat figures, face items and the face mask.
#include "models.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "anatomy.h"
#include "canvas.h"
#include "character_art.h"
#include "glb_writer.h"

namespace kivo::content {
namespace {

// Turns each character of the cast into GLB models. A character becomes a flat picture on a quad
// or a solid figure, and each of its tattoos becomes a separate face item. The solid figure is put
// together part by part in one mesh builder, where the body and head ellipsoids are settled first
// and later parts are placed against their front surface. One face mask is shared by the whole
// cast, with one paint per tattoo. The mask's vertices, triangles and paint all come from the same
// ordered list of 30 landmarks, which is what keeps them aligned.
const Rgb kWhiteRgb{1, 1, 1}, kInkRgb{0.08, 0.07, 0.12}, kGoldRgb{1.0, 0.82, 0.15},
    kBlushRgb{1.0, 0.55, 0.62};

Rgb Shade(Rgb c, double t) {
    return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t)};
}
// The counterpart of Shade, mixing towards white: a channel of 0.6 tinted by 0.25 becomes 0.7.
// With t from 0 to 1, channels in that range stay in it.
Rgb Tint(Rgb c, double t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t};
}

// An ellipsoid part of the figure and how to find a point on its front.
struct Blob {
    // Both are in the model's frame. The radii must not be zero, since FrontZ divides by them.
    Vec3 centre, radii;
    double FrontZ(double x, double y) const {
        double dx = (x - centre.x) / radii.x, dy = (y - centre.y) / radii.y;
        // Solves the ellipsoid's equation for z. With centre 0 and radii 1, x = 0.6 and y = 0
        // leave 0.64, so z is 0.8. A point outside the silhouette would give a negative value and
        // a NaN root; the clamp makes it land on the middle plane, centre.z, instead.
        double inside = std::max(0.0, 1 - dx * dx - dy * dy);
        return centre.z + radii.z * std::sqrt(inside);
    }
};

// The model's frame from the drawing box: X the same, Y up from the feet (y = 1 is the ground).
double Up(double y) {
    return 1 - y;
}

// Build makes the whole figure in the builder's own mesh, and is meant to run once because the
// parts pile up there. HeadParts and Crown take their frame and target as arguments and change
// nothing here, so FaceItem can use them on a user's head without building a body.
class ModelBuilder {
  public:
    explicit ModelBuilder(const Character& c) : c_(c), s_(c.shape), a_(AnatomyOf(c.shape)) {}

    // The order matters at the start: Body sets body_, Head derives head_ from it or from the
    // anatomy, and Face then reads head_. Wings and Tail take their depth from body_, so they too
    // must follow Body. The mesh is returned as a copy.
    MeshData Build() {
        Body();
        Head();
        Face();
        Ears();
        Wings();
        Tail();
        Limbs();
        if (s_.crown) Crown(HeadCentre(), a_.headR, m_);
        return m_.mesh();
    }

    Vec3 HeadCentre() const { return {a_.headX, Up(a_.headY), 0}; }

    // Ears, horns and other head parts around a head circle of radius r at centre, into builder b; the
    // parts' own sizes are those of the figure times k.
    void HeadParts(Vec3 centre, double r, double k, MeshBuilder& b) const {
        // The value picks the parts by name; one that matches no branch, such as "none", adds
        // nothing.
        const std::string& e = s_.ears;
        // Gives a point near the head circle: angle is in radians from straight up, positive
        // towards +X, and out is the distance beyond the circle. Angle 0 with out 0.3 is right
        // above the head. A negative out lies inside the circle, which the parts use to sink their
        // roots so that no gap shows.
        auto rim = [&](double angle, double out) {
            return Vec3{centre.x + std::sin(angle) * (r + out), centre.y + std::cos(angle) * (r + out),
                        centre.z};
        };
        // Multiplying the angle and the x offsets by side mirrors each part, so a pair needs only
        // one description.
        for (int side : {-1, 1}) {
            if (e == "horns") {
                b.Tube({rim(side * 0.55, -0.05 * k), rim(side * 0.62, 0.12 * k), rim(side * 0.75, 0.3 * k)},
                       {0.07 * k, 0.05 * k, 0.015 * k}, c_.accent);
            } else if (e == "long") {
                Vec3 base = rim(side * 0.3, -0.05 * k);
                b.Ellipsoid(base + Vec3{side * 0.05, 0.3 * k, 0}, Vec3{0.12, 0.36, 0.07} * k, c_.body, 12, 8);
                // The accent inlay must come through the front of the ear to be seen: the ear
                // reaches 0.07 k forward, the inlay 0.045 k + 0.04 k = 0.085 k. The round ears
                // below use the same arrangement.
                b.Ellipsoid(base + Vec3{side * 0.05, 0.3 * k, 0.045 * k}, Vec3{0.06, 0.26, 0.04} * k,
                            c_.accent, 10, 6);
            } else if (e == "pointy" || e == "tufts" || e == "unicorn") {
                // "unicorn" gets this pair of short ears here and its single horn after the loop,
                // as a horn inside the loop would be added twice.
                double spread = e == "tufts" ? 0.7 : 0.6, height = e == "pointy" ? 0.34 : 0.22;
                b.Cone(rim(side * spread, -0.08 * k), rim(side * (spread + 0.12), height * k), 0.13 * k,
                       e == "tufts" ? Shade(c_.body, 0.2) : c_.body);
            } else if (e == "round") {
                b.Ellipsoid(rim(side * 0.7, 0), Vec3{0.15, 0.15, 0.08} * k, c_.body, 12, 8);
                b.Ellipsoid(rim(side * 0.7, 0) + Vec3{0, 0, 0.05 * k}, Vec3{0.08, 0.08, 0.05} * k, c_.belly,
                            10, 6);
            } else if (e == "antennae") {
                Vec3 tip = rim(side * 0.55, 0.3 * k);
                b.Tube({rim(side * 0.4, -0.02 * k), tip}, {0.02 * k, 0.02 * k}, c_.outline, 6);
                b.Ellipsoid(tip, Vec3{0.07, 0.07, 0.07} * k, c_.accent, 10, 6);
            }
        }
        if (e == "unicorn") b.Cone(rim(0, -0.04 * k), rim(0, 0.38 * k), 0.08 * k, kGoldRgb, 12);
        if (e == "leaf") {
            // The two leaves are centred 0.15 k either side of the stem's end and are 0.16 k in
            // half length, so they overlap slightly there and look joined.
            Vec3 stem = rim(0, 0.2 * k);
            b.Tube({rim(0, -0.02 * k), stem}, {0.025 * k, 0.02 * k}, c_.outline, 6);
            for (int side : {-1, 1})
                b.Ellipsoid(stem + Vec3{side * 0.15 * k, 0.06 * k, 0}, Vec3{0.16, 0.06, 0.1} * k,
                            Tint(c_.body, 0.25), 12, 6);
        }
        if (e == "rays" || e == "quills") {
            int count = e == "rays" ? 12 : 13;
            for (int i = 0; i < count; ++i) {
                // Rays divide a full circle by count, 30 degrees apart, so the last does not fall
                // on the first. Quills divide by count - 1 to include both ends, from -1.9 to 1.9
                // radians, which leaves the part under the chin bare.
                double ang = e == "rays" ? 2 * M_PI * i / count : -1.9 + 3.8 * i / (count - 1);
                // The base is set behind the head's middle and the tip further back still, so the
                // fan leans away from the face.
                Vec3 base = rim(ang, -0.1 * k) + Vec3{0, 0, -0.12 * r};
                Vec3 tip = rim(ang, 0.3 * k) + Vec3{0, 0, -0.2 * r};
                b.Cone(base, tip, 0.09 * k, i % 2 ? c_.accent : Shade(c_.body, 0.3), 8);
            }
        }
    }

    void Crown(Vec3 centre, double r, MeshBuilder& b) const {
        // The ring sits at 0.92 r, just below the top of a figure's head (0.95 r), so the head
        // fills it. All sizes here are fractions of r, which lets the same crown fit a figure's
        // head and the unit head of a face item.
        Vec3 top = centre + Vec3{0, r * 0.92, 0};
        b.Torus(top, r * 0.55, r * 0.07, kGoldRgb, 1, 18, 6);
        for (int i = 0; i < 5; ++i) {
            // Starting at angle 0 puts the first of the five points at +Z, right in front; the
            // rest follow at 72 degree steps.
            double a = 2 * M_PI * i / 5;
            Vec3 base = top + Vec3{std::sin(a) * r * 0.55, 0, std::cos(a) * r * 0.55};
            b.Cone(base, base + Vec3{0, r * 0.35, 0}, r * 0.1, kGoldRgb, 6);
            b.Ellipsoid(base + Vec3{0, r * 0.08, 0}, Vec3{1, 1, 1} * (r * 0.07), c_.accent, 8, 4);
        }
    }

  private:
    void Body() {
        // Each shape first settles body_, the ellipsoid against which the belly patch, pattern,
        // wings and tail are placed, and the face too when there is no separate head. A body name
        // not listed here falls through to the gown's ellipsoid and is drawn as a plain one.
        const std::string& k = s_.body;
        if (k == "round")
            body_ = {{0, Up(0.28), 0}, {0.66, 0.64, 0.58}};
        else if (k == "tall")
            body_ = {{0, Up(0.5), 0}, {0.4, 0.42, 0.36}};
        else if (k == "pear")
            body_ = a_.separateHead ? Blob{{0, Up(0.45), 0}, {0.5, 0.47, 0.42}}
                                    : Blob{{0, Up(0.2), 0}, {0.6, 0.72, 0.52}};
        else if (k == "blocky")
            body_ = {{0, Up(0.46), 0}, {0.42, 0.4, 0.34}};
        else if (k == "flame")
            body_ = {{0, Up(0.45), 0}, {0.55, 0.5, 0.45}};
        else
            body_ = {{0, Up(0.45), 0}, {0.45, 0.5, 0.4}};  // gown: the skirt's middle

        if (k == "flame") {
            // The profile begins and ends at radius 0, which closes the solid at the axis below
            // and above.
            m_.Lathe({0, 0.05, 0},
                     {{0.0, 0.0},
                      {0.35, 0.04},
                      {0.52, 0.25},
                      {0.55, 0.55},
                      {0.45, 0.85},
                      {0.3, 1.15},
                      {0.15, 1.45},
                      {0.0, 1.85}},
                     c_.body, 18, 0.85);
            // A lathed flame is no ellipsoid, so this one stands in for it when later parts look
            // for the surface. It covers heights 0 to 1.2 and shares the profile's greatest radius
            // of 0.55; the thin tip up to 1.9 is left out.
            body_ = {{0, 0.6, 0}, {0.55, 0.6, 0.45}};
        } else if (k == "gown") {
            m_.Lathe(
                {0, 0, 0},
                {{0.0, 0.04}, {0.64, 0.06}, {0.6, 0.2}, {0.45, 0.5}, {0.28, 0.85}, {0.17, 1.1}, {0.0, 1.12}},
                c_.body, 18, 0.8);
            // The bodice spans heights 0.8 to 1.16 and so covers the skirt's narrow top, which
            // ends at 1.12.
            m_.Ellipsoid({0, Up(0.02), 0}, {0.2, 0.18, 0.16}, c_.belly, 12, 8);
        } else {
            m_.Ellipsoid(body_.centre, body_.radii, c_.body, 20, 12, k == "blocky" ? 3 : 1);
        }
        // Belly patch on the front.
        Vec3 bc = body_.centre + Vec3{0, -body_.radii.y * 0.25, 0};
        // The patch is 0.1 in half depth and its centre is sunk 0.06 below the surface, so 0.04 of
        // it stands out in the middle while its edges sink into the body.
        bc.z = body_.FrontZ(bc.x, bc.y) - 0.06;
        m_.Ellipsoid(bc, {body_.radii.x * 0.6, body_.radii.y * 0.55, 0.1}, c_.belly, 16, 8,
                     k == "blocky" ? 3 : 1);
        Pattern();
    }

    void Pattern() {
        const std::string& p = s_.pattern;
        Rgb mark = Shade(c_.body, 0.35);
        if (p == "stripes") {
            // Five rings at up to 0.56 of the half height from the middle. Each takes the
            // ellipsoid's width at its own height: for i = 2, t is 0.56 and the radius is about
            // 0.83 of radii.x. The depth scale then squeezes the circle to the body's oval
            // section, so the ring follows the surface all round.
            for (int i = -2; i <= 2; ++i) {
                double y = body_.centre.y + i * body_.radii.y * 0.28;
                double t = (y - body_.centre.y) / body_.radii.y;
                double r = body_.radii.x * std::sqrt(std::max(0.0, 1 - t * t));
                m_.Torus({0, y, 0}, r, 0.03, mark, body_.radii.z / body_.radii.x, 24, 5);
            }
        } else if (p == "spots" || p == "bolts") {
            // The first two numbers are a position in fractions of the body's radii, so the marks
            // spread with the body; the third is the mark's radius in model units and stays the
            // same on each body.
            const double spots[][3] = {
                {-0.45, 0.3, 0.09}, {0.5, 0.15, 0.11}, {-0.3, -0.35, 0.08}, {0.35, -0.4, 0.07}};
            for (auto& s : spots) {
                double x = body_.centre.x + s[0] * body_.radii.x, y = body_.centre.y + s[1] * body_.radii.y;
                // Half of the mark's 0.04 depth stays under the surface. On the round body the
                // first mark is at x = -0.297, y = 0.912, where the front is at about 0.488, so
                // its centre goes to about 0.468.
                m_.Ellipsoid({x, y, body_.FrontZ(x, y) - 0.02}, {s[2], s[2], 0.04},
                             p == "spots" ? c_.accent : c_.outline, 10, 6);
            }
        } else if (p == "gems" || p == "stars" || p == "chevrons") {
            // These are emblem numbers for EmblemOutline, the same numbering that tattoos use.
            int kind = p == "gems" ? 3 : p == "stars" ? 1 : 9;
            const double at[][2] = {{0, 0.1}, {-0.4, -0.2}, {0.4, -0.2}, {0, -0.5}};
            for (auto& g : at) {
                double x = body_.centre.x + g[0] * body_.radii.x, y = body_.centre.y + g[1] * body_.radii.y;
                m_.Extrusion(EmblemOutline(kind), {x, y, body_.FrontZ(x, y) + 0.01}, 0.08, 0.04,
                             p == "chevrons" ? Shade(c_.belly, 0.35) : c_.accent);
            }
        }
    }

    void Head() {
        if (!a_.separateHead) {
            // Without a head of its own the figure wears its face on the body, so the body's
            // ellipsoid serves as the head and no new solid is added.
            head_ = body_;
            return;
        }
        Vec3 hc = HeadCentre();
        head_ = {hc, {a_.headR, a_.headR * 0.95, a_.headR * 0.9}};
        m_.Ellipsoid(hc, head_.radii, c_.body, 20, 12, s_.head == "square" ? 3 : 1);
        // The drawing's y grows downwards, so adding to faceY before Up puts this patch below the
        // middle of the face, behind the mouth.
        double my = Up(a_.faceY + 0.16 * a_.faceScale);
        m_.Ellipsoid({a_.faceX, my, head_.FrontZ(a_.faceX, my) - 0.07},
                     {0.24 * a_.faceScale, 0.15 * a_.faceScale, 0.1}, c_.belly, 14, 8);
    }

    void Face() {
        // A face on the body itself sits higher on the model than on the flat art, where the body's front
        // turns up towards a phone held over the table: seen from above it would otherwise sink to the
        // bottom of the body.
        const double lift = a_.separateHead ? 0 : 0.08;
        double fx = a_.faceX, fy = Up(a_.faceY) + 0.04 * a_.faceScale + lift, k = a_.faceScale;
        // Stacks three ellipsoids whose fronts must keep their order, or a layer vanishes inside
        // the one behind it. From the surface they reach 0.04 for the white, 0.06 for the pupil
        // and 0.065 for the highlight. The pupil's size follows the smaller radius so it fits
        // inside an oval eye.
        auto eye = [&](double x, double y, double rx, double ry) {
            double z = head_.FrontZ(x, y);
            m_.Ellipsoid({x, y, z - 0.02}, {rx, ry, 0.06}, kWhiteRgb, 12, 8);
            double pr = std::min(rx, ry) * 0.6;
            m_.Ellipsoid({x + pr * 0.2, y - pr * 0.1, z + 0.03}, {pr, pr, 0.03}, kInkRgb, 10, 6);
            m_.Ellipsoid({x - pr * 0.2, y + pr * 0.35, z + 0.05}, {pr * 0.35, pr * 0.35, 0.015}, kWhiteRgb, 6,
                         4);
        };
        if (s_.eyes == "single") {
            eye(fx, fy, 0.16 * k, 0.18 * k);
        } else {
            // dx is the distance from the middle of the face to each eye's centre. It stays larger
            // than rx in each case, so the eyes never meet: "huge" leaves 0.19 - 0.15 = 0.04 k on
            // each side. Values without a line of their own, "narrow" among them, keep these
            // sizes.
            double dx = 0.15 * k, rx = 0.09 * k, ry = 0.11 * k;
            if (s_.eyes == "big") rx = 0.11 * k, ry = 0.13 * k;
            if (s_.eyes == "huge") dx = 0.19 * k, rx = 0.15 * k, ry = 0.15 * k;
            for (int side : {-1, 1}) eye(fx + side * dx, fy, rx, ry);
            if (s_.eyes == "narrow")
                for (int side : {-1, 1}) {
                    // The lid runs from the eye's outer edge, high up, to its inner edge, lower
                    // down, giving a frown. Both ends are lifted off the surface, since the white
                    // of the eye already stands out there.
                    double x0 = fx + side * (dx + rx), x1 = fx + side * (dx - rx);
                    double y0 = fy + ry * 1.2, y1 = fy + ry * 0.6;
                    m_.Tube({{x0, y0, head_.FrontZ(x0, y0) + 0.01}, {x1, y1, head_.FrontZ(x1, y1) + 0.03}},
                            {0.025, 0.025}, c_.outline, 6);
                }
        }
        // The mouth and cheeks take the same lift as the eyes; leaving it out of one of them would
        // pull the face apart on figures without a separate head.
        double my = Up(a_.faceY) - 0.12 * k + lift;
        if (s_.ears == "tufts") {
            m_.Cone({fx, my + 0.02, head_.FrontZ(fx, my)}, {fx, my - 0.06, head_.FrontZ(fx, my) + 0.12},
                    0.05 * k, kGoldRgb, 8);
        } else {
            m_.Ellipsoid({fx, my, head_.FrontZ(fx, my)}, {0.08 * k, 0.035 * k, 0.03}, Shade(kBlushRgb, 0.5),
                         10, 6);
        }
        for (int side : {-1, 1}) {
            double x = fx + side * 0.27 * k, y = Up(a_.faceY) - 0.1 * k + lift;
            m_.Ellipsoid({x, y, head_.FrontZ(x, y) - 0.01}, {0.06 * k, 0.04 * k, 0.02}, kBlushRgb, 8, 4);
        }
    }

    void Ears() { HeadParts({a_.headX, Up(a_.headY), 0}, a_.headR, 1, m_); }

    void Wings() {
        const std::string& w = s_.wings;
        if (w == "none") return;
        double wy = a_.separateHead ? Up(0.3) : Up(a_.headY - 0.05);
        // The roots lie inside the back of the body, at 0.6 of its half depth, so the wings seem
        // to grow out of it.
        double z = -body_.radii.z * 0.6;
        for (int side : {-1, 1}) {
            Vec3 root{side * (a_.separateHead ? 0.3 : 0.5), wy, z};
            if (w == "feather") {
                for (int f = 0; f < 3; ++f) {
                    // The feathers fan out at 0.5, 0.15 and -0.2 radians, each shorter and 0.05
                    // further back than the one above, so that they overlap without lying in one
                    // plane. Only their centres follow the angle; the ellipsoids themselves stay
                    // level.
                    double ang = 0.5 - f * 0.35;
                    Vec3 c = root + Vec3{side * 0.32 * std::cos(ang), 0.32 * std::sin(ang), -0.05 * f};
                    m_.Ellipsoid(c, {0.3 - f * 0.04, 0.09, 0.04}, f % 2 ? Tint(c_.accent, 0.3) : c_.accent,
                                 12, 6);
                }
            } else if (w == "bat") {
                m_.Ellipsoid(root + Vec3{side * 0.38, 0.12, 0}, {0.4, 0.26, 0.03}, Shade(c_.body, 0.25), 14,
                             8);
            } else {
                // Any other wing name gets this pair of thin lobes, a larger upper and a smaller
                // lower one.
                m_.Ellipsoid(root + Vec3{side * 0.3, 0.2, 0}, {0.34, 0.17, 0.02}, Tint(c_.accent, 0.45), 14,
                             8);
                m_.Ellipsoid(root + Vec3{side * 0.22, -0.12, 0}, {0.24, 0.12, 0.02}, Tint(c_.accent, 0.15),
                             12, 6);
            }
        }
    }

    void Tail() {
        const std::string& t = s_.tail;
        if (t == "none") return;
        double z = -body_.radii.z * 0.8;
        if (t == "fluffy") {
            m_.Ellipsoid({0, Up(0.75), z}, {0.16, 0.16, 0.16}, c_.belly, 12, 8);
            return;
        }
        std::vector<Vec3> path;
        std::vector<double> radii;
        for (int i = 0; i <= 8; ++i) {
            double s = i / 8.0;
            // For s from 0 to 1 the tail goes sideways from x = 0.1 to 0.7 and rises from 0.2 to
            // 0.7, slowly at first. The sine swings it 0.25 further back halfway and brings it
            // home at the tip. Each point gets its radius in the same pass, as Tube needs one per
            // point.
            path.push_back({0.1 + 0.6 * s, Up(0.8) + 0.5 * s * s, z - 0.25 * std::sin(s * M_PI)});
            radii.push_back(0.06 - 0.02 * s);
        }
        m_.Tube(path, radii, t == "spiky" ? Shade(c_.body, 0.2) : c_.body);
        if (t == "spiky")
            m_.Cone(path.back(), path.back() + Vec3{0.08, 0.16, 0}, 0.09, c_.outline, 6);
        else
            m_.Ellipsoid(path.back(), {0.1, 0.1, 0.1}, c_.accent, 10, 6);
    }

    void Limbs() {
        // A foot's centre height equals its vertical radius, 0.09, so the sole just touches the
        // ground at y = 0.
        if (a_.feet)
            for (int side : {-1, 1})
                m_.Ellipsoid({side * 0.22, 0.09, 0.06}, {0.17, 0.09, 0.2}, Shade(c_.body, 0.15), 12, 6);
        if (a_.arms)
            for (int side : {-1, 1}) {
                Vec3 shoulder{side * a_.armX, Up(a_.armY), 0};
                m_.Tube({shoulder, shoulder + Vec3{side * 0.14, -0.2, 0.05}}, {0.075, 0.08},
                        s_.body == "gown" ? c_.belly : c_.body, 8);
            }
    }

    // The character and its shape are held by reference, so the character must outlive the
    // builder.
    const Character& c_;
    const Shape& s_;
    Anatomy a_;
    Blob body_, head_;
    MeshBuilder m_;
};

// The flat figure: the character's picture on an upright quad two units tall, standing on its base.
Result<std::vector<unsigned char>> FigurePicture(const Character& c) {
    Canvas canvas(512, 512, true);
    cairo_t* cr = canvas.cr();
    // Puts the drawing's origin in the middle of the picture and makes one unit 250 pixels. The
    // box from -1 to 1 then takes 500 of the 512 pixels, with a margin of 6 on each side, and the
    // ground at y = 1 falls on row 506.
    cairo_translate(cr, 256, 256);
    cairo_scale(cr, 250, 250);
    DrawCharacter(cr, c);
    return canvas.EncodePng();
}

// The face item of a tattoo, in a frame where the user's head is a unit sphere at the origin, +Y up and
// +Z out of the face: the character's head parts, the tattoo's emblem on both cheeks, and (third child)
// the piece that opens with the mouth.
ModelNode FaceItem(const Character& c, int number) {
    ModelBuilder figure(c);
    MeshBuilder headpiece, cheeks, mouth;
    // The head here has radius 1, so part sizes meant for a figure are enlarged by 1 / 0.42, about
    // 2.38: a horn tip 0.3 beyond a figure's head ends about 0.71 beyond this one.
    figure.HeadParts({0, 0, -0.1}, 1.0, 1 / 0.42, headpiece);
    if (c.shape.crown) figure.Crown({0, 0, 0}, 1.0, headpiece);
    if (c.shape.ears == "none" && !c.shape.crown) {  // a flame tuft for figures without ears
        for (int i = -1; i <= 1; ++i)
            headpiece.Cone({i * 0.3, 0.85, 0}, {i * 0.45, 1.5 - std::abs(i) * 0.2, -0.1}, 0.22,
                           i == 0 ? c.accent : c.body, 10);
    }
    // At height 0.55 a unit sphere is about 0.835 in radius, so a ring of 0.86 with a tube of 0.06
    // lies on the head as a band and holds the headpiece together.
    headpiece.Torus({0, 0.55, -0.05}, 0.86, 0.06, c.outline, 1, 24, 6);
    auto emblem = EmblemOutline(number);
    for (int side : {-1, 1}) {
        // The larger outline-coloured emblem lies 0.03 behind the smaller accent one and shows
        // around it as a border. The centre is about 1.02 from the origin, just off the head's
        // surface.
        cheeks.Extrusion(emblem, {side * 0.5, -0.22, 0.86}, 0.2, 0.03, c.outline);
        cheeks.Extrusion(emblem, {side * 0.5, -0.22, 0.89}, 0.16, 0.03, c.accent);
    }
    for (int i = -1; i <= 1; ++i)
        mouth.Extrusion(emblem, {i * 0.28, -0.95 - std::abs(i) * 0.05, 1.0}, i == 0 ? 0.2 : 0.14, 0.05,
                        i == 0 ? c.accent : c.belly, -i * 0.4);
    // WriteModels builds the same name for the file, the manifest entry and the mask paint, so the
    // pattern has to change in all of these places together.
    std::string name = c.token + "_" + std::to_string(number);
    return {name,
            std::nullopt,
            {},
            {{"Headpiece", headpiece.mesh(), {}, {}},
             {"Cheeks", cheeks.mesh(), {}, {}},
             {"MouthOpen", mouth.mesh(), {}, {}}}};
}

// Bowyer-Watson over a handful of points; the super-triangle's corners are dropped at the end.
std::vector<std::array<uint32_t, 3>> Delaunay(std::vector<Point> points) {
    // The points come by value because three far corners are appended. Real points keep their
    // indices below n, which is how the corners are recognised at the end. The corners must lie
    // far outside the input; the landmarks span only about 210 to 430 across.
    const uint32_t n = uint32_t(points.size());
    points.push_back({-1e4, -1e4});
    points.push_back({1e4, -1e4});
    points.push_back({0, 1e4});
    std::vector<std::array<uint32_t, 3>> tris = {{n, n + 1, n + 2}};
    auto inCircle = [&](const std::array<uint32_t, 3>& t, Point p) {
        Point a = points[t[0]], b = points[t[1]], c = points[t[2]];
        double ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y, cx = c.x - p.x, cy = c.y - p.y;
        double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                     (cx * cx + cy * cy) * (ax * by - bx * ay);
        // The determinant's sign depends on the triangle's winding, and triangles made below come
        // in either winding, so it is read against the orientation. A point exactly on the circle
        // counts as outside.
        double orient = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        return orient > 0 ? det > 0 : det < 0;
    };
    for (uint32_t i = 0; i < n; ++i) {
        // Adding a point removes the triangles whose circle holds it and refills the hole around
        // it. Edges are keyed with the smaller index first, so an edge shared by two removed
        // triangles counts 2 and an edge of the hole counts 1. Two neighbouring triangles give
        // four edges of count 1, hence four new triangles with the point as a corner.
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        std::vector<std::array<uint32_t, 3>> kept;
        for (auto& t : tris) {
            if (inCircle(t, points[i])) {
                for (int e = 0; e < 3; ++e) {
                    uint32_t u = t[e], v = t[(e + 1) % 3];
                    edges[{std::min(u, v), std::max(u, v)}]++;
                }
            } else {
                kept.push_back(t);
            }
        }
        for (auto& [edge, count] : edges)
            if (count == 1) kept.push_back({edge.first, edge.second, i});
        tris = std::move(kept);
    }
    std::vector<std::array<uint32_t, 3>> out;
    for (auto t : tris) {
        if (t[0] >= n || t[1] >= n || t[2] >= n) continue;
        Point a = points[t[0]], b = points[t[1]], c = points[t[2]];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0)
            std::swap(t[1], t[2]);  // counter-clockwise
        out.push_back(t);
    }
    return out;
}

// The corners of the smallest convex polygon around the points, counter-clockwise in the picture's pixels.
std::vector<Point> ConvexHull(std::vector<Point> p) {
    // Builds the hull as two chains over the points sorted by x, then y. The caller must give
    // points that enclose an area; the landmarks do.
    std::sort(p.begin(), p.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when b lies to the left of the line from o to a. Dropping a corner at zero or below
    // also removes points on a straight edge and repeated ones, so no hull edge has zero length,
    // which FeatherOutside relies on when it divides by the length.
    auto turn = [](Point o, Point a, Point b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Point> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {  // lower chain, then upper
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // Starts at the last point but one, since the rightmost already ends the lower chain. The
    // limit k + 1 keeps this chain from removing corners of the lower one.
    for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // The upper chain ends by adding the starting point a second time; this drops it.
    hull.resize(k - 1);
    return hull;
}

// Fades the canvas out towards the polygon's edges: full inside, from `width` pixels in, nothing at the
// edge and outside, smoothly between. The mask's mesh ends at that polygon (the landmarks' hull), so its
// paint fades into the skin instead of stopping at a line.
void FeatherOutside(Canvas& canvas, const std::vector<Point>& polygon, double width) {
    cairo_surface_t* surface = canvas.surface();
    // Cairo must finish its pending drawing before the pixels are touched directly, and must be
    // told of the change afterwards by the mark_dirty call below.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const Point q{x + 0.5, y + 0.5};
            double inside = 1e30;  // distance to the nearest edge, negative outside
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                const double ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
                // The cross product over the edge length is the signed distance to the edge's
                // line, positive on the inner side for the order ConvexHull returns; the reverse
                // order would clear the picture. Taking the smallest over all edges works only
                // because the polygon is convex.
                inside = std::min(inside, (ex * (q.y - a.y) - ey * (q.x - a.x)) / length);
            }
            // A smooth step with no visible kink at either end. With a width of 20, a pixel 5
            // inside has t = 0.25 and keeps 0.0625 * 2.5, about 0.16, of its paint.
            const double t = std::clamp(inside / width, 0.0, 1.0), keep = t * t * (3 - 2 * t);
            auto* pixel = reinterpret_cast<uint32_t*>(data + y * stride) + x;
            uint32_t out = 0;
            for (int c = 0; c < 32; c += 8)  // premultiplied: every channel scales with the alpha
                out |= uint32_t(std::lround(((*pixel >> c) & 255) * keep)) << c;
            *pixel = out;
        }
    cairo_surface_mark_dirty(surface);
}

// The mask's paint, laid out in the texture coordinates of the mean face: a wash rather than a coat, so the
// face's own light and shade show through, with marks around the eyes and on the cheeks; the eyes and mouth
// stay clear. Without a character it is the paint shown before a tattoo is chosen (stars and pink cheeks on
// blue), else that character's tattoo in its colours, its emblem around the eyes and on the cheeks.
Result<std::vector<unsigned char>> MaskPicture(const Character* c = nullptr, int tattoo = 0) {
    const auto& points = MeanFaceLandmarks();
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (Point p : points)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
        maxY = std::max(maxY, p.y);
    const int size = 256;
    // Scales a landmark to the picture and turns y over, since landmarks count upwards and pixels
    // downwards. MaskModel works out its texture coordinates with the same bounds and flip, so the
    // two must change together or the paint slides off the features.
    auto at = [&](int i) {
        return Point{(points[i].x - minX) / (maxX - minX) * size,
                     (maxY - points[i].y) / (maxY - minY) * size};
    };
    Canvas canvas(size, size, true);
    cairo_t* cr = canvas.cr();
    const Rgb middle = c ? Lighter(c->accent, 0.3) : Rgb{0.55, 0.85, 1.0};
    const Rgb rim = c ? c->body : Rgb{0.55, 0.3, 0.9};
    cairo_pattern_t* g =
        cairo_pattern_create_radial(size / 2.0, size * 0.4, 10, size / 2.0, size / 2.0, size * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 0, middle.r, middle.g, middle.b, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, rim.r, rim.g, rim.b, 0.68);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Landmarks 18 and 19 are the corners of one eye, 20 and 21 of the other. The corners are 51.2
    // pixels apart, so r comes to about 48.6 and the hole cut for the eye is about 20 in radius.
    for (int eye : {18, 20}) {
        Point a = at(eye), b = at(eye + 1);
        double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, r = std::fabs(b.x - a.x) * 0.95;
        if (c) {
            EmblemPath(cr, tattoo, cx, cy, r);
            FillAndStroke(cr, c->belly, c->outline, 3, 0.95);
        } else {
            StarPath(cr, cx, cy, r, r * 0.55, 6, 0);
            FillAndStroke(cr, Rgb{1.0, 0.85, 0.3}, Rgb{0.35, 0.15, 0.5}, 3, 0.95);
        }
        cairo_arc(cr, cx, cy, r * 0.42, 0, 2 * M_PI);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        // Back to normal painting, otherwise the next eye and the cheeks would erase instead of
        // paint.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    for (int side : {2, 6}) {
        Point p = at(side), nose = at(16);
        // The cheek is taken halfway between the nose tip and a point on the jaw; for landmark 2
        // that falls at about pixel (78, 150).
        const double cx = (p.x + nose.x) / 2, cy = (p.y + nose.y) / 2;
        if (c) {
            EmblemPath(cr, tattoo, cx, cy, size * 0.08);
            FillAndStroke(cr, c->accent, c->outline, 2.5, 0.9);
        } else {
            cairo_arc(cr, cx, cy, size * 0.07, 0, 2 * M_PI);
            SetColor(cr, Rgb{1.0, 0.45, 0.6}, 0.9);
            cairo_fill(cr);
        }
    }
    // Landmarks 22 to 27 run around the mouth in order, so joining them gives its outline, which
    // is then erased.
    cairo_move_to(cr, at(22).x, at(22).y);
    for (int i : {23, 24, 25, 26, 27}) cairo_line_to(cr, at(i).x, at(i).y);
    cairo_close_path(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    std::vector<Point> corners;
    for (size_t i = 0; i < points.size(); ++i) corners.push_back(at(int(i)));
    // Comes last so that the fade applies to the wash and all the marks alike.
    FeatherOutside(canvas, ConvexHull(corners), size * kMaskFeather);
    return canvas.EncodePng();
}

// Makes one vertex per landmark in list order, because the indices from MaskTriangles refer to
// that order. The mesh is flat, and its vertex colours are white so that they leave the texture's
// colours unchanged.
ModelNode MaskModel() {
    const auto& points = MeanFaceLandmarks();
    MeshData mesh;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (Point p : points)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
        maxY = std::max(maxY, p.y);
    for (Point p : points) {
        mesh.positions.insert(mesh.positions.end(), {float(p.x), float(p.y), 0.f});
        mesh.normals.insert(mesh.normals.end(), {0.f, 0.f, 1.f});
        mesh.colors.insert(mesh.colors.end(), {1.f, 1.f, 1.f, 1.f});
        mesh.uvs.push_back(float((p.x - minX) / (maxX - minX)));
        mesh.uvs.push_back(float((maxY - p.y) / (maxY - minY)));
    }
    for (auto& t : MaskTriangles()) mesh.indices.insert(mesh.indices.end(), t.begin(), t.end());
    return {"FaceMask", mesh, {}, {}};
}

}  // namespace

const std::array<Point, 30>& MeanFaceLandmarks() {
    // A mean face in units of half its width, nose tip at the origin, y up; placed below at the middle
    // of a 640 x 480 picture, 220 pixels wide.
    static const std::array<Point, 30> points = [] {
        // The order is part of the contract: MaskPicture picks the jaw, nose, eyes and mouth by
        // number and MaskTriangles returns these indices, so points must not be moved around or
        // inserted.
        const Point unit[30] = {{-1.0, 0.38},  {-0.94, -0.22}, {-0.78, -0.74}, {-0.48, -1.12}, {0.0, -1.28},
                                {0.48, -1.12}, {0.78, -0.74},  {0.94, -0.22},  {1.0, 0.38},    {-0.82, 0.78},
                                {-0.5, 0.92},  {-0.16, 0.84},  {0.16, 0.84},   {0.5, 0.92},    {0.82, 0.78},
                                {0.0, 0.6},    {0.0, 0.0},     {0.0, -0.2},    {-0.62, 0.52},  {-0.22, 0.5},
                                {0.22, 0.5},   {0.62, 0.52},   {-0.36, -0.58}, {-0.12, -0.46}, {0.12, -0.46},
                                {0.36, -0.58}, {0.16, -0.76},  {-0.16, -0.76}, {0.0, -0.55},   {0.0, -0.6}};
        std::array<Point, 30> out;
        // The nose tip at (0, 0) goes to (320, 250) and the first point, (-1, 0.38), to (210,
        // 291.8).
        for (int i = 0; i < 30; ++i) out[i] = {320 + unit[i].x * 110, 250 + unit[i].y * 110};
        return out;
    }();
    return points;
}

// The triangles are worked out afresh on each call, wound counter-clockwise with y up, so they
// face +Z like the mask's normals.
std::vector<std::array<uint32_t, 3>> MaskTriangles() {
    const auto& p = MeanFaceLandmarks();
    return Delaunay(std::vector<Point>(p.begin(), p.end()));
}

// The figure is brought to its final height before the shadow is measured, so the shadow's sizes
// and its small lift off the ground are in finished units.
MeshData CharacterMesh(const Character& c) {
    MeshData figure = ModelBuilder(c).Build();
    DropDegenerateTriangles(figure);
    FitHeight(figure, kFigureHeight);
    // The shadow goes first: drawn before the figure, it never covers a part of it. It spreads a little
    // past the figure's lower part, where it meets the ground, so it shows around the feet.
    double reachX = 0.2, reachZ = 0.2;
    // Finds how far the lowest 35% of the figure reaches from the axis sideways and in depth.
    // Parts higher up, such as spread wings, do not widen the shadow.
    for (size_t i = 0; i < figure.positions.size(); i += 3)
        if (figure.positions[i + 1] < 0.35 * kFigureHeight) {
            reachX = std::max(reachX, double(std::fabs(figure.positions[i])));
            reachZ = std::max(reachZ, double(std::fabs(figure.positions[i + 2])));
        }
    MeshBuilder shadow;
    // A reach of 0.5 gives a radius of 0.8, while a sideways reach below 0.375 falls back to the
    // least radius, 0.6.
    shadow.ContactShadow({0, 0.004, 0}, std::max(reachX * 1.6, 0.6), std::max(reachZ * 1.6, 0.5), 0.7);
    MeshData out = shadow.mesh();
    // The figure's vertices follow the shadow's, so its indices must move up by the shadow's
    // vertex count. It is taken before the figure is appended, when the count still covers the
    // shadow alone.
    const uint32_t offset = uint32_t(out.VertexCount());
    out.positions.insert(out.positions.end(), figure.positions.begin(), figure.positions.end());
    out.normals.insert(out.normals.end(), figure.normals.begin(), figure.normals.end());
    out.colors.insert(out.colors.end(), figure.colors.begin(), figure.colors.end());
    for (uint32_t i : figure.indices) out.indices.push_back(i + offset);
    return out;
}

// Stops at the first failure and returns it; files written before then stay in the folder. A
// character or face item enters the manifest only once its file has been written.
Status WriteModels(const Cast& cast, const std::filesystem::path& folder, Manifest& manifest) {
    for (const Character& c : cast.characters) {
        Status written = Status::Ok();
        if (c.figure == "Object2D") {
            auto picture = FigurePicture(c);
            if (!picture) return Status::Error(c.token + ": " + picture.message());
            MeshBuilder quad;
            quad.TexturedQuad(2, 2, {0, 0, 0});
            written = WriteGlb(folder / (c.token + ".glb"),
                               {c.token, std::nullopt, {}, {{"Body", quad.mesh(), {}, {}}}}, &*picture);
        } else {
            written = WriteGlb(folder / (c.token + ".glb"),
                               {c.token, std::nullopt, {}, {{"Body", CharacterMesh(c), {}, {}}}});
        }
        if (!written) return written;
        manifest.models.push_back(c.token);
        // Tattoos are numbered from 1, and the number also selects the emblem. A character with
        // none gets only its own model.
        for (int n = 1; n <= c.tattoos; ++n) {
            written = WriteGlb(folder / (c.token + "_" + std::to_string(n) + ".glb"), FaceItem(c, n));
            if (!written) return written;
            manifest.models.push_back(c.token + "_" + std::to_string(n));
        }
    }
    manifest.models.push_back("FaceMask");
    auto maskPicture = MaskPicture();
    if (!maskPicture) return Status::Error("FaceMask: " + maskPicture.message());
    // One paint per tattoo, named as its face item, for face mode to put on the mask when it is chosen.
    std::vector<NamedPicture> tattooPaints;
    // A second pass over the cast, because the paints all go into the one mask file and must be
    // complete before it is written. One paint that fails means the mask is not written.
    for (const Character& c : cast.characters)
        for (int n = 1; n <= c.tattoos; ++n) {
            const std::string name = c.token + "_" + std::to_string(n);
            auto paint = MaskPicture(&c, n);
            if (!paint) return Status::Error("FaceMask: " + name + ": " + paint.message());
            tattooPaints.push_back({name, std::move(*paint)});
        }
    return WriteGlb(folder / "FaceMask.glb", MaskModel(), &*maskPicture, tattooPaints);
}

}  // namespace kivo::content
