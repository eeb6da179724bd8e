// Drawing, headless through EGL on Mesa's software renderer: a whole frame of the main menu and of the scan
// screen with a model (the shipped layouts, the scene stepped and drawn, the GL work finished), at the
// reference 1080 x 1920 and at 540 x 960, the model one of the generated content's glTF characters; sending a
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
#include "host/camera.h"
#include "host/layout.h"
#include "host/mesh.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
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

// A model as the scan screen stands on a card: a character of the generated content (its glTF body,
// thousands of vertices with their colours), lit.
constexpr const char* kModel = "Zephra/Body";
constexpr const char* kModelMaterial = "Zephra/VertexColour";

// The program's wiring for one shipped screen, drawn by a headless renderer of the given size and samples
// a pixel.
struct ShippedScreen {
    ShippedScreen(const std::string& screen, int width, int height,
                  int samples = GlSceneRenderer::kAutoSamples)
        : display(width, height) {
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
        RegisterAllComponents(registry);
        scene = std::make_unique<Scene>(services, registry, screens);
        if (Status s = scene->LoadScreenNow(screen); !s) throw std::runtime_error(s.message());
        for (int i = 0; i < 60; ++i) scene->Frame(1.f / 30);  // past the splash
    }
    // The model, with its contact shadow or (for its cost) without: the shadow's triangles lie flat on the
    // ground under the figure.
    void AddModel(bool shadow) {
        Node* camera = scene->CreateNode("BenchCamera");
        camera->localPosition = {0, 0, -4};
        camera->AddComponent<Camera>()->clearFlags = CameraClear::Depth;
        camera->GetComponent<Camera>()->depth = -10;
        Node* model = scene->CreateNode("BenchModel");
        auto mesh = assets.Find<Mesh>(kModel);
        if (!mesh) throw std::runtime_error(std::string("no model ") + kModel + " in the generated content");
        if (!shadow) {
            auto bare = std::make_shared<Mesh>(*mesh);
            bare->triangles.clear();
            const auto& v = mesh->vertices();
            for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
                if (std::max({v[mesh->triangles[t]].y, v[mesh->triangles[t + 1]].y,
                              v[mesh->triangles[t + 2]].y}) > 0.01f)
                    bare->triangles.insert(bare->triangles.end(), mesh->triangles.begin() + t,
                                           mesh->triangles.begin() + t + 3);
            bare->MarkChanged();
            mesh = bare;
        }
        model->AddComponent<MeshHolder>()->sharedMesh = mesh;
        model->AddComponent<MeshRenderer>()->sharedMaterial = assets.Find<Material>(kModelMaterial);
        // Stand it in the middle of the view, two fifths of its height tall, turned to the camera.
        const Bounds b = mesh->bounds();
        const float scale = 1.6f / std::max(0.01f, 2 * b.extents.y);
        model->localScale = {scale, scale, scale};
        model->localPosition = Vec3{0, 0, 0} - b.center * scale;
        model->localRotation = Quat::Euler(0, 180, 0);  // models face away (+z) until a reveal turns them
    }
    void Frame() {
        scene->Frame(1.f / 30);
        glFinish();
    }

    FixedScreen display;
    std::unique_ptr<GlSceneRenderer> renderer;
    DesktopFileSystem files;
    Folders folders = DesktopFolders("", KIVO_GENERATED_CONTENT_DIR).value();
    DesktopPreferences preferences{files, "/tmp/kivo-bench-preferences.json"};
    Assets assets;
    Services services;
    ComponentRegistry registry;
    FolderScreenSource screens{KIVO_GENERATED_CONTENT_DIR "/screens"};
    std::unique_ptr<Scene> scene;
};

// Arguments: width, height, samples a pixel, and for a model whether it has its shadow.
void FrameOf(benchmark::State& state, const std::string& screen, bool model) {
    ShippedScreen s(screen, int(state.range(0)), int(state.range(1)), int(state.range(2)));
    if (model) s.AddModel(state.range(3) != 0);
    // The first frames of a screen draw its glyphs and compile the renderer's GL state; they are not what a
    // running screen costs.
    for (int i = 0; i < 10; ++i) s.Frame();
    for (auto _ : state) s.Frame();
    state.counters["cores"] = CoresUsed();
    state.SetLabel(screen + (model ? state.range(3) ? " with a model and its shadow" : " with a model" : "") +
                   ", " + std::to_string(state.range(2)) + " samples");
}

void BM_FrameMainMenu(benchmark::State& state) {
    FrameOf(state, "KivoMainMenu", false);
}
BENCHMARK(BM_FrameMainMenu)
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
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}})
            for (int samples : {1, 4})
                for (int shadow : {0, 1}) b->Args({w, h, samples, shadow});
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
