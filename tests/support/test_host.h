// The test host: a scene with every fake service, fixed-step frames, screens from JSON text or code, and a
// fresh run of the program's class-level state for every host.
#pragma once

#include <memory>
#include <string>

#include "host/assets.h"
#include "host/layout.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/services.h"
#include "platform/gfx/png_writer.h"
#include "support/fake_device_cameras.h"
#include "support/fake_face_tracker.h"
#include "support/fake_file_system.h"
#include "support/fake_gallery.h"
#include "support/fake_image_tracker.h"
#include "support/fake_packaged_files.h"
#include "support/fake_screen_capture.h"
#include "support/fake_share_sheet.h"
#include "support/fakes.h"

namespace kivo::testing {

class TestHost {
  public:
    // Starts a new run: class-level state back to program-start values, an empty log.
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Adds a screen layout; Open loads it now and fails the test if it does not load.
    void AddScreen(const std::string& name, const std::string& json) { screens.Add(name, json); }
    void AddScreenFile(const std::string& name, const std::string& path);
    // Adds the five shipped screen layouts, and the generated content they name (read once per test
    // program): each binds the others' names to its buttons, and a layout binding a screen that has none
    // does not load.
    void AddShippedScreens();
    void Open(const std::string& name);

    // Runs whole frames of `dt` seconds; before each, the face tracker polls its camera as in the program.
    void Step(int frames = 1);
    // Runs frames until `seconds` more have passed.
    void Run(double seconds);

    // The screen's size in pixels, for the screen and its capture alike.
    void ResizeScreen(int width, int height);

    kivo::Node* Find(const std::string& path) const;  // active nodes only
    kivo::Node* At(const std::string& path) const;    // any node of the scene by path from its root
    template <typename T>
    T* Get(const std::string& path) const {
        kivo::Node* n = At(path);
        return n ? n->GetComponent<T>() : nullptr;
    }

    float dt = 0.05f;
    RecordingLog log;
    FakeFileSystem files;
    FakePreferences preferences;
    FakePermissions permissions;
    FakeInput input;
    FakeAudioOutput audio;
    FakeScreen screen;
    FakeImageTracker tracker;
    FakeDeviceCameras cameras;
    FakePackagedFileExtractor packagedFiles{"/data/kivo"};
    FakeFaceTracker faceTracker;
    // The patterned screen of `screen`'s size; photos are encoded by the real PNG writer.
    FakeScreenCapture screenCapture{1080, 2400};
    PngWriter png;
    FakeGallery gallery;
    FakeShareSheet shareSheet;
    Assets assets;  // starts with the program's built-in assets
    MemoryScreenSource screens;
    ComponentRegistry registry;
    Services services;
    std::unique_ptr<Scene> scene;
};

}  // namespace kivo::testing
