// Drawing surfaces for the content tool: cairo canvases, colours, text in the DejaVu face, PNG files.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

#include "cast.h"
#include "host/result.h"

namespace kivo::content {

class Canvas {
  public:
    // An RGBA canvas (transparent at first) or an opaque RGB one.
    Canvas(int width, int height, bool alpha);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Writes the canvas as PNG through libpng; dotsPerInch > 0 records the print resolution in the file.
    Status WritePng(const std::filesystem::path& file, double dotsPerInch = 0) const;

  private:
    int width_, height_;
    bool alpha_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighter(Rgb c, double t);  // towards white
Rgb Darker(Rgb c, double t);   // towards black
extern const Rgb kWhite, kInk;

// The bold DejaVu face, loaded once from its fixed file so the text is the same wherever the tool runs.
Status LoadFont();
void UseBoldFont(cairo_t* cr, double size);
// Text centred on (cx, cy), shrunk to fit maxWidth, filled with fill and ringed with outline.
void DrawOutlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                      double maxWidth, Rgb fill, Rgb outline);

// Shape paths (no fill or stroke).
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn);
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path and strokes it in outline colour; keeps nothing.
void FillAndStroke(cairo_t* cr, Rgb fill, Rgb outline, double lineWidth, double alpha = 1.0);

}  // namespace kivo::content
