// kivo-content: makes every generated asset of Kivo from the text sources in content/.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "canvas.h"
#include "cast.h"
#include "cast_rows.h"
#include "contact_sheet.h"
#include "manifest.h"
#include "models.h"
#include "prints.h"
#include "screens.h"
#include "sheets.h"
#include "sounds.h"
#include "stickers.h"

namespace fs = std::filesystem;
using namespace kivo::content;

namespace {

// Reads the command line and runs one of two jobs: writing the cast's code rows, or generating
// content into the output folder. Generation goes from screens to prints and then the remaining
// assets, with --only skipping a stage or stopping early. The steps report through Fail, so the
// first error ends the run. The exit code is 2 for bad usage, 1 for a failed step and 0 for
// success.
int Usage() {
    std::fprintf(stderr,
                 "usage: kivo-content --sources DIR --out DIR [--only prints|assets|screens]\n"
                 "       kivo-content --sources DIR --cast-rows FILE\n"
                 "  --sources DIR   the content sources (cast.json, layouts/, ...)\n"
                 "  --out DIR       where the generated files go (prints/, screens/ and the asset folders)\n"
                 "  --only prints   make the printed cards and tattoos only\n"
                 "  --only assets   make everything but the screen layouts\n"
                 "  --only screens  expand the screen layouts (content/layouts) only\n"
                 "  --cast-rows FILE  write the roster's rows for the program's code tables\n");
    return 2;
}

// Returns true on failure, so calls can be chained with || and a later step runs only if the
// earlier ones succeeded.
bool Fail(const kivo::Status& status) {
    if (status) return false;
    std::fprintf(stderr, "kivo-content: %s\n", status.message().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path sources, out, castRows;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Each option takes a value, so a last argument standing alone is misuse, whatever its
        // name.
        if (i + 1 >= argc) return Usage();
        if (arg == "--sources")
            sources = argv[++i];
        else if (arg == "--out")
            out = argv[++i];
        else if (arg == "--only")
            only = argv[++i];
        else if (arg == "--cast-rows")
            castRows = argv[++i];
        else
            return Usage();
    }
    if (!sources.empty() && !castRows.empty() && out.empty() && only.empty()) {
        auto cast = LoadCast(sources / "cast.json");
        // The short circuit keeps *cast from being read when loading failed.
        return Fail(cast.status()) || Fail(WriteCastRows(*cast, castRows)) ? 1 : 0;
    }
    if (sources.empty() || out.empty() || !castRows.empty() ||
        (!only.empty() && only != "prints" && only != "assets" && only != "screens"))
        return Usage();

    auto cast = LoadCast(sources / "cast.json");
    if (Fail(cast.status())) return 1;
    // Screens need only the cast and the sticker plan, so --only screens returns before the font
    // is loaded or asset folders are made.
    if (only.empty() || only == "screens") {
        auto stickers = LoadStickerPlan(sources / "stickers.json", *cast);
        if (Fail(stickers.status()) ||
            Fail(WriteScreens(sources / "layouts", *cast, *stickers, out / "screens")))
            return 1;
        if (only == "screens") return 0;
    }
    if (Fail(LoadFont())) return 1;
    for (const char* folder : {"prints", "sprites", "models", "sounds"}) {
        std::error_code error;
        fs::create_directories(out / folder, error);
        // The comma operator prints the message and then returns 1, whatever Fail gives back.
        if (error) return Fail(kivo::Status::Error((out / folder).string() + ": " + error.message())), 1;
    }
    if (Fail(WritePrints(*cast, out / "prints"))) return 1;
    if (only == "prints") return 0;

    // The plan read for the screens was local to that block, and --only assets skips it, so it is
    // loaded here.
    auto stickers = LoadStickerPlan(sources / "stickers.json", *cast);
    if (Fail(stickers.status())) return 1;
    // Filled by the sprite, model and sound writers in turn, and written last, once they have all
    // succeeded.
    Manifest manifest;
    if (Fail(WriteSpriteSheets(*cast, *stickers, out / "sprites", manifest))) return 1;
    if (Fail(WriteModels(*cast, out / "models", manifest))) return 1;
    if (Fail(WriteSounds(sources / "sounds.json", out / "sounds", manifest))) return 1;
    if (Fail(WriteContactSheet(*cast, *stickers, out / "contact-sheet.png"))) return 1;
    if (Fail(WriteManifest(manifest, out))) return 1;
    return 0;
}
