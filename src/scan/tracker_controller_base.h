// The base of a tracker screen's controller: it keeps whether the tracker camera was started, so that
// starting and stopping it are never repeated, and offers the screen's back button.
#pragma once

#include "host/schema.h"

namespace kivo {

class TrackerCamera;

class TrackerControllerBase : public Component {
  public:
    // Does what the back key does: the app keeps no earlier screen, so it only writes "Last scene".
    void OnClickBackButton();

    bool cameraStarted() const { return cameraStarted_; }

  protected:
    // Starts the tracker camera unless it was started already, and logs the camera's result code.
    void StartCamera();
    // Stops the tracker camera if it was started, and logs the camera's result code.
    void StopCamera();

  private:
    TrackerCamera* camera() const;
    bool cameraStarted_ = false;
};

}  // namespace kivo
