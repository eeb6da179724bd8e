// The services a scene gives its components; the program fills it with real ones, tests with fakes.
#pragma once

#include "host/services/file_system.h"
#include "host/services/runtime_platform.h"

namespace kivo {

class Preferences;
class Permissions;
class InputSource;
class AudioOutput;
class Assets;
class ImageTracker;
class PackagedFileExtractor;
class DeviceCameras;
class Screen;
class FaceTracker;
class ScreenCapture;
class PngEncoder;
class Gallery;
class ShareSheet;
class SceneRenderer;
class CameraFeeds;

struct Services {
    FileSystem* files = nullptr;
    Folders folders;
    Preferences* preferences = nullptr;
    Permissions* permissions = nullptr;
    InputSource* input = nullptr;
    AudioOutput* audio = nullptr;
    Assets* assets = nullptr;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    // The one image-target tracker with its camera.
    ImageTracker* imageTracker = nullptr;
    // Copies packaged files out on Android; unused elsewhere.
    PackagedFileExtractor* packagedFiles = nullptr;
    DeviceCameras* cameras = nullptr;
    // Whether each camera is a demo or could not be opened; none: every camera counts as a real one.
    CameraFeeds* cameraFeeds = nullptr;
    Screen* screen = nullptr;
    // The face landmark tracker with its own camera.
    FaceTracker* faceTracker = nullptr;
    // Reads the drawn screen back after a frame has been drawn.
    ScreenCapture* screenCapture = nullptr;
    PngEncoder* png = nullptr;
    Gallery* gallery = nullptr;
    ShareSheet* shareSheet = nullptr;
    // Draws each frame's draw list in the frame's drawing step; none draws nothing (headless).
    SceneRenderer* renderer = nullptr;
};

}  // namespace kivo
