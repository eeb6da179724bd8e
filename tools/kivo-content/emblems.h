// The tattoo emblems: the mark each tattoo lays on the cheeks, one outline shared by its picture and its
// face-item model.
#pragma once

#include <string>
#include <vector>

namespace kivo::content {

struct Point {
    double x, y;
};

// The emblem of a character's tattoo number n (from 1): star, heart, diamond, flower, drop, cross, hexagon,
// sun, triangle, clover, in turn. The outline fits the unit circle, y pointing down, and every point of
// it can be seen from (0, 0), so a fan from the middle fills it.
std::vector<Point> EmblemOutline(int tattooNumber);
std::string EmblemName(int tattooNumber);

}  // namespace kivo::content
