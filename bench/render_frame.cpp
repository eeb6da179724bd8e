// Drawing, headless through EGL on Mesa's software renderer: a whole frame of the main menu and of the scan
// screen with a model (the shipped layouts, the scene stepped and drawn, the GL work finished), at the
// reference 1080 x 1920 and at 540 x 960, the model the character the screen reveals on a tracked card, a
// generated glTF character standing on its print in the camera picture; sending a
// 640 x 480 camera picture to the GPU; reading back a 1080 x 2400 frame with the capture. The "cores" counter
// is the CPUs the process may use (bench.sh pins it to one). llvmpipe rasterises in threads of its own, so
// these figures are wall-clock times; the CPU column is the calling thread's share (the scene, the draw list,
// text layout and GL commands).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "host/assets.h"
#include "host/layout.h"
#include "host/node.h"
#include "host/scene.h"
#include "host/texture.h"
#include "main/builtin_assets.h"
#include "main/components.h"
#include "main/display.h"
#include "platform/content/content_loader.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/desktop_folders.h"
#include "platform/desktop/desktop_preferences.h"
#include "platform/gfx/egl_headless_surface.h"
#include "platform/gfx/gl_scene_renderer.h"
#include "steady_tracker.h"

namespace {

using namespace kivo;

int CoresUsed() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

EglHeadlessSurface& Gl() {
    static std::unique_ptr<EglHeadlessSurface> surface = [] {
        auto s = EglHeadlessSurface::Create();
        if (!s) throw std::runtime_error(s.message());
        return std::move(*s);
    }();
    return *surface;
}

// A card the scan screen's tracker sees steadily: 28 cm away on a table seen from 50 degrees above it,
// turned 25 degrees, in a 640 x 480 camera picture of a 60-degree lens, so the screen reveals its character
// and stands it on the card.
TrackingState CardInView() {
    constexpr const char* kMarker = "Kartu_Zephra_1";
    TrackingState seen;
    const Mat4 pose =
        Mat4::TRS({0.01f, -0.01f, 0.28f}, Quat::Euler(-50, 0, 0) * Quat::Euler(0, 25, 0), {1, 1, 1});
    seen.result.items.push_back({kMarker, kMarker, pose});
    seen.cameraImage = std::make_shared<ImageTexture>(640, 480, Color{0.45f, 0.4f, 0.35f, 1});
    seen.frameSequence = 1;
    seen.intrinsics.width = 640;
    seen.intrinsics.height = 480;
    seen.intrinsics.fx = seen.intrinsics.fy = 554.3f;
    seen.intrinsics.cx = 320;
    seen.intrinsics.cy = 240;
    return seen;
}

// The program's wiring for one shipped screen, drawn by a headless renderer of the given size.
struct ShippedScreen {
    ShippedScreen(const std::string& screen, int width, int height, TrackingState seen = {},
                  int samples = GlSceneRenderer::kAutoSamples)
        : display(width, height), tracker(std::move(seen)) {
        Gl();
        auto made = GlSceneRenderer::Create(width, height, DefaultFontFolder(), samples);
        if (!made) throw std::runtime_error(made.message());
        renderer = std::move(*made);
        AddBuiltInAssets(assets);
        if (Status s = LoadContent(KIVO_GENERATED_CONTENT_DIR, assets); !s)
            throw std::runtime_error(s.message());
        services.files = &files;
        services.folders = folders;
        services.preferences = &preferences;
        services.assets = &assets;
        services.screen = &display;
        services.renderer = renderer.get();
        services.screenCapture = &renderer->capture();
        services.imageTracker = &tracker;
        RegisterAllComponents(registry);
        scene = std::make_unique<Scene>(services, registry, screens);
        if (Status s = scene->LoadScreenNow(screen); !s) throw std::runtime_error(s.message());
        for (int i = 0; i < 60; ++i) scene->Frame(1.f / 30);  // past the splash
    }
    void Frame() {
        scene->Frame(1.f / 30);
        glFinish();
    }

    FixedScreen display;
    std::unique_ptr<GlSceneRenderer> renderer;
    bench::SteadyTracker tracker;
    DesktopFileSystem files;
    Folders folders = DesktopFolders("", KIVO_GENERATED_CONTENT_DIR).value();
    DesktopPreferences preferences{files, "/tmp/kivo-bench-preferences.json"};
    Assets assets;
    Services services;
    ComponentRegistry registry;
    FolderScreenSource screens{KIVO_GENERATED_CONTENT_DIR "/screens"};
    std::unique_ptr<Scene> scene;
};

// Arguments: width, height, samples a pixel, and for a model the drawing scale in percent (everything but
// text drawn at that scale).
void FrameOf(benchmark::State& state, const std::string& screen, bool model) {
    const float scale = model ? float(state.range(3)) / 100 : 1;
    ShippedScreen s(screen, int(state.range(0)), int(state.range(1)), model ? CardInView() : TrackingState{},
                    int(state.range(2)));
    s.renderer->SetSceneScale(scale);
    // The first frames of a screen draw its glyphs and compile the renderer's GL state, and a reveal takes
    // a few seconds; they are not what a running screen costs.
    for (int i = 0; i < (model ? 120 : 10); ++i) s.Frame();
    if (const Node* shown = s.scene->Find("Zephra"); model && !(shown && shown->activeInHierarchy()))
        state.SkipWithError("the card's character is not shown");
    for (auto _ : state) s.Frame();
    state.counters["cores"] = CoresUsed();
    state.SetLabel(screen + (model ? " with a model on its card" : "") + ", " +
                   std::to_string(state.range(2)) + " samples");
}

void BM_FrameMainMenu(benchmark::State& state) {
    FrameOf(state, "KivoMainMenu", false);
}
BENCHMARK(BM_FrameMainMenu)
    ->ArgNames({"width", "height", "samples"})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 4})
    ->Args({540, 960, 1})
    ->Args({540, 960, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

void BM_FrameScanScreenWithModel(benchmark::State& state) {
    FrameOf(state, "KivoScanMarker", true);
}
BENCHMARK(BM_FrameScanScreenWithModel)
    ->ArgNames({"width", "height", "samples", "scale%"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}})
            for (int samples : {1, 4})
                for (int scale : {100, 50}) b->Args({w, h, samples, scale});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// A live camera picture rewritten every frame and sent again: the upload alone, finished.
void BM_UploadCameraPicture640x480(benchmark::State& state) {
    Gl();
    auto painter = Painter::Create();
    if (!painter) throw std::runtime_error(painter.message());
    ImageTexture live(640, 480, Color{0.3f, 0.5f, 0.7f, 1});
    for (auto _ : state) {
        live.EditPixels().pixels[0]++;
        const PixelView v = live.pixels();
        benchmark::DoNotOptimize((*painter)->textures().Get(
            {&live, live.revision(), v.width, v.height, PixelLayout::Rgb8, v.data}));
        glFinish();
    }
    state.counters["cores"] = CoresUsed();
}
BENCHMARK(BM_UploadCameraPicture640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading a drawn 1080 x 2400 frame back into a picture, as a photo does.
void BM_Capture1080x2400(benchmark::State& state) {
    ShippedScreen s("KivoMainMenu", 1080, 2400);
    s.Frame();
    for (auto _ : state) {
        auto image = s.renderer->capture().Capture({0, 0, 1080, 2400});
        if (!image) throw std::runtime_error(image.message());
        benchmark::DoNotOptimize(image->pixels.data());
    }
    state.counters["cores"] = CoresUsed();
}
BENCHMARK(BM_Capture1080x2400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
