// libFuzzer target for the layout loader: no layout text may crash the parser, the build, or the screen
// change that attaches and wakes the nodes, and every refusal names the layout file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/assets.h"
#include "host/layout.h"
#include "host/run_state.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/services.h"
#include "main/builtin_assets.h"
#include "main/components.h"
#include "run/screen_names.h"

namespace {

class NoLog : public kivo::DebugLog {
  public:
    void Write(kivo::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NoLog log;
    static kivo::ComponentRegistry* registry = [] {
        kivo::Debug::SetSink(&log);
        auto* r = new kivo::ComponentRegistry();
        kivo::RegisterAllComponents(*r);
        return r;
    }();
    static kivo::Assets* assets = [] {
        auto* a = new kivo::Assets();
        kivo::AddBuiltInAssets(*a);
        return a;
    }();

    // The text stands for every screen, so that its own "screen" key picks the one it loads as and the
    // screen names its buttons bind all exist.
    const std::string text(reinterpret_cast<const char*>(data), size);
    kivo::MemoryScreenSource screens;
    const char* names[] = {kivo::screens::kMainMenu, kivo::screens::kScanMarker, kivo::screens::kScanTatoo,
                           kivo::screens::kFotoKarakter, kivo::screens::kFotoFaceAR};
    for (const char* name : names) screens.Add(name, text);

    kivo::RunState::ResetRun();
    kivo::Services services;
    services.assets = assets;
    kivo::Scene scene(services, *registry, screens);
    for (const char* name : names) {
        kivo::Status loaded = scene.LoadScreenNow(name);
        if (!loaded && loaded.message().find(std::string(name) + ".json") == std::string::npos) std::abort();
        if (loaded) break;
    }
    return 0;
}
