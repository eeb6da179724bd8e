// kivo-content: makes every generated asset of Kivo from the text sources in content/.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "canvas.h"
#include "cast.h"
#include "prints.h"

namespace fs = std::filesystem;
using namespace kivo::content;

namespace {

// Reads the source folder, output folder and optional part name from the command line, loads the
// cast and the font, creates the prints folder and writes the prints into it. Bad arguments end
// with the usage text and code 2, while a failed step prints its message and ends with code 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: kivo-content --sources DIR --out DIR [--only prints]\n"
                 "  --sources DIR  the content sources (cast.json, ...)\n"
                 "  --out DIR      where the generated files go (prints/ and the asset folders)\n"
                 "  --only prints  make the printed cards and tattoos only\n");
    return 2;
}

// Returns true on failure, so that callers can chain steps with || and stop at the first one that
// fails.
bool Fail(const kivo::Status& status) {
    if (status) return false;
    std::fprintf(stderr, "kivo-content: %s\n", status.message().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path sources, out;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Options come in pairs, so one without a value is refused here, which keeps the argv[++i]
        // reads below in range.
        if (i + 1 >= argc) return Usage();
        if (arg == "--sources")
            sources = argv[++i];
        else if (arg == "--out")
            out = argv[++i];
        else if (arg == "--only")
            only = argv[++i];
        else
            return Usage();
    }
    if (sources.empty() || out.empty() || (!only.empty() && only != "prints")) return Usage();

    auto cast = LoadCast(sources / "cast.json");
    if (Fail(cast.status()) || Fail(LoadFont())) return 1;
    std::error_code error;
    fs::create_directories(out / "prints", error);
    if (error) return Fail(kivo::Status::Error((out / "prints").string() + ": " + error.message())), 1;
    if (Fail(WritePrints(*cast, out / "prints"))) return 1;
    return 0;
}
