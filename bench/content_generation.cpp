// Content generation and loading: drawing a print, writing it through libpng (the writer chosen, for its
// resolution chunk) against cairo's own PNG writer, building a character mesh, and loading the generated
// folder at start.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "canvas.h"
#include "cast.h"
#include "models.h"
#include "platform/content/content_loader.h"
#include "prints.h"

namespace kivo::content {
namespace {

// Times the content steps on fixtures held in function-local statics: the cast is loaded on first
// use, the marker list is taken from it, and the drawn card is made from a marker in that list.
// Later callers share the same objects, so a benchmark must not change them. The drawing
// benchmarks go through one shared loop, while the two PNG benchmarks encode the same canvas and
// report their output size, which makes their figures comparable.
const Cast& TheCast() {
    static const Cast cast = [] {
        (void)LoadFont();
        return *LoadCast(std::string(KIVO_SOURCE_DIR) + "/content/cast.json");
    }();
    return cast;
}

// Returns a reference into the static list, so it stays valid after the call. A name that matches
// no marker gives the first entry, which means the list must not be empty.
const Marker& MarkerNamed(const std::string& name) {
    static const std::vector<Marker> markers = TheCast().Markers();
    for (const Marker& m : markers)
        if (m.name == name) return m;
    return markers.front();
}

void DrawOne(benchmark::State& state, const std::string& name) {
    const Marker& m = MarkerNamed(name);
    PrintSize size = PrintSizeOf(m);
    // Made once outside the loop, so its allocation is not timed; each pass draws over the
    // previous one.
    Canvas canvas(size.width, size.height, false);
    for (auto _ : state) {
        DrawPrint(canvas.cr(), m);
        // Cairo may hold drawing back, and the flush makes it finish within the timed pass.
        cairo_surface_flush(canvas.surface());
        benchmark::ClobberMemory();
    }
}

void BM_DrawCardPrint(benchmark::State& state) {
    DrawOne(state, "Kartu_Zephra_1");
}
void BM_DrawTattooPrint(benchmark::State& state) {
    DrawOne(state, "Tattoo_Mosswen_1");
}
BENCHMARK(BM_DrawCardPrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTattooPrint)->Unit(benchmark::kMillisecond);

// The card print as PNG bytes, both ways.
Canvas& DrawnCard() {
    // Never deleted, so the canvas outlives every benchmark that encodes it.
    static Canvas* canvas = [] {
        const Marker& m = MarkerNamed("Kartu_Zephra_1");
        PrintSize size = PrintSizeOf(m);
        auto* c = new Canvas(size.width, size.height, false);
        DrawPrint(c->cr(), m);
        return c;
    }();
    return *canvas;
}

void BM_PrintPng_Libpng(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) bytes = DrawnCard().EncodePng(kPrintDpi)->size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PrintPng_Libpng)->Unit(benchmark::kMillisecond);

// Cairo calls this repeatedly with successive pieces of the file; adding each at the end keeps the
// bytes in order.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::vector<unsigned char>*>(closure)->insert(
        static_cast<std::vector<unsigned char>*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void BM_PrintPng_CairoWriter(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        // Starts empty on each pass, so the size is that of one PNG rather than a running total.
        std::vector<unsigned char> out;
        cairo_surface_write_to_png_stream(DrawnCard().surface(), Append, &out);
        bytes = out.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PrintPng_CairoWriter)->Unit(benchmark::kMillisecond);

void BM_CharacterMesh(benchmark::State& state) {
    const Character& c = TheCast().characters[0];
    size_t triangles = 0;
    for (auto _ : state) triangles = CharacterMesh(c).TriangleCount();
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_CharacterMesh)->Unit(benchmark::kMicrosecond);

// Everything the program loads at start from the build's generated folder.
void BM_LoadGeneratedContent(benchmark::State& state) {
    for (auto _ : state) {
        // A new, empty set for each pass, so no load finds the previous one's assets.
        Assets assets;
        if (Status s = LoadContent(KIVO_GENERATED_CONTENT_DIR, assets); !s)
            state.SkipWithError(s.message().c_str());
        benchmark::DoNotOptimize(assets);
    }
}
BENCHMARK(BM_LoadGeneratedContent)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kivo::content
