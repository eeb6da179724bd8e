// The program's wiring and its frame loop, windowed or headless.
#include "main/program.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <thread>
#include <ostream>
#include <sstream>

#include "app/manager_scene.h"
#include "host/assets.h"
#include "host/debug_log.h"
#include "host/layout.h"
#include "host/layout_document.h"
#include "host/scene.h"
#include "main/builtin_assets.h"
#include "host/screen.h"
#include "main/components.h"
#include "platform/content/content_loader.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/desktop_folders.h"
#include "platform/desktop/desktop_gallery.h"
#include "platform/desktop/desktop_permissions.h"
#include "platform/desktop/desktop_preferences.h"
#include "platform/desktop/desktop_share_sheet.h"
#include "platform/desktop/sdl_audio_output.h"
#include "platform/desktop/terminal_log.h"
#include "platform/gfx/png_writer.h"

#ifndef KIVO_DEFAULT_CONTENT_DIR
#define KIVO_DEFAULT_CONTENT_DIR "content"
#endif

namespace kivo {

namespace {

Result<double> ParseNumber(const std::string& flag, const std::string& text) {
    try {
        std::size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size() && v > 0) return v;
    } catch (const std::exception&) {
    }
    return Result<double>::Error(flag + " needs a positive number, got '" + text + "'");
}

// The screen controller's panels, splash, interval, pop-ups and notes that are visible now.
std::string VisiblePanels(const Scene& scene) {
    std::string out;
    auto add = [&out](const Ref<Node>& n) {
        if (n && n->activeInHierarchy() && out.find(n->name) == std::string::npos)
            out += (out.empty() ? "" : ", ") + n->name;
    };
    if (auto* controller = scene.FindObjectOfType<ManagerScene>()) {
        for (const Ref<Node>* n : {&controller->SplashScreen, &controller->MainMenu}) add(*n);
        for (const Ref<Node>& panel : controller->SceneNumber) add(panel);
        for (const Ref<Node>* n : {&controller->Interval, &controller->PopUpShare, &controller->PopUpSave,
                                   &controller->PopUpShared, &controller->PopUpSaved, &controller->warning,
                                   &controller->warningMalay, &controller->warningThai,
                                   &controller->warningPilihanTattoo})
            add(*n);
    }
    return out.empty() ? "(none)" : out;
}

Result<std::pair<int, int>> ParseSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && (x == 'x' || x == 'X') && w > 0 &&
        h > 0 && w <= 8192 && h <= 8192)
        return std::make_pair(w, h);
    return Result<std::pair<int, int>>::Error("--size needs WIDTHxHEIGHT in pixels, got '" + text + "'");
}

// Screenshots of a run: one PNG when program time passes each whole second, and one at the end.
class Screenshots {
public:
    Screenshots(std::string folder, ProgramDisplay& display, PngEncoder& png, FileSystem& files)
        : folder_(std::move(folder)), display_(display), png_(png), files_(files) {}

    Status Prepare() {
        if (folder_.empty()) return Status::Ok();
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        if (error) return Status::Error("--screenshot: cannot make " + folder_ + ": " + error.message());
        return Status::Ok();
    }
    void AfterFrame(const Scene& scene) {
        const long second = long(std::floor(scene.time() + 1e-6));
        if (folder_.empty() || second <= lastSecond_) return;
        lastSecond_ = second;
        char name[32];
        std::snprintf(name, sizeof name, "t%04lds-", second);
        Write(name + scene.activeScreen());
    }
    void AtEnd(const Scene& scene) {
        if (!folder_.empty()) Write("end-" + scene.activeScreen());
    }

private:
    void Write(const std::string& name) {
        const std::string path = folder_ + "/" + name + ".png";
        if (Status s = display_.WriteScreenshot(path, png_, files_); !s) Debug::LogError(s.message());
    }
    std::string folder_;
    ProgramDisplay& display_;
    PngEncoder& png_;
    FileSystem& files_;
    long lastSecond_ = 0;
};

}  // namespace

std::string Usage() {
    return "usage: kivo [--window | --headless] [--content DIR] [--screen NAME] [--seconds S] [--fps N]\n"
           "            [--size WxH] [--screenshot DIR]\n"
           "  --window         open a window (the default when a display is there); fails without a display\n"
           "  --headless       draw without a window, through EGL (the default without a display)\n"
           "  --content DIR    packaged assets folder (default: $KIVO_CONTENT or the build's content folder)\n"
           "  --screen NAME    the first screen (default KivoMainMenu)\n"
           "  --seconds S      how long to run (default: 3 headless; a window runs until it is closed)\n"
           "  --fps N          frames per second of the fixed time step (default 30)\n"
           "  --size WxH       the screen in pixels (default 1080x1920)\n"
           "  --screenshot DIR write the screen as a PNG into DIR once a second of program time and at the end\n"
           "In the window the mouse is the finger; Ctrl + wheel pinches, Shift + wheel turns with two fingers;\n"
           "Escape is the back key, and closing the window presses it before the program ends.\n";
}

