// The image tracker on one core at 640 x 480: a tracked frame (the engine's work, and the whole frame as
// the scan screen gets it from the tracker, camera picture included), a detecting frame as the number of
// loaded targets grows, the brute-force matcher the shortlist index was chosen against, plain ORB as a
// yardstick, and loading the 100 recognition-data files. The tracker's memory is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/print_tracker/camera_views.h"
#include "platform/print_tracker/features.h"
#include "platform/print_tracker/print_detector.h"
#include "platform/print_tracker/print_pose.h"
#include "platform/print_tracker/print_tracker.h"
#include "platform/print_tracker/synthetic_views.h"
#include "platform/print_tracker/target_index.h"
#include "platform/print_tracker/tracking_engine.h"

namespace {

using namespace kivo::vision;

std::vector<std::string> MarkerFiles() {
    std::vector<std::string> files;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(KIVO_GENERATED_CONTENT_DIR) + "/markers"))
        if (e.path().extension() == ".kvrd") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

const std::vector<RecognitionData>& AllData() {
    static const std::vector<RecognitionData> data = [] {
        std::vector<RecognitionData> d;
        for (const std::string& f : MarkerFiles()) d.push_back(*ReadRecognitionDataFile(f));
        return d;
    }();
    return data;
}

// A frame showing the first print over `fill` of the frame (a third unless given), tilted, with noise.
cv::Mat FrameOfFirstPrint(std::uint64_t noiseSeed, double fill = 0.3) {
    static const cv::Mat print =
        cv::imread(std::string(KIVO_GENERATED_CONTENT_DIR) + "/prints/" + AllData()[0].name + ".png");
    cv::Mat frame = testing::FrameShowing(
        {{&print, testing::ViewOfPrint(print.size(), {640, 480}, fill, 30, 20, 10)}}, 1);
    testing::ApplyLook(frame, {0.5, 3, 1}, noiseSeed);
    return frame;
}

const kivo::CameraIntrinsics kCamera = DefaultIntrinsics(640, 480);

void BM_TrackedFrame(benchmark::State& state) {
    TrackingEngine engine;
    for (int i = 0; i < 70; ++i) engine.AddTarget(AllData()[std::size_t(i)]);
    const double fill = double(state.range(0)) / 100;
    const cv::Mat frames[2] = {FrameOfFirstPrint(1, fill), FrameOfFirstPrint(2, fill)};
    double t = 0;
    // A far print is found by the zoomed search, which takes its turn among the detecting frames.
    for (int i = 0; i < 60; ++i)
        if (!engine.Process(frames[i % 2], t += 1.0 / 30, kCamera).items.empty() && i >= 2) break;
    int n = 0;
    for (auto _ : state) {
        EngineFrame out = engine.Process(frames[++n % 2], t += 1.0 / 30, kCamera);
        if (out.items.empty() || out.detected) state.SkipWithError("the print was not tracked");
    }
    state.counters["memory_MB"] = double(engine.memoryBytes()) / 1e6;
}
// The argument is the print's share of the frame in per cent: the cost grows with the print's area.
BENCHMARK(BM_TrackedFrame)->Arg(3)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

// The same frames through the tracker in step mode: reading the frame, tracking it, and the published
// state with the camera picture the scan screen draws.
void BM_TrackedFrameThroughTheTracker(benchmark::State& state) {
    struct Alternating : FrameSource {
        cv::Mat frames[2] = {FrameOfFirstPrint(1), FrameOfFirstPrint(2)};
        std::uint64_t n = 0;
        kivo::Status Read(CameraFrame& f, double) override {
            f.bgr = frames[n % 2];
            f.sequence = ++n;
            f.seconds = double(n) / 30;
            return kivo::Status::Ok();
        }
        cv::Size frameSize() const override { return frames[0].size(); }
        std::string describe() const override { return "two frames"; }
    };
    kivo::vision::PrintTracker tracker(
        {.cameraSource = "frames", .stepMode = true},
        [](const std::string&) -> kivo::Result<std::unique_ptr<FrameSource>> {
            return std::unique_ptr<FrameSource>(std::make_unique<Alternating>());
        });
    const std::vector<std::string> files = MarkerFiles();
    for (int i = 0; i < 70; ++i) (void)tracker.AddTrackerData(files[std::size_t(i)], false);
    (void)tracker.LoadTrackerData();
    (void)tracker.StartTracker(kivo::TrackerType::Image);
    (void)tracker.camera().Start();
    for (int i = 0; i < 3; ++i) tracker.UpdateTrackingState();
    for (auto _ : state) {
        const std::optional<kivo::TrackingState> s = tracker.UpdateTrackingState();
        if (!s || s->result.count() != 1 || !s->cameraImage) state.SkipWithError("the print was not tracked");
    }
}
BENCHMARK(BM_TrackedFrameThroughTheTracker)->Unit(benchmark::kMillisecond);

