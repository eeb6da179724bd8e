// The image tracker on one core at 640 x 480: a tracked frame, a detecting frame as the number of loaded
// targets grows, the brute-force matcher the shortlist index was chosen against, and loading the 100
// recognition-data files. The tracker's memory is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/vision/features.h"
#include "platform/vision/print_pose.h"
#include "platform/vision/tracking_engine.h"
#include "vision/synthetic_views.h"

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

// A frame showing the first print at a third of the frame, tilted, with noise.
cv::Mat FrameOfFirstPrint(std::uint64_t noiseSeed) {
    static const cv::Mat print =
        cv::imread(std::string(KIVO_GENERATED_CONTENT_DIR) + "/prints/" + AllData()[0].name + ".png");
    cv::Mat frame =
        testing::FrameShowing({{&print, testing::ViewOfPrint(print.size(), {640, 480}, 0.3, 30, 20, 10)}}, 1);
    testing::ApplyLook(frame, {0.5, 3, 1}, noiseSeed);
    return frame;
}

const kivo::CameraIntrinsics kCamera = DefaultIntrinsics(640, 480);

void BM_TrackedFrame(benchmark::State& state) {
    TrackingEngine engine;
    for (int i = 0; i < 70; ++i) engine.AddTarget(AllData()[std::size_t(i)]);
    const cv::Mat frames[2] = {FrameOfFirstPrint(1), FrameOfFirstPrint(2)};
    double t = 0;
    for (int i = 0; i < 3; ++i) engine.Process(frames[i % 2], t += 1.0 / 30, kCamera);
    int n = 0;
    for (auto _ : state) {
        EngineFrame out = engine.Process(frames[++n % 2], t += 1.0 / 30, kCamera);
        if (out.items.empty() || out.detected) state.SkipWithError("the print was not tracked");
    }
    state.counters["memory_MB"] = double(engine.memoryBytes()) / 1e6;
}
BENCHMARK(BM_TrackedFrame)->Unit(benchmark::kMillisecond);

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
