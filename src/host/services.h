// The services a scene gives its components; the program fills it with real ones, tests with fakes.
#pragma once

#include "host/file_system.h"

namespace kivo {

class Preferences;
class Permissions;
class InputSource;
class AudioOutput;
class Assets;
class Screen;
class ScreenCapture;
class PngEncoder;
class Gallery;
class ShareSheet;

struct Services {
    FileSystem* files = nullptr;
    Folders folders;
    Preferences* preferences = nullptr;
    Permissions* permissions = nullptr;
    InputSource* input = nullptr;
    AudioOutput* audio = nullptr;
    Assets* assets = nullptr;
    Screen* screen = nullptr;
    // Reads the drawn screen back after a frame has been drawn.
    ScreenCapture* screenCapture = nullptr;
    PngEncoder* png = nullptr;
    Gallery* gallery = nullptr;
    ShareSheet* shareSheet = nullptr;
};

}  // namespace kivo
