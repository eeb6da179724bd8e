// One frame of the tattoo scan screen's tracking loop with all 70 tattoo markers: every marker's content
// hidden, the tracked ones re-posed, the found/lost edge checked (no reveal while a marker stays tracked).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host/image_tracker.h"
#include "host/layout.h"
#include "host/scene.h"
#include "main/components.h"

namespace {

// Reports the same `tracked` marker names every frame.
class SteadyTracker : public kivo::ImageTracker, public kivo::TrackerCamera {
public:
    explicit SteadyTracker(int tracked) {
        for (int i = 0; i < tracked; ++i)
            items_.push_back({std::to_string(i), Name(i), kivo::Mat4::TRS({0, 0, 1}, {}, {1, 1, 1})});
    }
    static std::string Name(int i) { return "Tattoo_Character" + std::to_string(i % 14) + "_" + std::to_string(i); }

    kivo::Status AddTrackerData(const std::string&, bool) override { return kivo::Status::Ok(); }
    kivo::Status LoadTrackerData() override { return kivo::Status::Ok(); }
    kivo::Status StartTracker(kivo::TrackerType) override { return kivo::Status::Ok(); }
    void StopTracker() override {}
    void DestroyTracker() override {}
    void SetTrackingOption(kivo::TrackingOption) override {}
    std::optional<kivo::TrackingState> UpdateTrackingState() override {
        kivo::TrackingState state;
        state.result.items = items_;
        return state;
    }
    kivo::TrackerCamera& camera() override { return *this; }
    kivo::ResultCode Start() override { return kivo::ResultCode::Success; }
    kivo::ResultCode Stop() override { return kivo::ResultCode::Success; }
    float GetMaxZoomValue() const override { return 0; }
    void SetZoom(float) override {}

private:
    std::vector<kivo::Trackable> items_;
};

std::string TattooScreen() {
    using nlohmann::json;
    json markers = json::array();
    for (int i = 0; i < 70; ++i) {
        const std::string name = SteadyTracker::Name(i);
        markers.push_back(
            {{"name", name},
             {"components",
              {{{"type", "ImageTarget"}, {"trackableName", name}, {"dataFileName", name + ".dat"}},
               {{"type", "VariableScript"}}}},
             {"children",
              {{{"name", "Frame"}, {"components", {{{"type", "MeshRenderer"}}, {{"type", "BoxCollider"}}}}},
               {{"name", "Glow"}, {"components", {{{"type", "MeshRenderer"}}}}}}}});
    }
    json nodes = {{{"name", "ARCamera"}, {"components", {{{"type", "CameraBackgroundBehaviour"}}}}},
                  {{"name", "ScanController"}, {"components", {{{"type", "ImageTrackerSample"}}}}},
                  {{"name", "Markers"}, {"children", markers}}};
    return json{{"nodes", nodes}}.dump();
}

void BM_scan_frame_70_markers(benchmark::State& state) {
    SteadyTracker tracker(int(state.range(0)));
    kivo::ComponentRegistry registry;
    kivo::RegisterAllComponents(registry);
    kivo::MemoryScreenSource screens;
    screens.Add("KivoScanTatoo", TattooScreen());
    kivo::Services services;
    services.imageTracker = &tracker;
    kivo::Scene scene(services, registry, screens);
    if (!scene.LoadScreenNow("KivoScanTatoo")) state.SkipWithError("the screen does not load");
    scene.Frame(1.f / 60);
    for (auto _ : state) scene.Frame(1.f / 60);
}
BENCHMARK(BM_scan_frame_70_markers)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
