// The test host.
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "host/run_state.h"
#include "main/builtin_assets.h"
#include "main/components.h"
#include "platform/content/content_loader.h"

namespace kivo::testing {

namespace {

// The build's generated content folder, loaded once: the sheets, models and clips are shared by the hosts
// of a test program and never changed (holders and renderers bend and paint copies).
const Assets& GeneratedContent() {
    // The load runs inside the static's initialiser, so it happens on the first call and later
    // calls get the same object. `EXPECT_TRUE` is used because the lambda returns a value; a
    // failed load is therefore reported once, in the test that called first.
    static const Assets content = [] {
        Assets a;
        Status loaded = LoadContent(KIVO_GENERATED_CONTENT_DIR, a);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        return a;
    }();
    return content;
}

}  // namespace

TestHost::TestHost() {
    RunState::ResetRun();
    // The sink is global, so only one host should be alive at a time: a second would take over the
    // first one's log, and either destructor clears the sink for both.
    Debug::SetSink(&log);
    RegisterAllComponents(registry);
    AddBuiltInAssets(assets);
    services.preferences = &preferences;
    services.permissions = &permissions;
    services.input = &input;
    services.audio = &audio;
    services.assets = &assets;
    services.files = &files;
    services.screen = &screen;
    services.imageTracker = &tracker;
    services.cameras = &cameras;
    services.packagedFiles = &packagedFiles;
    services.faceTracker = &faceTracker;
    services.screenCapture = &screenCapture;
    services.png = &png;
    services.gallery = &gallery;
    services.shareSheet = &shareSheet;
    services.folders = {"/data/kivo", "/cache/kivo", KIVO_CONTENT_DIR};
    scene = std::make_unique<Scene>(services, registry, screens);
}

TestHost::~TestHost() {
    // The scene goes while the sink is still set, so anything its teardown logs has a live `log`
    // to go to; the sink is cleared before the members are destroyed.
    scene.reset();
    Debug::SetSink(nullptr);
}

void TestHost::AddScreenFile(const std::string& name, const std::string& path) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    screens.Add(name, text.str());
}

void TestHost::AddShippedScreens() {
    assets.AddAll(GeneratedContent());
    for (const char* name :
         {"KivoMainMenu", "KivoScanMarker", "KivoScanTatoo", "KivoFotoKarakter", "KivoFotoFaceAR"})
        AddScreenFile(name, std::string(KIVO_GENERATED_CONTENT_DIR) + "/screens/" + name + ".json");
}

void TestHost::Open(const std::string& name) {
    Status s = scene->LoadScreenNow(name);
    ASSERT_TRUE(s.ok()) << s.message();
}

void TestHost::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        faceTracker.Poll();
        scene->Frame(dt);
    }
}

void TestHost::Run(double seconds) {
    // Rounded, not cut: `dt` is a float slightly above 0.05, so 1.0 / dt is about 19.9999997,
    // which a plain cast would turn into 19 frames instead of 20.
    int frames = int(std::lround(seconds / dt));
    Step(frames);
}

void TestHost::ResizeScreen(int width, int height) {
    screen.widthPixels = screenCapture.screenWidth = width;
    screen.heightPixels = screenCapture.screenHeight = height;
}

Node* TestHost::Find(const std::string& path) const {
    return scene->Find(path);
}

Node* TestHost::At(const std::string& path) const {
    // "Menu/Panel/Button" splits into the root "Menu" and the rest "Panel/Button"; without a slash
    // the whole path is the root's name.
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (kivo::Node* r : scene->roots())
        if (r->name == first) {
            if (slash == std::string::npos) return r;
            // A miss goes on to the next root, since several may share a name.
            if (kivo::Node* n = r->Find(path.substr(slash + 1))) return n;
        }
    return nullptr;
}

}  // namespace kivo::testing