Result<ProgramOptions> ParseArguments(const std::vector<std::string>& args) {
    ProgramOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> Result<std::string> {
            if (i + 1 >= args.size()) return Result<std::string>::Error(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--window") {
            o.display = DisplayMode::Window;
        } else if (a == "--headless") {
            o.display = DisplayMode::Headless;
        } else if (a == "--content" || a == "--screen" || a == "--seconds" || a == "--fps" || a == "--size" ||
                   a == "--screenshot") {
            auto v = value();
            if (!v) return v.status();
            if (a == "--content") o.content = *v;
            if (a == "--screen") o.screen = *v;
            if (a == "--screenshot") o.screenshots = *v;
            if (a == "--size") {
                auto size = ParseSize(*v);
                if (!size) return size.status();
                o.width = size->first;
                o.height = size->second;
            }
            if (a == "--seconds" || a == "--fps") {
                auto n = ParseNumber(a, *v);
                if (!n) return n.status();
                if (a == "--seconds") o.seconds = *n;
                if (a == "--fps") o.fps = int(*n);
            }
        } else {
            return Result<ProgramOptions>::Error("unknown argument '" + a + "'");
        }
    }
    if (o.fps < 1) return Result<ProgramOptions>::Error("--fps must be at least 1");
    return o;
}

int RunProgram(const ProgramOptions& options, std::ostream& out, std::ostream& err) {
    TerminalLog log;
    Debug::SetSink(&log);

    DesktopFileSystem files;
    Folders folders = DesktopFolders(options.content, KIVO_DEFAULT_CONTENT_DIR);
    // A phone gives an app its data and cache folders; on the desktop they are made at the first start, or
    // the photo file (in the cache folder) has nowhere to go.
    for (const std::string& folder : {folders.persistentDataPath, folders.temporaryCachePath})
        if (Status made = files.MakeFolders(folder); !made) Debug::LogWarning(made.message());
    DesktopPreferences preferences(files, folders.persistentDataPath + "/preferences.json");
    DesktopPermissions permissions;
    auto display = ProgramDisplay::Open(options.display, options.width, options.height);
    if (!display) {
        err << "kivo: " << display.message() << "\n";
        Debug::SetSink(nullptr);
        return 1;
    }
    SdlAudioOutput audio;
    Assets assets;
    AddBuiltInAssets(assets);
    PngWriter png;
    DesktopGallery gallery;
    DesktopShareSheet shareSheet;

    Services services;
    services.files = &files;
    services.folders = folders;
    services.preferences = &preferences;
    services.permissions = &permissions;
    services.input = &(*display)->input();
    services.audio = &audio;
    services.assets = &assets;
    services.screen = &(*display)->screen();
    services.screenCapture = (*display)->capture();
    services.renderer = (*display)->renderer();
    services.png = &png;
    services.gallery = &gallery;
    services.shareSheet = &shareSheet;

    ComponentRegistry registry;
    RegisterAllComponents(registry);
    FolderScreenSource screens(folders.streamingAssetsPath + "/screens");
    Scene scene(services, registry, screens);

    // The app's own content must be whole before anything starts: every asset, then every layout.
    if (Status loaded = LoadContent(folders.streamingAssetsPath, assets); !loaded) {
        std::istringstream lines(loaded.message());
        for (std::string line; std::getline(lines, line);) err << "kivo: " << line << "\n";
        err << "kivo: broken content, not starting\n";
        Debug::SetSink(nullptr);
        return 1;
    }
    auto names = screens.Names();
    if (names.empty()) {
        err << "kivo: no screen layouts in " << folders.streamingAssetsPath << "/screens\n";
        Debug::SetSink(nullptr);
        return 1;
    }
    for (const std::string& name : names) {
        auto doc = screens.Find(name);
        Status s = doc ? BuildLayout(scene, *doc).status() : doc.status();
        if (!s) {
            err << "kivo: broken screen layout, not starting: " << s.message() << "\n";
            Debug::SetSink(nullptr);
            return 1;
        }
    }
    if (Status s = scene.LoadScreenNow(options.screen); !s) {
        err << "kivo: " << s.message() << "\n";
        Debug::SetSink(nullptr);
        return 1;
    }

    Screenshots screenshots(options.screenshots, **display, png, files);
    if (Status s = screenshots.Prepare(); !s) {
        err << "kivo: " << s.message() << "\n";
        Debug::SetSink(nullptr);
        return 1;
    }
    const bool windowed = (*display)->windowed();
    const float dt = 1.0f / float(options.fps);
    const double seconds = options.seconds > 0 ? options.seconds : windowed ? 0 : 3.0;
    const long frames = seconds > 0 ? long(seconds * options.fps + 0.5) : -1;
    // A window runs in real time, one fixed step per frame period; headless runs as fast as it draws.
    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    for (long f = 0; frames < 0 || f < frames; ++f) {
        scene.Frame(dt);
        (*display)->Present();
        screenshots.AfterFrame(scene);
        out << "frame " << std::setw(4) << scene.frameCount() << "  t=" << std::fixed << std::setprecision(3)
            << scene.time() << "  " << scene.activeScreen() << "  visible: " << VisiblePanels(scene) << "\n";
        if ((*display)->closeRequested()) break;
        if (windowed) {
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
            std::this_thread::sleep_until(nextFrame);
        }
    }
    screenshots.AtEnd(scene);
    out.flush();
    Debug::SetSink(nullptr);
    return 0;
}

}  // namespace kivo