void BM_DetectingFrame(benchmark::State& state) {
    TrackingEngine engine;
    for (int i = 0; i < state.range(0); ++i) engine.AddTarget(AllData()[std::size_t(i)]);
    const cv::Mat frame = FrameOfFirstPrint(1);
    for (auto _ : state) {
        engine.Reset();
        EngineFrame out = engine.Process(frame, 0, kCamera);
        if (!out.detected) state.SkipWithError("no detection ran");
    }
    state.counters["memory_MB"] = double(engine.memoryBytes()) / 1e6;
}
BENCHMARK(BM_DetectingFrame)->Arg(10)->Arg(30)->Arg(70)->Arg(100)->Unit(benchmark::kMillisecond);

// Plain ORB with 500 keypoints on a frame, in milliseconds of processor time (which a loaded machine
// disturbs less than the wall clock): the yardstick the detecting frames below are
// given against.
double PlainOrbMilliseconds(const cv::Mat& gray) {
    const cv::Ptr<cv::ORB> orb = cv::ORB::create(500);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    orb->detectAndCompute(gray, cv::Mat(), keypoints, descriptors);
    const std::clock_t start = std::clock();
    constexpr int kRuns = 30;
    for (int i = 0; i < kRuns; ++i) orb->detectAndCompute(gray, cv::Mat(), keypoints, descriptors);
    return 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC / kRuns;
}

// A camera-like frame (65-degree camera, printed size, lens, noise, JPEG) with the first print far (over
// 3 % of the frame), near (a third of it) or none.
cv::Mat CameraFrame(int kind) {
    static const cv::Mat print =
        cv::imread(std::string(KIVO_GENERATED_CONTENT_DIR) + "/prints/" + AllData()[0].name + ".png");
    const std::vector<testing::PhysicalPrint> prints = {{&print, 0.063, 0.088}};
    std::vector<testing::Placement> placements;
    if (kind != 2) placements.push_back({0, kind == 0 ? 0.03 : 0.33});
    return testing::MakeCameraView(prints, placements, {}, testing::Effect::None, 5).bgr;
}

// A detector of 70 targets and the camera frame of a benchmark's argument, in grey.
struct SeventyTargetsOnACameraFrame {
    std::vector<Target> targets;
    PrintDetector detector;
    cv::Mat gray;
    explicit SeventyTargetsOnACameraFrame(int kind) {
        for (int i = 0; i < 70; ++i) {
            targets.push_back(MakeTarget(AllData()[std::size_t(i)]));
            detector.Add(targets.back());
        }
        cv::cvtColor(CameraFrame(kind), gray, cv::COLOR_BGR2GRAY);
    }
};

// A detecting frame of the live tracker at 70 targets, nothing followed: the views it searches in turn
// (the whole frame, then the two zoomed tiles that search points at), averaged over the three. Argument: 0 a
// far print, 1 a near one, 2 none. `vs_orb500` is its processor time against plain ORB's on the same
// frame.
void BM_DetectingFrameAgainstPlainOrb(benchmark::State& state) {
    SeventyTargetsOnACameraFrame bench(int(state.range(0)));
    std::vector<Target>& targets = bench.targets;
    PrintDetector& detector = bench.detector;
    const cv::Mat& gray = bench.gray;
    kivo::TrackingHint hint;
    const SearchView whole{cv::Rect(0, 0, gray.cols, gray.rows), 1};
    detector.DetectIn(whole, targets, gray, {}, 1, false, hint);
    const std::vector<SearchView> tiles = TilesByEvidence(gray.size(), detector.tileEvidence());
    const std::vector<SearchView> views = {whole, tiles[0], tiles[1]};
    std::size_t n = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            detector.DetectIn(views[n++ % views.size()], targets, gray, {}, 1, false, hint));
    const double perFrame = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC / double(n);
    state.counters["vs_orb500"] = perFrame / PlainOrbMilliseconds(gray);
}
BENCHMARK(BM_DetectingFrameAgainstPlainOrb)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Single-frame detection as kivo-marker detect runs it, the whole frame and every zoomed tile while
// nothing is found (argument as above).
void BM_SingleFrameDetectionWithZoomedTiles(benchmark::State& state) {
    SeventyTargetsOnACameraFrame bench(int(state.range(0)));
    std::vector<Target>& targets = bench.targets;
    PrintDetector& detector = bench.detector;
    const cv::Mat& gray = bench.gray;
    kivo::TrackingHint hint;
    for (auto _ : state) benchmark::DoNotOptimize(detector.Detect(targets, gray, {}, 1, false, hint));
}
BENCHMARK(BM_SingleFrameDetectionWithZoomedTiles)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The parts of a detecting frame at 70 targets: the frame's features, and their lookup in the index.
void BM_DetectingFrameFeatures(benchmark::State& state) {
    cv::Mat gray;
    cv::cvtColor(FrameOfFirstPrint(1), gray, cv::COLOR_BGR2GRAY);
    const int threshold = FrameFastThreshold(MeasureQuality(gray).contrast);
    for (auto _ : state) benchmark::DoNotOptimize(ExtractFrameFeatures(gray, cv::Mat(), threshold));
}
BENCHMARK(BM_DetectingFrameFeatures)->Unit(benchmark::kMillisecond);

