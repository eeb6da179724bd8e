// Browser camera streams as camera sources and live pictures (web_camera.js does the browser's side).
#include "platform/web/web_camera.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "host/services/debug_log.h"

extern "C" {
// web_camera.js: a camera is a number from 1.
int kivo_camera_open(int front, int width, int height);
void kivo_camera_close(int camera);
int kivo_camera_state(int camera);
// The failure's text into `out` (at most `capacity` bytes with its terminating zero).
void kivo_camera_error(int camera, char* out, int capacity);
// The newest frame's size; 0 while there is none. The count of frames the browser has shown so far.
int kivo_camera_size(int camera, int* width, int* height);
double kivo_camera_frames(int camera);
// Copies the newest frame as RGBA (width * height * 4 bytes, top row first) into `rgba`.
void kivo_camera_read(int camera, unsigned char* rgba, int width, int height);
}

namespace kivo::web {

namespace {

// The states kivo_camera_state gives (1 is live).
constexpr int kStarting = 0, kFailed = 2;

const char* RoleName(CameraRole role) {
    return role == CameraRole::Rear ? "rear" : "front";
}

class WebCameraSource : public vision::FrameSource {
  public:
    WebCameraSource(CameraRole role, cv::Size requested)
        : role_(role),
          requested_(requested),
          camera_(kivo_camera_open(role == CameraRole::Front, requested.width, requested.height)) {}
    ~WebCameraSource() override { kivo_camera_close(camera_); }
    WebCameraSource(const WebCameraSource&) = delete;
    WebCameraSource& operator=(const WebCameraSource&) = delete;

    Status Read(vision::CameraFrame& frame, double dtSeconds) override {
        const int state = kivo_camera_state(camera_);
        if (state == kFailed) {
            char why[512] = {};
            kivo_camera_error(camera_, why, int(sizeof why));
            return Status::Error(describe() + ": " + why);
        }
        frame.bgr.release();
        if (state == kStarting) return Status::Ok();
        int width = 0, height = 0;
        if (!kivo_camera_size(camera_, &width, &height)) return Status::Ok();
        if (Status size = vision::CheckPictureSize({width, height}, describe()); !size) return size;
        // A new frame of the browser's is copied once; reads between two of them deliver the same picture.
        const double shown = kivo_camera_frames(camera_);
        if (shown != copiedFrame_ || bgr_.cols != width || bgr_.rows != height) {
            rgba_.create(height, width, CV_8UC4);
            kivo_camera_read(camera_, rgba_.data, width, height);
            cv::cvtColor(rgba_, bgr_, cv::COLOR_RGBA2BGR);
            copiedFrame_ = shown;
        }
        if (sequence_ > 0) seconds_ += dtSeconds;
        frame.bgr = bgr_;
        frame.sequence = ++sequence_;
        frame.seconds = seconds_;
        return Status::Ok();
    }

    cv::Size frameSize() const override {
        int width = 0, height = 0;
        if (kivo_camera_size(camera_, &width, &height)) return {width, height};
        return requested_;
    }

    std::string describe() const override { return std::string("browser ") + RoleName(role_) + " camera"; }

  private:
    CameraRole role_;
    cv::Size requested_;
    int camera_;
    cv::Mat rgba_, bgr_;
    double copiedFrame_ = -1;
    std::uint64_t sequence_ = 0;
    double seconds_ = 0;
};

}  // namespace

std::optional<CameraRole> WebCameraRole(std::string_view sourceName) {
    if (sourceName == kRearCameraSource) return CameraRole::Rear;
    if (sourceName == kFrontCameraSource) return CameraRole::Front;
    return std::nullopt;
}

std::unique_ptr<vision::FrameSource> OpenWebCamera(CameraRole role, cv::Size requested) {
    return std::make_unique<WebCameraSource>(role, requested);
}

void AddWebCameraForms() {
    vision::AddSourceForm(
        "web:", [](std::string_view sourceName) -> Result<std::unique_ptr<vision::FrameSource>> {
            const auto role = WebCameraRole(sourceName);
            if (!role)
                return Result<std::unique_ptr<vision::FrameSource>>::Error(
                    "camera source '" + std::string(sourceName) +
                    "': the page's cameras are web:rear and web:front");
            return std::unique_ptr<vision::FrameSource>(OpenWebCamera(*role));
        });
}

}  // namespace kivo::web
