// The program's wiring and headless frame loop.
#include "main/program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/manager_scene.h"
#include "run/screen_names.h"
#include "host/assets.h"
#include "host/debug_log.h"
#include "host/layout.h"
#include "host/layout_document.h"
#include "host/scene.h"
#include "host/screen.h"
#include "main/builtin_assets.h"
#include "main/components.h"
#include "platform/content/content_loader.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/desktop_folders.h"
#include "platform/desktop/desktop_gallery.h"
#include "platform/desktop/desktop_permissions.h"
#include "platform/desktop/desktop_preferences.h"
#include "platform/desktop/desktop_share_sheet.h"
#include "platform/desktop/silent_audio_output.h"
#include "platform/desktop/terminal_log.h"
#include "platform/gfx/png_writer.h"
#include "platform/vision/face_camera_tracker.h"

#ifndef KIVO_DEFAULT_CONTENT_DIR
#define KIVO_DEFAULT_CONTENT_DIR "content"
#endif

namespace kivo {

namespace {

std::string FormatLimit(double max) {
    std::ostringstream text;
    text << max;
    return text.str();
}

// The longest headless run and the highest frame rate: a day at 1,000 frames a second stays well inside
// the frame counter.
constexpr double kMaxSeconds = 24 * 60 * 60;
constexpr double kMaxFps = 1000;

// A finite number in (0, max] written out whole; "inf", "nan" and trailing text are refused.
Result<double> ParseNumber(const std::string& flag, const std::string& text, double max) {
    auto refused = [&] {
        return Result<double>::Error(flag + " needs a positive number up to " + FormatLimit(max) + ", got '" +
                                     text + "'");
    };
    double v = 0;
    try {
        std::size_t used = 0;
        v = std::stod(text, &used);
        if (used != text.size()) return refused();
    } catch (const std::exception&) {
        return refused();
    }
    if (!std::isfinite(v) || v <= 0 || v > max) return refused();
    return v;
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
        for (const Ref<Node>* n :
             {&controller->Interval, &controller->PopUpShare, &controller->PopUpSave,
              &controller->PopUpShared, &controller->PopUpSaved, &controller->warning,
              &controller->warningMalay, &controller->warningThai, &controller->warningPilihanTattoo})
            add(*n);
    }
    return out.empty() ? "(none)" : out;
}

constexpr const char* kFaceScreen = "KivoFotoFaceAR";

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
    return "usage: kivo [--content DIR] [--screen NAME] [--seconds S] [--fps N]\n"
           "  --content DIR  packaged assets folder (default: $KIVO_CONTENT or the build's content folder)\n"
           "  --screen NAME  the first screen (default KivoMainMenu)\n"
           "  --seconds S    how long to run headless (default 3)\n"
           "  --fps N        frames per second of the fixed time step (default 30)\n"
           "  --camera SPEC       the rear camera: v4l2:/dev/videoN, video:PATH, still:PATH, folder:PATH, "
           "demo\n"
           "                      or a plain path (default auto: the webcam if there is one, else demo)\n"
           "  --face-camera SPEC  face mode's front camera, the same forms (default auto)\n"
           "  --face-model PATH   the 68-point face landmark model (default the libdlib-data file)\n";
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
        } else if (a == "--content" || a == "--screen" || a == "--seconds" || a == "--fps" ||
                   a == "--camera" || a == "--face-camera" || a == "--face-model") {
            auto v = value();
            if (!v) return v.status();
            if (a == "--content") o.content = *v;
            if (a == "--screen") o.screen = *v;
            if (a == "--camera") o.camera = *v;
            if (a == "--face-camera") o.faceCamera = *v;
            if (a == "--face-model") o.faceModel = *v;
            if (a == "--seconds") {
                auto n = ParseNumber(a, *v, kMaxSeconds);
                if (!n) return n.status();
                o.seconds = *n;
            }
            if (a == "--fps") {
                auto n = ParseNumber(a, *v, kMaxFps);
                if (!n) return n.status();
                if (*n != std::floor(*n))
                    return Result<ProgramOptions>::Error("--fps needs a whole number, got '" + *v + "'");
                o.fps = int(*n);
            }
        } else {
            return Result<ProgramOptions>::Error("unknown argument '" + a + "'");
        }
    }
    return o;
}

int RunProgram(const ProgramOptions& options, std::ostream& out, std::ostream& err) {
    TerminalLog log;
    Debug::SetSink(&log);

    auto failed = [&](const std::string& message) {
        err << "kivo: " << message << "\n";
        Debug::SetSink(nullptr);
        return 1;
    };

    DesktopFileSystem files;
    Result<Folders> foundFolders = DesktopFolders(options.content, KIVO_DEFAULT_CONTENT_DIR);
    if (!foundFolders) return failed(foundFolders.message());
    const Folders& folders = *foundFolders;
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

    // Headless runs step the face tracker: each frame tracks one camera frame, the same on every run.
    vision::FaceTrackerSettings faceSettings;
    faceSettings.frontCamera = options.faceCamera;
    faceSettings.rearCamera = options.camera;
    if (!options.faceModel.empty()) faceSettings.modelPath = options.faceModel;
    faceSettings.demoPortrait = folders.streamingAssetsPath + "/faces/astronaut.png";
    faceSettings.stepMode = true;
    faceSettings.stepSeconds = 1.0 / options.fps;
    vision::CameraFaceTracker faceTracker(faceSettings);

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
    services.faceTracker = &faceTracker;

    ComponentRegistry registry;
    RegisterAllComponents(registry);
    const std::string screensFolder = folders.streamingAssetsPath + "/screens";
    FolderScreenSource layouts(screensFolder);
    Scene scene(services, registry, layouts);

    // The app's own content must be whole before anything starts: every asset, every layout builds, and
    // every screen the app can change to has one.
    if (Status loaded = LoadContent(folders.streamingAssetsPath, assets); !loaded) {
        std::istringstream lines(loaded.message());
        for (std::string line; std::getline(lines, line);) err << "kivo: " << line << "\n";
        return failed("broken content, not starting");
    }
    auto names = layouts.Names();
    if (!names) return failed(names.message());
    if (names->empty()) return failed("no screen layouts in " + screensFolder);
    for (const char* required : {screens::kMainMenu, screens::kScanMarker, screens::kScanTatoo,
                                 screens::kFotoKarakter, screens::kFotoFaceAR})
        if (std::find(names->begin(), names->end(), required) == names->end())
            return failed("no layout of the screen " + std::string(required) + " in " + screensFolder +
                          ", not starting");
    for (const std::string& name : *names) {
        auto doc = layouts.Find(name);
        Status s = doc ? BuildLayout(scene, *doc).status() : doc.status();
        if (!s) return failed("broken screen layout, not starting: " + s.message());
    }
    if (Status s = scene.LoadScreenNow(options.screen); !s) return failed(s.message());

    const float dt = 1.0f / float(options.fps);
    const int frames = int(options.seconds * options.fps + 0.5);
    for (int f = 0; f < frames; ++f) {
        // The face screen's components launch the tracker as they start and shut it down as they leave.
        faceTracker.Poll();
        scene.Frame(dt);
        out << "frame " << std::setw(4) << scene.frameCount() << "  t=" << std::fixed << std::setprecision(3)
            << scene.time() << "  " << scene.activeScreen() << "  visible: " << VisiblePanels(scene);
        if (scene.activeScreen() == kFaceScreen || faceTracker.running())
            out << "  " << faceTracker.StateLine();
        out << "\n";
    }
    out.flush();
    Debug::SetSink(nullptr);
    return 0;
}

}  // namespace kivo
