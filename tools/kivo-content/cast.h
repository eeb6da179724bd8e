// The cast of fourteen characters as the content tool reads it from content/cast.json.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo::content {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Body-shape parameters: every picture and model of a character is built from these.
struct Shape {
    std::string body;     // round, tall, pear, blocky, flame, gown
    std::string head;     // merged (face on the body), round, square
    std::string ears;     // none, horns, leaf, long, pointy, unicorn, tufts, quills, antennae, round, rays
    std::string wings;    // none, feather, bat, fairy
    std::string tail;     // none, long, fluffy, spiky
    std::string pattern;  // none, stripes, spots, gems, chevrons, stars, bolts
    std::string eyes;     // normal, big, huge, narrow, single
    bool crown = false;
};

struct Character {
    int index = 0;
    std::string token;
    std::string fragment;
    std::string displayName;
    int cards = 0;
    int tattoos = 0;
    Rgb body, belly, accent, outline;
    Shape shape;
    std::string figure;  // Object3D or Object2D
};

enum class MarkerKind { Card, Tattoo };

// One printed card or tattoo.
struct Marker {
    const Character* character = nullptr;
    MarkerKind kind = MarkerKind::Card;
    int number = 0;          // from 1 within its character and kind
    std::string name;        // Kartu_<token>_<n> or Tattoo_<token>_<n>
    std::string spriteName;  // CD_<token>_<n> or TO_<token>_<n>
};

struct Cast {
    std::vector<Character> characters;
    // Every card, then every tattoo, in character order.
    std::vector<Marker> Markers() const;
};

Result<Cast> LoadCast(const std::filesystem::path& file);

}  // namespace kivo::content
