// Cairo canvases, colours, DejaVu text and the PNG writer of the content tool.
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include <png.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace kivo::content {

// Wraps a cairo image surface with its context, offers text and shape helpers that draw into a
// context, and turns the finished pixels into a PNG. Callers draw through cr(), and WritePng then
// reads the surface memory directly. LoadFont has to succeed before UseBoldFont or
// DrawOutlinedText, because both rely on the shared boldFace. The path helpers only add to the
// current path, which FillAndStroke paints and clears.
const Rgb kWhite{1, 1, 1};
const Rgb kInk{0.08, 0.07, 0.12};

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Null until LoadFont succeeds, then kept for the rest of the run.
cairo_font_face_t* boldFace = nullptr;

}  // namespace

Canvas::Canvas(int width, int height, bool alpha)
    : width_(width),
      height_(height),
      alpha_(alpha),
      surface_(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height)),
      cr_(cairo_create(surface_)) {
    // A new RGB24 surface starts out black, so the opaque canvas is painted white; an ARGB32 one
    // already starts transparent.
    if (!alpha) {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
    }
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Status Canvas::WritePng(const std::filesystem::path& file, double dotsPerInch) const {
    // Cairo may still hold pending drawing, which must reach the memory before it is read
    // directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // A row in memory can be longer than width_ * 4 bytes, so rows are found by stride.
    const int stride = cairo_image_surface_get_stride(surface_);
    const int channels = alpha_ ? 4 : 3;
    // Cairo keeps premultiplied native-endian 32-bit pixels; PNG wants straight RGB(A) bytes.
    std::vector<unsigned char> rows(size_t(width_) * height_ * channels);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        unsigned char* dst = rows.data() + size_t(y) * width_ * channels;
        for (int x = 0; x < width_; ++x) {
            uint32_t p = src[x];
            // RGB24 leaves the top byte undefined, so it is not read as alpha.
            unsigned a = alpha_ ? (p >> 24) : 255, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Undoes the premultiplication, with a / 2 added to round to nearest: a = 128 and r =
            // 64 give (16320 + 64) / 128 = 128. Alpha 0 is kept out because it would divide by
            // zero.
            if (alpha_ && a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            if (alpha_ && a == 0) r = g = b = 0;
            dst[0] = (unsigned char)r;
            dst[1] = (unsigned char)g;
            dst[2] = (unsigned char)b;
            if (alpha_) dst[3] = (unsigned char)a;
            dst += channels;
        }
    }
    // The smart pointer closes the file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) return Status::Error(file.string() + ": cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return Status::Error(file.string() + ": out of memory for the PNG writer");
    }
    // libpng reports errors by jumping back here. The row buffer and the file are set up before
    // this point, so the return still releases them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Status::Error(file.string() + ": PNG writing failed");
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, width_, height_, 8, alpha_ ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dotsPerInch > 0) {
        // PNG stores pixels per metre: 300 dots per inch become 300 / 0.0254, rounded to 11811.
        png_uint_32 perMetre = png_uint_32(std::lround(dotsPerInch / 0.0254));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y) png_write_row(png, rows.data() + size_t(y) * width_ * channels);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The last bytes may still be buffered, and the closing call's result is dropped, so a full
    // disk has to be noticed here.
    if (std::fflush(out.get()) != 0) return Status::Error(file.string() + ": cannot be written");
    return Status::Ok();
}

void SetColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}
// Blends linearly from a at t = 0 to b at t = 1; t is not clamped.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Lighter(Rgb c, double t) {
    return Mix(c, kWhite, t);
}
Rgb Darker(Rgb c, double t) {
    return Mix(c, Rgb{0, 0, 0}, t);
}

Status LoadFont() {
    if (boldFace) return Status::Ok();
    // Kept between calls, so a retry after a failed font read does not start FreeType again.
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) return Status::Error("FreeType cannot be started");
    FT_Face face = nullptr;
    if (FT_New_Face(library, kFontFile, 0, &face) != 0)
        return Status::Error(std::string(kFontFile) + ": font cannot be read (install fonts-dejavu-core)");
    // Cairo does not take ownership of the FT_Face, which must stay open as long as boldFace is in
    // use.
    boldFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    return Status::Ok();
}

void UseBoldFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, boldFace);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, glyph shapes and advances scale evenly with the size, which the single
    // shrink step in DrawOutlinedText depends on.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void DrawOutlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                      double maxWidth, Rgb fill, Rgb outline) {
    UseBoldFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Width grows in proportion to size, so one correction is enough: an advance of 400 against a
    // maxWidth of 200 halves the size. The extents are measured again for the centring below.
    if (ext.x_advance > maxWidth) {
        size *= maxWidth / ext.x_advance;
        UseBoldFont(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    cairo_new_path(cr);
    // Centres the ink vertically, not the baseline. With y_bearing -30 and height 40 the baseline
    // lands at cy + 10, so the ink runs from cy - 20 to cy + 20.
    cairo_move_to(cr, cx - ext.x_advance / 2, cy - ext.y_bearing - ext.height / 2);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, outline);
    cairo_set_line_width(cr, size * 0.22);
    // The stroke goes first and the fill then covers its inner half, leaving a ring about 0.11 of
    // the size wide.
    cairo_stroke_preserve(cr);
    SetColor(cr, fill);
    cairo_fill(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    // Outer and inner corners alternate, starting straight up when turn is 0. Five points give ten
    // corners, 36 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 ? inner : outer;
        double a = turn + M_PI * i / points - M_PI / 2;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Cairo joins the four corner arcs with straight edges, so no lines are drawn explicitly. r should
// be at most half the shorter side, or the arcs overlap.
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void FillAndStroke(cairo_t* cr, Rgb fill, Rgb outline, double lineWidth, double alpha) {
    SetColor(cr, fill, alpha);
    // Preserving the path lets the stroke reuse it. With alpha below 1 the fill shows through the
    // inner half of the outline.
    cairo_fill_preserve(cr);
    SetColor(cr, outline, alpha);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

}  // namespace kivo::content
