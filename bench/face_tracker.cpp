// The face tracker on one core at 640 × 480: a tracked frame (landmarks, mapping, smoothing, pose), a
// re-detection frame, the whole-frame search with and without a face and the face check, each beside the
// plainer method it was chosen against, with the ratio; loading (time and memory) and one fit of the full
// and of the compact landmark model.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/camera/face_demo_feed.h"
#include "platform/face_tracker/face_landmarks.h"
#include "platform/face_tracker/face_pose.h"
#include "platform/face_tracker/face_tracking.h"

namespace {

using namespace kivo::vision;
using Clock = std::chrono::steady_clock;

const cv::Size kFrame(640, 480);
const cv::Matx33d kCamera(600, 0, 320, 0, 600, 240, 0, 0, 1);

const FaceLandmarker& Model() {
    static const std::unique_ptr<FaceLandmarker> model = [] {
        auto loaded = FaceLandmarker::Load(kDefaultFaceModelPath);
        if (!loaded) throw std::runtime_error(loaded.message());
        return std::move(*loaded);
    }();
    return *model;
}

// Two seconds of the demo feed's motion, sped up twice so every frame moves, played forth and back so
// the loop has no jump.
const std::vector<cv::Mat>& Frames() {
    static const std::vector<cv::Mat> frames = [] {
        const cv::Mat portrait = cv::imread(KIVO_CONTENT_DIR "/faces/astronaut.png", cv::IMREAD_COLOR);
        if (portrait.empty()) throw std::runtime_error("no portrait in " KIVO_CONTENT_DIR "/faces");
        std::vector<cv::Mat> out(60);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double step = double(i < 30 ? i : 59 - i);
            DrawPortrait(portrait, kFrame, DemoPlacement(2 * step / 30, kFrame), out[i]);
        }
        return out;
    }();
    return frames;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The plain way: the detector over the whole frame and the landmarks in its largest box, every frame.
double DetectEveryFrameSeconds() {
    const auto start = Clock::now();
    int runs = 0;
    for (const cv::Mat& frame : Frames()) {
        cv::Mat grey;
        cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
        auto boxes = Model().Detect(grey);
        if (!boxes.empty()) benchmark::DoNotOptimize(Model().Fit(grey, boxes[0]));
        if (++runs == 10) break;
    }
    return Seconds(Clock::now() - start) / runs;
}

// Runs the tracker over the frames, pose included; `redetectEvery` 1 re-detects on every frame.
void TrackFrames(benchmark::State& state, int redetectEvery) {
    FaceTrackingSettings settings;
    settings.redetectEveryFrames = redetectEvery;
    FaceTrackingCore core(Model(), settings);
    const auto& frames = Frames();
    if (!core.Process(frames[0], 1.0 / 30).tracked) state.SkipWithError("the portrait was not found");
    const double plain = DetectEveryFrameSeconds();
    std::size_t i = 1;
    std::optional<HeadPose> pose;
    const auto start = Clock::now();
    for (auto _ : state) {
        const FaceFrameResult& r = core.Process(frames[i++ % frames.size()], 1.0 / 30);
        if (r.tracked) pose = SolveHeadPose(r.points, kCamera, pose);
        benchmark::DoNotOptimize(pose);
    }
    const double each = Seconds(Clock::now() - start) / double(state.iterations());
    state.counters["tracked_share"] = double(core.stats().tracked) / double(core.stats().frames);
    state.counters["redetections_per_frame"] =
        double(core.stats().redetections) / double(core.stats().frames);
    state.counters["detect_every_frame_ms"] = plain * 1e3;
    state.counters["times_faster"] = plain / each;
}

void BM_FaceTrackedFrame(benchmark::State& state) {
    TrackFrames(state, 1 << 30);
}
BENCHMARK(BM_FaceTrackedFrame)->Unit(benchmark::kMillisecond);

void BM_FaceRedetectionFrame(benchmark::State& state) {
    TrackFrames(state, 1);
}
BENCHMARK(BM_FaceRedetectionFrame)->Unit(benchmark::kMillisecond);

// Finding a face with no track: the coarse pass (the frame at 400 pixels wide) with the landmark check,
// beside the detector at full size.
void BM_FaceWholeFrameSearch(benchmark::State& state) {
    cv::Mat grey;
    cv::cvtColor(Frames()[0], grey, cv::COLOR_BGR2GRAY);
    std::size_t found = 0;
    for (auto _ : state) {
        FaceTrackingCore core(Model());
        found += core.Process(grey, 1.0 / 30).tracked;
    }
    state.counters["found_share"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_FaceWholeFrameSearch)->Unit(benchmark::kMillisecond);

// A frame searched with no face in it (the portrait's face covered by a grey disc), the coarse pass with
// its turned looks and the fine pass taking turns: the mean is a searching frame's cost.
void BM_FaceSearchWithoutAFace(benchmark::State& state) {
    cv::Mat frame = Frames()[0].clone();
    const PortraitPlacement place = DemoPlacement(0, kFrame);
    cv::circle(frame, PortraitFaceCentre(kFrame, place), int(kPortraitFaceWidth * place.scale * 1.6),
               cv::Scalar::all(110), cv::FILLED);
    FaceTrackingCore core(Model());
    for (auto _ : state) benchmark::DoNotOptimize(core.Process(frame, 1.0 / 30).tracked);
    state.counters["tracked_share"] = double(core.stats().tracked) / double(core.stats().frames);
}
BENCHMARK(BM_FaceSearchWithoutAFace)->Unit(benchmark::kMillisecond);

// The face check on a found face (the refit on the face's own axes, then the fit from the box and from six
// nudged ones), beside the single fit it confirms.
void BM_FaceCheck(benchmark::State& state) {
    cv::Mat grey;
    cv::cvtColor(Frames()[0], grey, cv::COLOR_BGR2GRAY);
    const std::vector<cv::Rect> boxes = Model().Detect(grey);
    if (boxes.empty()) return state.SkipWithError("the portrait was not found");
    const FaceShape shape = Model().Fit(grey, boxes[0]);
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(Model().Fit(grey, boxes[0]));
    const double fit = Seconds(Clock::now() - start) / 20;
    std::size_t confirmed = 0;
    for (auto _ : state) confirmed += Model().ConfirmFace(grey, shape).has_value();
    state.counters["confirmed_share"] = double(confirmed) / double(state.iterations());
    state.counters["one_fit_ms"] = fit * 1e3;
}
BENCHMARK(BM_FaceCheck)->Unit(benchmark::kMillisecond);

void BM_FaceDetector(benchmark::State& state) {
    cv::Mat grey;
    cv::cvtColor(Frames()[0], grey, cv::COLOR_BGR2GRAY);
    const double scale = double(state.range(0)) / 640.0;
    for (auto _ : state) benchmark::DoNotOptimize(Model().Detect(grey, scale));
}
BENCHMARK(BM_FaceDetector)->Arg(640)->Arg(400)->Arg(320)->Unit(benchmark::kMillisecond);

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The landmark model files: the full one, and the compact one the build makes from it (when it does).
std::vector<std::string> ModelPaths() {
    std::vector<std::string> paths = {kDefaultFaceModelPath};
#ifdef KIVO_COMPACT_FACE_MODEL
    paths.push_back(KIVO_COMPACT_FACE_MODEL);
#endif
    return paths;
}

void BM_FaceModelLoad(benchmark::State& state) {
    const std::vector<std::string> paths = ModelPaths();
    if (std::size_t(state.range(0)) >= paths.size()) return state.SkipWithError("no compact model built");
    const std::string& path = paths[std::size_t(state.range(0))];
    long grown = 0;
    for (auto _ : state) {
        const long before = ResidentKilobytes();
        auto model = FaceLandmarker::Load(path);
        if (!model) state.SkipWithError(model.message().c_str());
        grown = std::max(grown, ResidentKilobytes() - before);
        benchmark::DoNotOptimize(model);
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    state.SetLabel(path);
    state.counters["resident_MB"] = double(grown) / 1024;
    state.counters["file_MB"] = double(file.tellg()) / (1024 * 1024);
}
BENCHMARK(BM_FaceModelLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// One landmark fit as the tracker makes it (the face upright, its box 131 pixels wide), with either model.
void BM_FaceLandmarkFit(benchmark::State& state) {
    const std::vector<std::string> paths = ModelPaths();
    if (std::size_t(state.range(0)) >= paths.size()) return state.SkipWithError("no compact model built");
    auto model = FaceLandmarker::Load(paths[std::size_t(state.range(0))]);
    if (!model) return state.SkipWithError(model.message().c_str());
    cv::Mat grey;
    cv::cvtColor(Frames()[0], grey, cv::COLOR_BGR2GRAY);
    const std::vector<cv::Rect> boxes = (*model)->Detect(grey);
    if (boxes.empty()) return state.SkipWithError("the portrait was not found");
    const cv::Rect2f box(boxes[0]);
    const cv::Point2f centre(box.x + box.width / 2, box.y + box.height / 2);
    for (auto _ : state) benchmark::DoNotOptimize((*model)->FitTurned(grey, centre, box.width, 0));
    state.SetLabel(paths[std::size_t(state.range(0))]);
}
BENCHMARK(BM_FaceLandmarkFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
