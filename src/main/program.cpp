// The program's wiring and its frame loop, windowed or headless.
#include "main/program.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/manager_scene.h"
#include "host/assets.h"
#include "host/layout.h"
#include "host/layout_document.h"
#include "host/scene.h"
#include "host/services/camera_feeds.h"
#include "host/services/debug_log.h"
#include "host/services/screen.h"
#include "main/application_pause.h"
#include "main/builtin_assets.h"
#include "main/components.h"
#include "main/draw_scale.h"
#include "main/frame_clock.h"
#include "main/interface_language.h"
#include "main/stop_signal.h"
#include "platform/camera/desktop_device_cameras.h"
#include "platform/camera/frame_source.h"
#include "platform/content/content_loader.h"
#include "platform/desktop/desktop_folders.h"
#include "platform/desktop/desktop_preferences.h"
#include "platform/desktop/terminal_log.h"
#include "platform/face_tracker/face_camera_tracker.h"
#include "platform/gfx/gl_scene_renderer.h"
#include "platform/gfx/png_writer.h"
#include "platform/print_tracker/print_tracker.h"
#include "run/screen_names.h"
#include "script/script_runner.h"

#ifndef KIVO_VERSION
#define KIVO_VERSION "unknown"
#endif
#ifndef KIVO_CONTENT_FROM_PROGRAM
#define KIVO_CONTENT_FROM_PROGRAM "../share/kivo/content"
#endif

