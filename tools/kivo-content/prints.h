// The printed cards and tattoos, one PNG per marker at print resolution, named by marker name.
#pragma once

#include <filesystem>

#include "canvas.h"
#include "cast.h"
#include "host/result.h"

namespace kivo::content {

// Print sizes: cards are 63 x 88 mm, tattoos 50 x 50 mm, both at 300 dots per inch.
constexpr double kPrintDpi = 300;
constexpr double kCardMm[2] = {63, 88};
constexpr double kTattooMm[2] = {50, 50};
int MmToPixels(double mm);

// Draws one marker's print into a canvas of its print size.
void DrawPrint(Canvas& canvas, const Marker& marker);
Status WritePrints(const Cast& cast, const std::filesystem::path& folder);

}  // namespace kivo::content
