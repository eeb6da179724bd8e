// Emblem outlines as polygons in the unit circle.
#include "emblems.h"

#include <cmath>

namespace kivo::content {
namespace {

// Turns a tattoo number into an emblem name or a polygon of roughly unit radius, with y growing
// downwards. Both functions take the same remainder, so the order of the names must match the
// cases of the switch. Numbers start at 1 and wrap after ten: 11 is a star again.
constexpr int kKinds = 10;
const char* const kNames[kKinds] = {"star",  "heart",   "diamond", "flower",   "drop",
                                    "cross", "hexagon", "sun",     "triangle", "clover"};

// Samples clockwise from the top and does not repeat the first point. The plain function pointer
// means lambdas passed here cannot capture.
std::vector<Point> Polar(int samples, double (*radius)(double)) {
    std::vector<Point> points;
    for (int i = 0; i < samples; ++i) {
        double a = 2 * M_PI * i / samples;
        double r = radius(a);
        points.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    return points;
}

std::vector<Point> Star(int points, double inner) {
    std::vector<Point> out;
    for (int i = 0; i < points * 2; ++i) {
        // Even steps are tips and odd ones notches, so five points give ten corners.
        double r = i % 2 ? inner : 1.0, a = M_PI * i / points;
        out.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    return out;
}

}  // namespace

std::string EmblemName(int tattooNumber) {
    return kNames[(tattooNumber - 1) % kKinds];
}

std::vector<Point> EmblemOutline(int tattooNumber) {
    switch ((tattooNumber - 1) % kKinds) {
        case 0:
            return Star(5, 0.45);
        case 1: {
            std::vector<Point> heart;
            for (int i = 0; i < 40; ++i) {
                double t = 2 * M_PI * i / 40;
                double x = 16 * std::pow(std::sin(t), 3);
                double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                // Adding 2 roughly centres the curve; the lower tip, y = -17, lands at 15 / 17.
                heart.push_back({x / 17, -(y + 2) / 17});
            }
            return heart;
        }
        case 2:
            return {{0, -1}, {0.62, 0}, {0, 1}, {-0.62, 0}};
        case 3:
            // The absolute cosine peaks five times per turn, one per petal; the clover's factor of
            // 2 gives four.
            return Polar(60, [](double a) { return 0.55 + 0.45 * std::fabs(std::cos(2.5 * a)); });
        case 4: {
            std::vector<Point> drop;
            for (int i = 0; i < 36; ++i) {
                double t = 2 * M_PI * i / 36;
                // The half-angle sine narrows the upper end to a point.
                drop.push_back(
                    {0.62 * std::sin(t) * std::pow(std::sin(t / 2), 1.0) * 1.3, -std::cos(t) * 0.95});
            }
            return drop;
        }
        case 5:
            return {{-0.3, -1}, {0.3, -1}, {0.3, -0.3}, {1, -0.3}, {1, 0.3},   {0.3, 0.3},
                    {0.3, 1},   {-0.3, 1}, {-0.3, 0.3}, {-1, 0.3}, {-1, -0.3}, {-0.3, -0.3}};
        case 6:
            return Polar(6, [](double) { return 1.0; });
        case 7:
            return Star(12, 0.7);
        case 8:
            return {{0, -1}, {0.87, 0.5}, {-0.87, 0.5}};
        default:
            return Polar(64, [](double a) { return 0.45 + 0.55 * std::fabs(std::cos(2 * a)); });
    }
}

}  // namespace kivo::content
