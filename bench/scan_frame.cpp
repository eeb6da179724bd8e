// One frame of the tattoo scan screen's tracking loop with all 70 tattoo markers: every marker's content
// hidden, the tracked ones re-posed, the found/lost edge checked (no reveal while a marker stays tracked).
// Arguments: how many markers the tracker reports, and how many nodes each marker carries under it (2: a
// frame and a glow; 30: those plus a posed character model of 28 nodes, as a marker holding its model has).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/collider.h"
#include "host/image_target.h"
#include "host/layout.h"
#include "host/renderer.h"
#include "host/scene.h"
#include "host/services/image_tracker.h"
#include "main/components.h"
#include "steady_tracker.h"

namespace {

std::string MarkerName(int i) {
    return "Tattoo_Character" + std::to_string(i % 14) + "_" + std::to_string(i);
}

// Reports the same `tracked` marker names every frame.
kivo::bench::SteadyTracker Tracking(int tracked) {
    kivo::TrackingState state;
    for (int i = 0; i < tracked; ++i)
        state.result.items.push_back(
            {std::to_string(i), MarkerName(i), kivo::Mat4::TRS({0, 0, 1}, {}, {1, 1, 1})});
    return kivo::bench::SteadyTracker(std::move(state));
}

// A character model of `count` nodes: a root with limbs of chained bones; every other bone carries a
// mesh and each limb's tip a box, as a posed model's nodes do.
nlohmann::json Model(int count) {
    using nlohmann::json;
    constexpr int kLimb = 9;
    json limbs = json::array();
    for (int made = 1, limb = 0; made < count; ++limb) {
        json chain;
        const int length = std::min(kLimb, count - made);
        for (int i = length - 1; i >= 0; --i) {
            json node = {{"name", "Limb" + std::to_string(limb) + "_" + std::to_string(i)}};
            json components = json::array();
            if (i % 2 == 0) components.push_back({{"type", "MeshRenderer"}});
            if (i == length - 1) components.push_back({{"type", "BoxCollider"}});
            if (!components.empty()) node["components"] = components;
            if (!chain.is_null()) node["children"] = json::array({chain});
            chain = node;
        }
        limbs.push_back(chain);
        made += length;
    }
    return {{"name", "Model"}, {"components", {{{"type", "MeshRenderer"}}}}, {"children", limbs}};
}

std::string TattooScreen(int nodesPerMarker) {
    using nlohmann::json;
    json markers = json::array();
    for (int i = 0; i < 70; ++i) {
        const std::string name = MarkerName(i);
        json children = {
            {{"name", "Frame"}, {"components", {{{"type", "MeshRenderer"}}, {{"type", "BoxCollider"}}}}},
            {{"name", "Glow"}, {"components", {{{"type", "MeshRenderer"}}}}}};
        if (nodesPerMarker > 2) children.push_back(Model(nodesPerMarker - 2));
        markers.push_back(
            {{"name", name},
             {"components",
              {{{"type", "ImageTarget"}, {"trackableName", name}, {"dataFileName", name + ".dat"}},
               {{"type", "VariableScript"}}}},
             {"children", children}});
    }
    json nodes = {{{"name", "ARCamera"}, {"components", {{{"type", "CameraBackgroundBehaviour"}}}}},
                  {{"name", "ScanController"}, {"components", {{{"type", "ImageTrackerSample"}}}}},
                  {{"name", "Markers"}, {"children", markers}}};
    return json{{"nodes", nodes}}.dump();
}

void BM_scan_frame_70_markers(benchmark::State& state) {
    kivo::bench::SteadyTracker tracker = Tracking(int(state.range(0)));
    kivo::ComponentRegistry registry;
    kivo::RegisterAllComponents(registry);
    kivo::MemoryScreenSource screens;
    screens.Add("KivoScanTatoo", TattooScreen(int(state.range(1))));
    kivo::Services services;
    services.imageTracker = &tracker;
    kivo::Scene scene(services, registry, screens);
    if (!scene.LoadScreenNow("KivoScanTatoo")) state.SkipWithError("the screen does not load");
    scene.Frame(1.f / 60);
    for (auto _ : state) scene.Frame(1.f / 60);
}
BENCHMARK(BM_scan_frame_70_markers)
    ->ArgNames({"tracked", "nodesPerMarker"})
    ->Args({1, 2})
    ->Args({4, 2})
    ->Args({1, 30})
    ->Args({4, 30})
    ->Unit(benchmark::kMicrosecond);

// The step that dominated the frame, alone: every marker's renderers and colliders looked up, as hiding all
// markers does, through the scene's kept lists (kept: 1) or by the plain walk with a type test per
// component that the kept lists replaced (kept: 0), on 70 markers of 30 nodes.
template <typename T>
void Walk(const kivo::Node& node, std::vector<T*>& out) {
    for (auto& c : node.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    for (kivo::Node* child : node.Children()) Walk(*child, out);
}

void BM_marker_content_lookup(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    kivo::bench::SteadyTracker tracker;
    kivo::ComponentRegistry registry;
    kivo::RegisterAllComponents(registry);
    kivo::MemoryScreenSource screens;
    screens.Add("KivoScanTatoo", TattooScreen(30));
    kivo::Services services;
    kivo::Scene scene(services, registry, screens);
    if (!scene.LoadScreenNow("KivoScanTatoo")) state.SkipWithError("the screen does not load");
    std::vector<kivo::Node*> markers;
    for (auto* target : scene.FindObjectsOfType<kivo::ImageTarget>()) markers.push_back(&target->node());
    for (auto _ : state) {
        std::size_t found = 0;
        for (kivo::Node* marker : markers) {
            if (kept) {
                found += marker->GetComponentsInChildren<kivo::Renderer>(true).size();
                found += marker->GetComponentsInChildren<kivo::Collider>(true).size();
            } else {
                std::vector<kivo::Renderer*> renderers;
                std::vector<kivo::Collider*> colliders;
                Walk(*marker, renderers);
                Walk(*marker, colliders);
                found += renderers.size() + colliders.size();
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_marker_content_lookup)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