namespace kivo {

namespace {

// Stream formatting adds no trailing zeros: the limit 1000 reads "1000", where std::to_string
// would give "1000.000000".
std::string FormatLimit(double max) {
    std::ostringstream text;
    text << max;
    return text.str();
}

// The longest headless run and the highest frame rate: a day at 1,000 frames a second stays well inside
// the frame counter.
constexpr double kMaxSeconds = 24 * 60 * 60;
// At both limits a run has 86,400 x 1,000 = 86.4 million frames, which fits even a 32-bit long.
constexpr double kMaxFps = 1000;

// A finite number in (0, max] written out whole; "inf", "nan" and trailing text are refused.
Result<double> ParseNumber(const std::string& flag, const std::string& text, double max) {
    // Each kind of bad text gets this one message, so the user sees the flag, the limit and what
    // was typed.
    auto refused = [&] {
        return Result<double>::Error(flag + " needs a positive number up to " + FormatLimit(max) + ", got '" +
                                     text + "'");
    };
    double v = 0;
    try {
        std::size_t used = 0;
        // std::stod throws when there is no number at all or it is out of range. It stops quietly
        // at trailing text, which is what `used` catches: "3s" gives 3 with one of two characters
        // read.
        v = std::stod(text, &used);
        if (used != text.size()) return refused();
    } catch (const std::exception&) {
        return refused();
    }
    // std::stod accepts "nan", and both comparisons are false for it, so isfinite has to turn it
    // away.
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
    // On a screen without a ManagerScene the answer is "(none)", the same as when nothing is
    // showing. The order of the lists below is the order of the names in the output.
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

// The fourth conversion is there to catch trailing text: "1080x1920" fills three fields and
// passes, "1080x1920p" fills four and "1080x" only two, so both are refused. Each side must be
// from 1 to 8192.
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
    // Holds the display, encoder and file system by reference, so they must outlive it. An empty
    // folder means no screenshots were asked for and turns the public methods into no-ops.
    Screenshots(std::string folder, ProgramDisplay& display, PngEncoder& png, FileSystem& files)
        : folder_(std::move(folder)), display_(display), png_(png), files_(files) {}

    // Called before the first frame, so a folder that cannot be made stops the start instead of
    // logging an error for each picture. A folder that already exists is no error.
    Status Prepare() {
        if (folder_.empty()) return Status::Ok();
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        if (error) return Status::Error("--screenshot: cannot make " + folder_ + ": " + error.message());
        return Status::Ok();
    }
    void AfterFrame(const Scene& scene) {
        // The small allowance absorbs rounding in the summed time: 0.9999995 counts as second 1
        // now instead of one frame later.
        const long second = long(std::floor(scene.time() + 1e-6));
        // lastSecond_ starts at 0, so the first picture comes when time reaches 1 s, and later
        // frames within the same second add none.
        if (folder_.empty() || second <= lastSecond_) return;
        lastSecond_ = second;
        char name[32];
        // Padding to four digits keeps the files in time order when sorted by name up to second
        // 9999: second 12 on the main menu starts with "t0012s-". The buffer has room for the
        // longest 64-bit number as well.
        std::snprintf(name, sizeof name, "t%04lds-", second);
        Write(name + scene.activeScreen());
    }
    // The "end-" prefix keeps this picture from replacing one taken for a whole second.
    void AtEnd(const Scene& scene) {
        if (!folder_.empty()) Write("end-" + scene.activeScreen());
    }

  private:
    // A failed picture is logged and the run goes on. It is not tried again, because AfterFrame
    // has already moved lastSecond_ forward.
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

// What the two cameras give this run. The scan camera's feed is generated when its source says so, fixed for
// the run; the tracker tells when it could not be opened. The front camera is the face tracker's while face
// mode has it open and otherwise the device the photo screen opened; either may fall back to the demo feed
// when "auto" found a webcam that would not open.
class ProgramCameraFeeds : public CameraFeeds {
  public:
    ProgramCameraFeeds(const vision::PrintTracker& tracker, const vision::CameraFaceTracker& faceTracker,
                       const vision::DesktopDeviceCameras& cameras, const std::string& rearSource,
                       const std::string& frontSource)
        : tracker_(tracker),
          faceTracker_(faceTracker),
          cameras_(cameras),
          rearDemo_(vision::IsDemoSource(rearSource)),
          frontDemo_(vision::IsDemoSource(vision::ResolveCameraSource(frontSource))) {}
    bool IsDemo(CameraRole role) const override {
        if (role == CameraRole::Rear) return rearDemo_;
        if (frontDemo_) return true;
        return faceTracker_.running() ? faceTracker_.showsDemoFeed() : cameras_.frontShowsDemo();
    }
    bool Unavailable(CameraRole role) const override {
        if (role == CameraRole::Rear) return tracker_.cameraUnavailable();
        return faceTracker_.running() ? faceTracker_.cameraFailed() : cameras_.frontUnavailable();
    }

  private:
    const vision::PrintTracker& tracker_;
    const vision::CameraFaceTracker& faceTracker_;
    const vision::DesktopDeviceCameras& cameras_;
    bool rearDemo_;
    bool frontDemo_;
};

}  // namespace

std::string ProgramVersion() {
    return KIVO_VERSION;
}

std::string Usage() {
    return "usage: kivo [--window | --headless] [--content DIR] [--screen NAME] [--seconds S] [--fps N]\n"
           "            [--size WxH] [--samples N] [--screenshot DIR] [--script FILE] [--language id|en]\n"
           "            [--camera SOURCE] [--face-camera SOURCE] [--face-model PATH]\n"
           "            [--frames] [--quiet | --verbose]\n"
           "       kivo --version\n"
           "  --window         open a window (the default when a display is there); fails without a display\n"
           "  --headless       draw without a window, through EGL (the default without a display)\n"
           "  --content DIR    packaged assets folder (default: $KIVO_CONTENT, else the one installed beside "
           "the program)\n"
           "  --screen NAME    the first screen (default KivoMainMenu)\n"
           "  --seconds S      how long to run (default: 3 headless; a window runs until it is closed)\n"
           "  --fps N          frames per second (default 30): a window's frame rate, the fixed time step\n"
           "                   of headless runs and scripts\n"
           "  --size WxH       the screen in pixels (default 1080x1920)\n"
           "  --samples N      samples a pixel for smooth edges: 1, 2, 4 or 8 (default 4 on a GPU, 1 on a\n"
           "                   software renderer, where 4 double a frame's time)\n"
           "  --screenshot DIR write the screen as a PNG into DIR once a second of program time and at the "
           "end\n"
           "  --script FILE    play a script's steps instead of running for --seconds (docs/scripts.md)\n"
           "  --language id|en the interface language, chosen on the first start and kept afterwards\n"
           "                   (default on the first start: LC_ALL, LC_MESSAGES or LANG's, id* or en*)\n"
           "  --camera SOURCE  the scan screens' (and face mode's rear) camera: v4l2:/dev/videoN,\n"
           "                   video:PATH, still:PATH, folder:PATH, a plain path, or demo (a generated\n"
           "                   table with the loaded prints sliding by); default auto: the webcam if there\n"
           "                   is one, else demo. demo:NAME,NAME,... shows those prints one at a time in\n"
           "                   that order, looped; demo:seed=N another table and order.\n"
           "                   A webcam: --camera v4l2:/dev/video0\n"
           "  --face-camera SOURCE  the camera facing the user: face mode's, and the character photo\n"
           "                   screen's live picture (mirrored like a looking-glass); the same forms, demo\n"
           "                   being a moving portrait; default auto.\n"
           "                   A webcam: --face-camera v4l2:/dev/video0 (one screen at a time uses it)\n"
           "  --face-model PATH   the 68-point face landmark model (default the libdlib-data file)\n"
           "  --frames         print a line per frame: the screen, its visible panels, the face tracker\n"
           "  --quiet          print only warnings and errors on standard error\n"
           "  --verbose        also print where the program found its folders and how it steps frames\n"
           "  --version        print the version and exit\n"
           "In the window the mouse is the finger; Ctrl + wheel pinches, Shift + wheel turns with two "
           "fingers;\n"
           "Escape is the back key, and closing the window presses it before the program ends.\n"
           "Minimising the window or leaving it pauses the program; coming back resumes it.\n"
           "Ctrl+C ends a run between two frames (exit 130), so nothing is left half-written.\n";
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
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            o.frames = true;
        } else if (a == "--quiet" || a == "--verbose") {
            o.verbosity = a == "--quiet" ? Verbosity::Quiet : Verbosity::Verbose;
        } else if (a == "--window") {
            o.display = DisplayMode::Window;
        } else if (a == "--headless") {
            o.display = DisplayMode::Headless;
        } else if (a == "--content" || a == "--screen" || a == "--seconds" || a == "--fps" || a == "--size" ||
                   a == "--screenshot" || a == "--camera" || a == "--face-camera" || a == "--face-model" ||
                   a == "--script" || a == "--language" || a == "--samples") {
            auto v = value();
            if (!v) return v.status();
            if (a == "--content") o.content = *v;
            if (a == "--script") o.script = *v;
            if (a == "--language") {
                if (auto language = ParseLanguageFlag(*v); !language) return language.status();
                o.language = *v;
            }
            if (a == "--screen") o.screen = *v;
            if (a == "--camera") o.camera = *v;
            if (a == "--face-camera") o.faceCamera = *v;
            if (a == "--face-model") o.faceModel = *v;
            if (a == "--screenshot") o.screenshots = *v;
            if (a == "--size") {
                auto size = ParseSize(*v);
                if (!size) return size.status();
                o.width = size->first;
                o.height = size->second;
            }
            if (a == "--seconds") {
                auto n = ParseNumber(a, *v, kMaxSeconds);
                if (!n) return n.status();
                o.seconds = *n;
            }
            if (a == "--samples") {
                if (*v != "1" && *v != "2" && *v != "4" && *v != "8")
                    return Result<ProgramOptions>::Error("--samples needs 1, 2, 4 or 8, got '" + *v + "'");
                o.samples = std::stoi(*v);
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

namespace {

// The system's log lines go to the terminal while this lives, however the run ends.
class TerminalLogScope {
  public:
    explicit TerminalLogScope(LogLevel least) : log_(least) { Debug::SetSink(&log_); }
    ~TerminalLogScope() { Debug::SetSink(nullptr); }
    TerminalLogScope(const TerminalLogScope&) = delete;
    TerminalLogScope& operator=(const TerminalLogScope&) = delete;

  private:
    TerminalLog log_;
};

// The app's own content must be whole before anything starts: every asset, every layout builds, and every
// screen the app can change to has one. Each line of the error is one thing wrong.
Status LoadShippedContent(const std::string& contentFolder, Assets& assets, const FolderScreenSource& layouts,
                          Scene& scene) {
    if (Status loaded = LoadContent(contentFolder, assets); !loaded)
        return Status::Error(loaded.message() + "\nbroken content, not starting");
    const std::string screensFolder = contentFolder + "/screens";
    auto names = layouts.Names();
    if (!names) return names.status();
    if (names->empty()) return Status::Error("no screen layouts in " + screensFolder);
    for (const char* required : {screens::kMainMenu, screens::kScanMarker, screens::kScanTatoo,
                                 screens::kFotoKarakter, screens::kFotoFaceAR})
        if (std::find(names->begin(), names->end(), required) == names->end())
            return Status::Error("no layout of the screen " + std::string(required) + " in " + screensFolder +
                                 ", not starting");
    for (const std::string& name : *names) {
        auto doc = layouts.Find(name);
        Status s = doc ? BuildLayout(scene, *doc).status() : doc.status();
        if (!s) return Status::Error("broken screen layout, not starting: " + s.message());
    }
    return Status::Ok();
}

// A --screen that names no layout is refused with the names there are.
Status CheckScreenName(const std::string& screen, const FolderScreenSource& layouts) {
    auto names = layouts.Names();
    if (!names) return names.status();
    if (std::find(names->begin(), names->end(), screen) != names->end()) return Status::Ok();
    std::string known;
    for (const std::string& name : *names) known += (known.empty() ? "" : ", ") + name;
    return Status::Error("--screen: no screen '" + screen + "'; the screens are " + known);
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The renderer, its time summed.
class TimedRenderer : public SceneRenderer {
  public:
    TimedRenderer(SceneRenderer& renderer, double& seconds) : renderer_(renderer), seconds_(seconds) {}
    void Draw(const DrawList& frame) override {
        const auto start = Clock::now();
        renderer_.Draw(frame);
        seconds_ += SecondsSince(start);
    }

  private:
    SceneRenderer& renderer_;
    double& seconds_;
};

// Where the frames' time went, summed over the frames after the first few (the start-up's: shaders, glyphs).
struct FrameTimes {
    static constexpr long kStartFrames = 10;
    long frames = 0;
    double frame = 0, draw = 0, present = 0, cameras = 0, scale = 0;
    vision::PrintTrackerTimes trackerAtStart;
};

// How the meshes' drawing scale is chosen: KIVO_DRAW_SCALE is "auto" (from the frame times) or a fixed scale
// from the floor to 1 (1: always full size). Unset, it is auto, but for scripts, which draw at full size so
// that their screenshots and photos are the same on every machine.
Result<std::optional<float>> DrawScaleSetting(const char* text, bool script) {
    const std::string value = text ? text : script ? "1" : "auto";
    if (value == "auto") return std::optional<float>();
    const std::string floor = FormatLimit(GlSceneRenderer::kMinSceneScale);
    auto refused = Result<std::optional<float>>::Error("KIVO_DRAW_SCALE needs auto or a scale from " + floor +
                                                       " to 1, got '" + value + "'");
    try {
        std::size_t used = 0;
        const float scale = std::stof(value, &used);
        if (used != value.size() || !(scale >= GlSceneRenderer::kMinSceneScale && scale <= 1)) return refused;
        return std::optional<float>(scale);
    } catch (const std::exception&) {
        return refused;
    }
}

// One frame of the program and the way a run ends on a stop signal.
struct FrameLoop {
    Scene& scene;
    ProgramDisplay& display;
    Screenshots& screenshots;
    vision::CameraFaceTracker& faceTracker;
    vision::DesktopDeviceCameras& cameras;
    vision::PrintTracker& printTracker;
    const double& drawSeconds;  // the renderer's, summed from the start
    float dt;
    std::ostream& err;
    // None: the scale stays as it was set.
    std::optional<DrawScaleChooser> chooser;
    FrameTimes times;
    // KIVO_FRAME_TIMES: the tracker's times are read (waiting for a step in flight) only then.
    bool reportTimes = false;
    // KIVO_DRAW_PROFILE: each drawing step of the frames after the start-up's is timed on its own.
    DrawProfile* profile = nullptr;

    // The face tracker's camera, the device cameras' pictures, the scene, the finished picture on the
    // window. (The face screen's components launch the tracker as they start and shut it down as they
    // leave.)
    void Step(float seconds) {
        const auto start = Clock::now();
        faceTracker.Poll();
        cameras.Poll();
        const double polled = SecondsSince(start);
        const double drawBefore = drawSeconds;
        scene.Frame(seconds);
        const auto presenting = Clock::now();
        display.Present();
        const double present = SecondsSince(presenting), frame = SecondsSince(start);
        screenshots.AfterFrame(scene);
        if (chooser)
            display.SetSceneScale(
                chooser->AddFrame(frame, drawSeconds - drawBefore + present, display.scaleMattered()));
        if (reportTimes && scene.frameCount() == FrameTimes::kStartFrames)
            times.trackerAtStart = printTracker.times();
        if (profile && scene.frameCount() == FrameTimes::kStartFrames) display.SetDrawProfile(profile);
        if (scene.frameCount() <= FrameTimes::kStartFrames) return;
        ++times.frames;
        times.frame += frame;
        times.draw += drawSeconds - drawBefore;
        times.present += present;
        times.cameras += polled;
        times.scale += display.sceneScale();
    }
    // One line of where the time went (KIVO_FRAME_TIMES): the renderer (drawing and presenting), the scan
    // tracker's feed and tracking and what the frame loop waited for them, the face tracker and the device
    // cameras, and the rest, the app.
    void ReportTimes() const {
        if (times.frames <= 0) return;
        const vision::PrintTrackerTimes now = printTracker.times(), &then = times.trackerAtStart;
        const double n = double(times.frames), ms = 1000 / n;
        const double feed = now.feedSeconds - then.feedSeconds,
                     tracking = now.trackingSeconds - then.trackingSeconds,
                     waited = now.waitSeconds - then.waitSeconds;
        // On the worker the frame loop spends only its wait on the tracker; stepped in place, all of it.
        const bool onWorker = printTracker.tracksOnWorker();
        const double onLoop = onWorker ? waited : feed + tracking;
        const double app = times.frame - times.draw - times.present - times.cameras - onLoop;
        err << std::fixed << std::setprecision(1) << "kivo: frame times over " << times.frames
            << " frames: " << times.frame * ms << " ms a frame (" << n / times.frame << " fps); renderer "
            << (times.draw + times.present) * ms << " ms (drawing " << times.draw * ms << ", presenting "
            << times.present * ms << "), scan tracker " << onLoop * ms << " ms on the frame loop (feed "
            << feed * ms << ", tracking " << tracking * ms << (onWorker ? " on its worker" : "") << "; "
            << std::setprecision(2) << double(now.frames - then.frames) / n << std::setprecision(1)
            << " tracked a frame), face tracker and cameras " << times.cameras * ms << " ms, app " << app * ms
            << " ms; meshes' scale " << std::setprecision(2) << times.scale / n << " on average, "
            << display.sceneScale() << " at the end\n";
    }
    int Stopped() {
        err << "kivo: stopped by signal " << StopSignal() << " after frame " << scene.frameCount() << "\n";
        screenshots.AtEnd(scene);
        return 128 + StopSignal();
    }
};

// Plays a script's steps with the script's own input in place of the device's: 0 when every step passed,
// 1 at a failed step, 2 for a script that cannot be read.
int PlayScript(const std::string& file, FileSystem& files, ScriptInput& scriptInput, Services& services,
               FrameLoop& loop, std::ostream& out) {
    auto script = LoadScript(files, file);
    if (!script) {
        loop.err << "kivo: " << script.message() << "\n";
        return 2;
    }
    services.input = &scriptInput;
    ScriptHooks hooks;
    // A stop signal ends the script after the frame it arrived in, whatever step is playing.
    struct StopRequested {};
    hooks.frame = [&] {
        loop.Step(loop.dt);
        if (StopSignal()) throw StopRequested{};
    };
    hooks.frameSeconds = loop.dt;
    Status played = Status::Ok();
    try {
        played = RunScript(*script, loop.scene, scriptInput, hooks, out);
    } catch (const StopRequested&) {
        return loop.Stopped();
    }
    if (!played) loop.err << "kivo: " << played.message() << "\n";
    loop.screenshots.AtEnd(loop.scene);
    return played ? 0 : 1;
}

void PrintFrameLine(const FrameLoop& loop, std::ostream& out) {
    out << "frame " << std::setw(4) << loop.scene.frameCount() << "  t=" << std::fixed << std::setprecision(3)
        << loop.scene.time() << "  " << loop.scene.activeScreen()
        << "  visible: " << VisiblePanels(loop.scene);
    if (loop.scene.activeScreen() == screens::kFotoFaceAR || loop.faceTracker.running())
        out << "  " << loop.faceTracker.StateLine();
    out << "\n";
}

// Runs for `seconds` of program time (0: until the window closes), with `frames` printing a line a frame.
// A window runs in real time: at most --fps frames a second, each stepping the time since the last, and
// none while it is in the background (paused). Headless runs seconds x fps fixed steps as fast as it draws.
// The platform drives the passes (DriveFrames): the desktop in a loop, a web page on the browser's frames.
int PlayTimed(double seconds, int fps, FrameLoop& loop, ApplicationPause& pause, std::ostream* frames) {
    const bool windowed = loop.display.windowed();
    const long frameCount = long(seconds * fps + 0.5);
    using Clock = FrameClock::Clock;
    FrameClock clock(loop.dt, windowed);
    long f = 0;
    auto finished = [&loop] {
        loop.screenshots.AtEnd(loop.scene);
        if (loop.reportTimes) loop.ReportTimes();
        if (loop.profile) loop.err << "kivo: " << loop.profile->Report();
        return RunPass{0};
    };
    // One pass: a frame, or a paused wait; the exit code once the run is over.
    auto pass = [&]() -> RunPass {
        if (!(seconds <= 0 || (windowed ? loop.scene.time() < seconds : f < frameCount))) return finished();
        // A close asked for while paused is played as a frame: closing presses the back key first.
        if (windowed && pause.Follow(loop.display.inBackground() && !loop.display.closeRequested())) {
            loop.display.WaitForEvents(100);
            clock.Restart();
            if (StopSignal()) return RunPass{loop.Stopped()};
            return RunPass{};
        }
        loop.Step(clock.Step(Clock::now()));
        ++f;
        if (frames) {
            PrintFrameLine(loop, *frames);
            // Whoever asked for the lines may be waiting on them (scripts/window-check.sh).
            frames->flush();
        }
        if (loop.display.closeRequested()) return finished();
        if (StopSignal()) return RunPass{loop.Stopped()};
        return RunPass{std::nullopt, true};
    };
    return DriveFrames(pass, loop.dt, windowed);
}

}  // namespace

int RunProgram(const ProgramOptions& options, std::ostream& out, std::ostream& err) {
    TerminalLogScope log(options.verbosity == Verbosity::Quiet ? LogLevel::Warning : LogLevel::Info);
    auto failed = [&](const std::string& message) {
        std::istringstream lines(message);
        for (std::string line; std::getline(lines, line);) err << "kivo: " << line << "\n";
        return 1;
    };

    const std::unique_ptr<FileSystem> programFiles = OpenProgramFiles();
    FileSystem& files = *programFiles;
    // The installed tree's content, or the build tree's when the program runs from there.
    const std::string besideProgram =
        ContentBesideProgram(RunningProgram(), {KIVO_CONTENT_FROM_PROGRAM, "content"});
    Result<Folders> foundFolders = DesktopFolders(options.content, besideProgram);
    if (!foundFolders) return failed(foundFolders.message());
    const Folders& folders = *foundFolders;
    Result<std::string> configFolder = DesktopConfigFolder();
    if (!configFolder) return failed(configFolder.message());
    // A phone gives an app its data and cache folders; on the desktop they are made at the first start, or
    // the photo file (in the cache folder) has nowhere to go.
    for (const std::string& folder : {folders.persistentDataPath, folders.temporaryCachePath, *configFolder})
        if (Status made = files.MakeFolders(folder); !made) Debug::LogWarning(made.message());
    // Earlier versions kept the preferences in the data folder.
    const std::string preferencesFile = *configFolder + "/preferences.json";
    if (Status moved =
            MovePreferences(files, folders.persistentDataPath + "/preferences.json", preferencesFile);
        !moved)
        Debug::LogWarning(moved.message());
    DesktopPreferences preferences(files, preferencesFile);
    const ProgramOutlets outlets = OpenProgramOutlets(files);
    auto display = ProgramDisplay::Open(options.display, options.width, options.height, options.samples);
    if (!display) return failed(display.message());
    std::unique_ptr<ProgramAudio> audio = OpenProgramAudio();
    // Before the scene, so that it outlives the scene when a script has made it the scene's input.
    ScriptInput scriptInput;
    Assets assets;
    AddBuiltInAssets(assets);
    PngWriter png;

    // Headless runs and scripts step the cameras and their trackers: each frame takes one camera frame, the
    // same on every run. (A script's program time runs as fast as frames are drawn, in a window too, so a
    // camera on the wall clock would not keep its pace.) A headless run without a script steps the two
    // trackers on their workers, beside the drawing, each frame taking the newest tracking finished (so the
    // tracking keeps its own rate), but for screenshots and frame lines, where each frame's tracking is taken
    // a frame later, the same on every run; scripts step them in place.
    // A platform without threads (a web page) steps every camera and tracker in place, on the frame loop.
    const bool threads = PlatformHasThreads();
    const bool stepCameras = !threads || !(*display)->windowed() || !options.script.empty();
    vision::FaceTrackerSettings faceSettings;
    faceSettings.frontCamera = options.faceCamera;
    faceSettings.rearCamera = options.camera;
    if (!options.faceModel.empty()) faceSettings.modelPath = options.faceModel;
    faceSettings.demoPortrait = folders.streamingAssetsPath + "/faces/astronaut.png";
    faceSettings.stepMode = stepCameras;
    faceSettings.stepSeconds = 1.0 / options.fps;
    faceSettings.stepOnWorker = threads && options.script.empty();
    faceSettings.waitForStep = !options.screenshots.empty() || options.frames;
    vision::CameraFaceTracker faceTracker(faceSettings);
    // The scan screens' tracker.
    vision::PrintTrackerOptions trackerOptions;
    trackerOptions.cameraSource = vision::ResolveCameraSource(options.camera);
    trackerOptions.stepMode = stepCameras;
    trackerOptions.stepSeconds = 1.0 / options.fps;
    trackerOptions.stepOnWorker = threads && options.script.empty();
    trackerOptions.waitForStep = faceSettings.waitForStep;
    vision::PrintTracker imageTracker(trackerOptions);
    // The device cameras a screen's camera background opens: the face camera as the front-facing device,
    // and the machine's other webcams.
    vision::DeviceCamerasSettings cameraSettings;
    cameraSettings.frontCamera = options.faceCamera;
    cameraSettings.demoPortrait = faceSettings.demoPortrait;
    cameraSettings.stepMode = stepCameras;
    cameraSettings.stepSeconds = faceSettings.stepSeconds;
    vision::DesktopDeviceCameras cameras(cameraSettings);
    ProgramCameraFeeds cameraFeeds(imageTracker, faceTracker, cameras, trackerOptions.cameraSource,
                                   options.faceCamera);

    Services services;
    services.files = &files;
    services.folders = folders;
    services.preferences = &preferences;
    services.permissions = outlets.permissions.get();
    services.input = &(*display)->input();
    services.audio = audio.get();
    services.assets = &assets;
    services.screen = &(*display)->screen();
    services.screenCapture = (*display)->capture();
    double drawSeconds = 0;
    std::optional<TimedRenderer> timedRenderer;
    if ((*display)->renderer()) timedRenderer.emplace(*(*display)->renderer(), drawSeconds);
    services.renderer = timedRenderer ? &*timedRenderer : nullptr;
    services.png = &png;
    services.gallery = outlets.gallery.get();
    services.shareSheet = outlets.shareSheet.get();
    services.faceTracker = &faceTracker;
    services.imageTracker = &imageTracker;
    services.cameras = &cameras;
    services.cameraFeeds = &cameraFeeds;

    ComponentRegistry registry;
    RegisterAllComponents(registry);
    FolderScreenSource layouts(folders.streamingAssetsPath + "/screens");
    LanguageScreenSource screens(layouts,
                                 InterfaceLanguage(preferences, options.language, LocaleLanguage(), err));
    Scene scene(services, registry, screens);

    if (Status s = LoadShippedContent(folders.streamingAssetsPath, assets, layouts, scene); !s)
        return failed(s.message());
    if (Status s = CheckScreenName(options.screen, layouts); !s) return failed(s.message());
    if (Status s = scene.LoadScreenNow(options.screen); !s) return failed(s.message());
    AttachPlatform(scene, [&scene] { return VisiblePanels(scene); });

    Screenshots screenshots(options.screenshots, **display, png, files);
    if (Status s = screenshots.Prepare(); !s) return failed(s.message());

    auto drawScale = DrawScaleSetting(std::getenv("KIVO_DRAW_SCALE"), !options.script.empty());
    if (!drawScale) return failed(drawScale.message());
    std::optional<DrawScaleChooser> chooser;
    if (*drawScale)
        (*display)->SetSceneScale(**drawScale);
    else
        chooser.emplace(1.0f / float(options.fps), GlSceneRenderer::kMinSceneScale);
    DrawProfile profile;
    FrameLoop loop{scene,   **display,    screenshots, faceTracker,
                   cameras, imageTracker, drawSeconds, 1.0f / float(options.fps),
                   err,     chooser,      {},          std::getenv("KIVO_FRAME_TIMES") != nullptr};
    if (std::getenv("KIVO_DRAW_PROFILE")) loop.profile = &profile;
    if (options.verbosity == Verbosity::Verbose)
        err << "kivo " << ProgramVersion() << ": content " << folders.streamingAssetsPath << ", data "
            << folders.persistentDataPath << ", preferences " << preferencesFile << "; "
            << ((*display)->windowed() && options.script.empty() ? "frames follow the clock, at most "
                                                                 : "a fixed step, frames a second: ")
            << options.fps << "\n";
    CatchStopSignals();
    if (!options.script.empty()) return PlayScript(options.script, files, scriptInput, services, loop, out);
    const double seconds = options.seconds > 0 ? options.seconds : (*display)->windowed() ? 0 : 3.0;
    // Away from the window, the music holds and the face tracker's camera closes (the scene's pause call
    // stops the scan screens' tracker and camera).
    ApplicationPause pause(scene, [&](bool paused) {
        audio->SetPaused(paused);
        faceTracker.SetPaused(paused);
    });
    return PlayTimed(seconds, options.fps, loop, pause, options.frames ? &out : nullptr);
}

}  // namespace kivo
