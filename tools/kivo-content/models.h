// The models: one per character (a 3D body, or a flat figure for those tagged Object2D), one face item per
// tattoo, and the face mask, written as .glb.
#pragma once

#include <array>
#include <filesystem>

#include "cast.h"
#include "emblems.h"
#include "host/result.h"
#include "manifest.h"
#include "mesh_builder.h"

namespace kivo::content {

// The thirty landmarks of a mean face, in the order the face tracker reports them, in pixels of a
// 640 x 480 picture with y up (the face mask's mesh coordinates).
const std::array<Point, 30>& MeanFaceLandmarks();
// Triangles over the landmarks (Delaunay), as vertex index triples.
std::vector<std::array<uint32_t, 3>> MaskTriangles();

// The height every figure stands, 3D or flat, in model units: the screens scale a model by its print's width
// so it stands 0.8 of it tall.
inline constexpr double kFigureHeight = 2;

// A character's body standing on y = 0, kFigureHeight tall, with its soft shadow on the ground; no
// triangle of it without area.
MeshData CharacterMesh(const Character& c);

// How far in from its outline the mask's paint fades from nothing to full, as a share of its picture's side.
inline constexpr double kMaskFeather = 0.12;

Status WriteModels(const Cast& cast, const std::filesystem::path& folder, Manifest& manifest);

}  // namespace kivo::content