void BM_DetectingFrameIndexQuery(benchmark::State& state) {
    cv::Mat gray;
    cv::cvtColor(FrameOfFirstPrint(1), gray, cv::COLOR_BGR2GRAY);
    const Features frame =
        ExtractFrameFeatures(gray, cv::Mat(), FrameFastThreshold(MeasureQuality(gray).contrast));
    TargetIndex index;
    for (int i = 0; i < 70; ++i)
        index.Add(AllData()[std::size_t(i)].descriptors, AllData()[std::size_t(i)].keypoints);
    std::vector<IndexMatch> matches;
    std::vector<int> votes;
    for (auto _ : state) index.Query(frame.descriptors, 64, matches, votes);
    state.counters["matches"] = double(matches.size());
}
BENCHMARK(BM_DetectingFrameIndexQuery)->Unit(benchmark::kMillisecond);

// The method chosen against: OpenCV's brute-force Hamming matcher (k = 2 for the ratio test) of the frame's
// descriptors against every loaded target's.
void BM_BruteForceMatchingAgainstAllTargets(benchmark::State& state) {
    cv::Mat gray;
    cv::cvtColor(FrameOfFirstPrint(1), gray, cv::COLOR_BGR2GRAY);
    const Features frame = ExtractFrameFeatures(gray, cv::Mat());
    cv::BFMatcher matcher(cv::NORM_HAMMING);
    for (int i = 0; i < state.range(0); ++i) matcher.add(AllData()[std::size_t(i)].descriptors);
    matcher.train();
    std::vector<std::vector<cv::DMatch>> matches;
    for (auto _ : state) matcher.knnMatch(frame.descriptors, matches, 2);
}
BENCHMARK(BM_BruteForceMatchingAgainstAllTargets)->Arg(10)->Arg(70)->Unit(benchmark::kMillisecond);

// The yardstick for a detecting frame: OpenCV's ORB with its defaults (500 keypoints) on the same frame.
// The ratio of the two holds from one machine to another better than either time does.
void BM_PlainOrbWith500Keypoints(benchmark::State& state) {
    cv::Mat gray;
    cv::cvtColor(FrameOfFirstPrint(1), gray, cv::COLOR_BGR2GRAY);
    const cv::Ptr<cv::ORB> orb = cv::ORB::create(500);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    for (auto _ : state) orb->detectAndCompute(gray, cv::Mat(), keypoints, descriptors);
}
BENCHMARK(BM_PlainOrbWith500Keypoints)->Unit(benchmark::kMillisecond);

void BM_Load100Files(benchmark::State& state) {
    const std::vector<std::string> files = MarkerFiles();
    for (auto _ : state) {
        TrackingEngine engine;
        for (const std::string& f : files) engine.AddTarget(*ReadRecognitionDataFile(f));
        benchmark::DoNotOptimize(engine.targets().size());
        state.counters["memory_MB"] = double(engine.memoryBytes()) / 1e6;
    }
}
BENCHMARK(BM_Load100Files)->Unit(benchmark::kMillisecond);

// Loading the 100 files and the first detecting frame, which lays the index's buckets out: this less
// BM_Load100Files and BM_DetectingFrame/100 is the cost of that layout.
void BM_Load100FilesThenDetect(benchmark::State& state) {
    const std::vector<std::string> files = MarkerFiles();
    const cv::Mat frame = FrameOfFirstPrint(1);
    for (auto _ : state) {
        TrackingEngine engine;
        for (const std::string& f : files) engine.AddTarget(*ReadRecognitionDataFile(f));
        benchmark::DoNotOptimize(engine.Process(frame, 0, kCamera).items.size());
        state.counters["memory_MB"] = double(engine.memoryBytes()) / 1e6;
    }
}
BENCHMARK(BM_Load100FilesThenDetect)->Unit(benchmark::kMillisecond);

}  // namespace
