// The program's wiring and headless frame loop.
#include "main/program.h"

#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/manager_scene.h"
#include "host/assets.h"
#include "host/debug_log.h"
#include "host/layout.h"
#include "host/scene.h"
#include "main/builtin_assets.h"
#include "host/screen.h"
#include "main/components.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/desktop_folders.h"
#include "platform/desktop/desktop_gallery.h"
#include "platform/desktop/desktop_permissions.h"
#include "platform/desktop/desktop_preferences.h"
#include "platform/desktop/desktop_share_sheet.h"
#include "platform/desktop/silent_audio_output.h"
#include "platform/desktop/terminal_log.h"
#include "platform/gfx/png_writer.h"
#include "platform/vision/print_tracker.h"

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

class NoInput : public InputSource {
public:
    InputState Poll() override { return {}; }
};

// The headless run draws nothing; its screen has a phone's portrait size. Photos need the renderer's
// screen capture, which the headless program does not have: a capture logs that and stays blank.
class HeadlessScreen : public Screen {
public:
    int width() const override { return 1080; }
    int height() const override { return 2400; }
    ScreenOrientation orientation() const override { return ScreenOrientation::Portrait; }
};

}  // namespace

std::string Usage() {
    return "usage: kivo [--content DIR] [--screen NAME] [--seconds S] [--fps N] [--camera SPEC]\n"
           "  --content DIR  packaged assets folder (default: $KIVO_CONTENT or the build's content folder)\n"
           "  --screen NAME  the first screen (default KivoMainMenu)\n"
           "  --seconds S    how long to run headless (default 3)\n"
           "  --fps N        frames per second of the fixed time step (default 30)\n"
           "  --camera SPEC  the scan screens' camera: demo (default: a generated table with the loaded\n"
           "                 prints sliding by), v4l2:/dev/videoN, video:PATH, still:PATH, folder:PATH or a\n"
           "                 plain path to a picture, a video or a folder of pictures\n";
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
        } else if (a == "--content" || a == "--screen" || a == "--seconds" || a == "--fps" || a == "--camera") {
            auto v = value();
            if (!v) return v.status();
            if (a == "--content") o.content = *v;
            if (a == "--camera") o.camera = *v;
            if (a == "--screen") o.screen = *v;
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
    DesktopPreferences preferences(files, folders.persistentDataPath + "/preferences.json");
    DesktopPermissions permissions;
    SilentAudioOutput audio;
    NoInput input;
    Assets assets;
    AddBuiltInAssets(assets);
    HeadlessScreen screen;
    PngWriter png;
    DesktopGallery gallery;
    DesktopShareSheet shareSheet;
    // Headless runs step the tracker with the frame loop's fixed time step, so a run is repeatable.
    vision::PrintTrackerOptions trackerOptions;
    trackerOptions.cameraSpec = options.camera;
    trackerOptions.stepMode = true;
    trackerOptions.stepSeconds = 1.0 / options.fps;
    vision::PrintTracker imageTracker(trackerOptions);

    Services services;
    services.files = &files;
    services.folders = folders;
    services.preferences = &preferences;
    services.permissions = &permissions;
    services.input = &input;
    services.audio = &audio;
    services.assets = &assets;
    services.screen = &screen;
    services.png = &png;
    services.gallery = &gallery;
    services.shareSheet = &shareSheet;
    services.imageTracker = &imageTracker;

    ComponentRegistry registry;
    RegisterAllComponents(registry);
    FolderScreenSource screens(folders.streamingAssetsPath + "/screens");
    Scene scene(services, registry, screens);

    // The app's own content must be whole before anything starts.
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

    const float dt = 1.0f / float(options.fps);
    const int frames = int(options.seconds * options.fps + 0.5);
    for (int f = 0; f < frames; ++f) {
        scene.Frame(dt);
        out << "frame " << std::setw(4) << scene.frameCount() << "  t=" << std::fixed << std::setprecision(3)
            << scene.time() << "  " << scene.activeScreen() << "  visible: " << VisiblePanels(scene) << "\n";
    }
    out.flush();
    Debug::SetSink(nullptr);
    return 0;
}

}  // namespace kivo
