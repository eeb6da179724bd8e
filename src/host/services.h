// The services a scene gives its components; the program fills it with real ones, tests with fakes.
#pragma once

#include "host/file_system.h"

namespace kivo {

class Preferences;
class Permissions;
class InputSource;
class AudioOutput;
class Assets;
class Display;
class FaceTracker;

struct Services {
    FileSystem* files = nullptr;
    Folders folders;
    Preferences* preferences = nullptr;
    Permissions* permissions = nullptr;
    InputSource* input = nullptr;
    AudioOutput* audio = nullptr;
    Assets* assets = nullptr;
    Display* display = nullptr;
    FaceTracker* faceTracker = nullptr;
};

}  // namespace kivo
