// The web page's display, files, sound and frames: the canvas with WebGL2 and its input, the browser's
// storage, the browser's animation frames driving the run, and the page's test hooks (docs/web.md).
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/stack.h>

#include <cstdio>
#include <string>
#include <utility>

#include "host/node.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/ui/screen_space.h"
#include "main/display.h"
#include "platform/gfx/gl_scene_renderer.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_camera.h"
#include "platform/web/web_file_system.h"
#include "platform/web/web_gallery.h"
#include "platform/web/web_input.h"
#include "platform/web/web_permissions.h"
#include "platform/web/web_share.h"
#include "platform/web/webgl_surface.h"

namespace kivo {

namespace {

constexpr const char* kCanvas = "#canvas";
// The page keeps the program's home folder (its data and preferences folders) in the browser's storage.
constexpr const char* kStoredHome = "/home/web_user";

class PageInput : public WindowInput {
  public:
    PageInput(int width, int height) : input_(kCanvas, width, height) {}
    InputState Poll() override { return input_.Poll(); }
    // A page is closed by the browser, never by the program.
    bool closeRequested() const override { return false; }
    bool inBackground() const override { return input_.inBackground(); }
    // The browser sends no animation frames to a hidden page: there is nothing to wait for here.
    void WaitForEvents(int) override {}

  private:
    WebInput input_;
};

// What the hooks read: the scene of the run and how to name its visible panels.
struct PageState {
    Scene* scene = nullptr;
    std::function<std::string()> visiblePanels;
    std::string answer;  // the last hook's JSON, alive until the next call
} page;

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

// Whether a screen's data package is on the page; asks the page to fetch it when not (kivo_page.js).
EM_JS(int, kivo_package_ready, (const char* screen),
      { return Module.kivoPackageReady ? Module.kivoPackageReady(UTF8ToString(screen)) : 1; });

std::function<RunPass()> runPass;

void PlayOnePass() {
    const RunPass done = runPass();
    if (!done.exitCode) return;
    emscripten_cancel_main_loop();
    EM_ASM(
        {
            if (Module.kivoRunEnded) Module.kivoRunEnded($0);
        },
        *done.exitCode);
}

}  // namespace

Result<std::unique_ptr<ProgramDisplay>> ProgramDisplay::Open(DisplayMode, int width, int height,
                                                             int samples) {
    std::unique_ptr<ProgramDisplay> d(new ProgramDisplay(width, height));
    auto surface = WebGlSurface::Create(kCanvas);
    if (!surface) return surface.status();
    d->surface_ = std::move(*surface);
    auto renderer = GlSceneRenderer::Create(width, height, DefaultFontFolder(), samples);
    if (!renderer) return renderer.status();
    d->renderer_ = std::move(*renderer);
    d->input_ = std::make_unique<PageInput>(width, height);
    return d;
}

bool PlatformHasThreads() {
    return false;
}

std::unique_ptr<FileSystem> OpenProgramFiles() {
    return std::make_unique<WebFileSystem>(kStoredHome);
}

void AttachPlatform(Scene& scene, std::function<std::string()> visiblePanels) {
    page.scene = &scene;
    page.visiblePanels = std::move(visiblePanels);
    scene.SetScreenGate([](const std::string& name) { return kivo_package_ready(name.c_str()) != 0; });
}

std::unique_ptr<ProgramAudio> OpenProgramAudio() {
    return std::make_unique<PlatformProgramAudio<web::WebAudioOutput>>();
}

ProgramOutlets OpenProgramOutlets(const FileSystem& files) {
    web::AddWebCameraForms();
    return {std::make_unique<web::WebPermissions>(), std::make_unique<web::WebGallery>(),
            std::make_unique<web::WebShareSheet>(files)};
}

int DriveFrames(const std::function<RunPass()>& pass, double, bool) {
    runPass = pass;
    // The browser's animation frames pace the run. The call below never returns: it leaves main by a
    // JavaScript exception, after which the stack pointer is back at the top, and the program's run (its
    // scene, services and loop, on the stack of RunProgram and its callers) would be written over by the
    // next call into the program. So before the first pass the stack pointer is moved below this frame for
    // good: every later call (passes, events, hooks) runs beneath the run, which stays as it is.
    const uintptr_t below = emscripten_stack_get_current() - 256;
    EM_ASM(
        {
            Module.preMainLoop = function() {
                stackRestore($0);
                Module.preMainLoop = null;
            };
        },
        below);
    emscripten_set_main_loop(PlayOnePass, 0, true);
    return 0;
}

}  // namespace kivo

// The page's test hooks (window.kivo in kivo_page.js); each answer is JSON, valid until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kivo_state_json() {
    using kivo::page;
    if (!page.scene) return "null";
    const std::string panels = page.visiblePanels();
    std::string list;
    if (panels != "(none)") {
        std::size_t start = 0;
        while (start <= panels.size()) {
            std::size_t end = panels.find(", ", start);
            if (end == std::string::npos) end = panels.size();
            list += (list.empty() ? "" : ",") + kivo::Quoted(panels.substr(start, end - start));
            start = end + 2;
        }
    }
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "\"frame\":%llu,\"time\":%.3f",
                  static_cast<unsigned long long>(page.scene->frameCount()), page.scene->time());
    page.answer = "{\"screen\":" + kivo::Quoted(page.scene->activeScreen()) + "," + numbers +
                  ",\"activePanels\":[" + list + "]}";
    return page.answer.c_str();
}

// The node's rectangle in the screen's pixels with their lower-left origin, and the screen's size; the page
// turns it into CSS pixels. null for a node that is not there or not on a canvas.
EMSCRIPTEN_KEEPALIVE const char* kivo_node_rect_json(const char* path) {
    using kivo::page;
    if (!page.scene) return "null";
    const kivo::Screen* screen = page.scene->services().screen;
    kivo::Node* node = page.scene->Find(path);
    if (!node || !screen) return "null";
    auto rect = kivo::WorldRect(*node, screen->width(), screen->height());
    if (!rect) return "null";
    char out[160];
    std::snprintf(out, sizeof out,
                  "{\"x\":%.2f,\"y\":%.2f,\"width\":%.2f,\"height\":%.2f,\"screenWidth\":%d,"
                  "\"screenHeight\":%d}",
                  rect->x, rect->y, rect->width, rect->height, screen->width(), screen->height());
    page.answer = out;
    return page.answer.c_str();
}

}  // extern "C"
