// The contact sheet: two columns of seven characters, each a row of card, portrait and its own stickers.
#include "contact_sheet.h"

#include "canvas.h"
#include "prints.h"
#include "sheets.h"

namespace kivo::content {

Status WriteContactSheet(const Cast& cast, const StickerPlan& stickers, const std::filesystem::path& file) {
    const int cellW = 800, cellH = 290, columns = 2;
    const int rows = int(cast.characters.size() + columns - 1) / columns;
    Canvas canvas(cellW * columns + 20, cellH * rows + 20, false);
    cairo_t* cr = canvas.cr();
    SetColor(cr, Rgb{0.93, 0.94, 0.97});
    cairo_paint(cr);
    std::vector<Marker> markers = cast.Markers();
    for (const Character& c : cast.characters) {
        double x = 10 + (c.index % columns) * cellW, y = 10 + (c.index / columns) * cellH;
        RoundedRectPath(cr, x + 6, y + 6, cellW - 12, cellH - 12, 18);
        FillAndStroke(cr, Lighter(c.body, 0.8), c.outline, 3);
        for (const Marker& m : markers) {
            if (m.character != &c || m.number != 1 || (c.cards > 0) != (m.kind == MarkerKind::Card)) continue;
            PrintSize print = PrintSizeOf(m);
            double k = 250.0 / print.height;
            cairo_save(cr);
            cairo_translate(cr, x + 20, y + 20);
            cairo_scale(cr, k, k);
            DrawPrint(cr, m);
            cairo_restore(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, x + 215, y + 55);
        DrawPortrait(cr, c, 180);
        cairo_restore(cr);
        double sx = x + 410;
        for (const std::string& pose : stickers.characterStickers) {
            cairo_save(cr);
            cairo_translate(cr, sx, y + 75);
            DrawCharacterSticker(cr, c, pose, 125);
            cairo_restore(cr);
            sx += 125;
        }
    }
    return canvas.WritePng(file);
}

}  // namespace kivo::content
