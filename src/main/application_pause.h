// Pausing the app while its window is minimised or has lost the focus, as a phone pauses an app in the
// background: the scene's pause call (the scan screens stop their tracker and its camera) and the desktop's
// own part (the music held, the face tracker's camera closed); coming back resumes both, in reverse order.
#pragma once

#include <functional>

namespace kivo {

class Scene;

class ApplicationPause {
  public:
    // `desktop` pauses (true) and resumes (false) what the desktop runs outside the scene.
    ApplicationPause(Scene& scene, std::function<void(bool paused)> desktop)
        : scene_(scene), desktop_(std::move(desktop)) {}

    // Follows the window: pauses when it goes to the background, resumes when it comes back. True while
    // paused, when the frame loop draws nothing and waits for the window's events.
    bool Follow(bool inBackground);
    bool paused() const { return paused_; }

  private:
    Scene& scene_;
    std::function<void(bool)> desktop_;
    bool paused_ = false;
};

}  // namespace kivo
