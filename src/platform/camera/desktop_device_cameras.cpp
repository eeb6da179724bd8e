// The desktop device list, opening a picture by device name, and the frame loop's step of the live pictures.
#include "platform/camera/desktop_device_cameras.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "host/services/debug_log.h"
#include "platform/camera/face_demo_feed.h"

namespace kivo::vision {

namespace {

namespace fs = std::filesystem;

// Lists the cameras by name, opens one as a live picture and steps the open pictures from the
// frame loop. Open accepts only names that devices() returns, gets a source through
// OpenCameraSource and wraps it in a DesktopCameraPicture, which shows nothing new until its Play
// is called. The caller owns the picture; pictures_ and front_ hold it weakly, so dropping the
// last reference stops the camera. front_ keeps the outcome of the latest front open, and the two
// front queries answer from it.
constexpr const char* kWebcamPrefix = "v4l2:";
constexpr int kDemoLongSide = 960;

// The number of a webcam's node name ("video12" gives 12), or -1 for any other name.
int WebcamNumber(const std::string& name) {
    // Rejects a bare "video" and more than four digits, so the number is at most 9999 and cannot
    // overflow an int.
    if (!name.starts_with("video") || name.size() == 5 || name.size() > 9) return -1;
    int n = 0;
    for (char c : name.substr(5)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Opens a device's source; the front device under "auto" falls back to the demo feed. `demo` tells whether
// the demo feed was opened.
Result<std::unique_ptr<FrameSource>> OpenCameraSource(const DeviceCamerasSettings& settings,
                                                      const std::string& deviceName, bool front,
                                                      cv::Size demoSize, bool& demo) {
    demo = deviceName == "demo";
    if (demo) return OpenFaceDemoFeed(settings.demoPortrait, demoSize);
    auto source = OpenFrameSource(deviceName);
    // Only the front device under "auto" goes on to the demo feed; for any other device the error
    // goes back to the caller, with `demo` still false.
    if (source || !front || settings.frontCamera != "auto") return source;
    // "auto" found a webcam that does not work: the demo feed stands in, as in face mode.
    Debug::LogWarning("camera '" + deviceName + "': " + source.message() + "; showing the face demo feed");
    demo = true;
    return OpenFaceDemoFeed(settings.demoPortrait, demoSize);
}

}  // namespace

cv::Size DemoPictureSize(int requestedWidth, int requestedHeight) {
    if (requestedWidth <= 0 || requestedHeight <= 0) return {640, 480};
    // Shrinks to the long side but never enlarges: 1920x1080 gives scale 0.5 and 960x540, while
    // 640x480 stays as it is. The floor of 16 can change the shape: 4000x40 scales by 0.24 to
    // 960x10 and becomes 960x16.
    const double scale = std::min(1.0, double(kDemoLongSide) / std::max(requestedWidth, requestedHeight));
    return {std::max(16, int(std::lround(requestedWidth * scale))),
            std::max(16, int(std::lround(requestedHeight * scale)))};
}

DesktopDeviceCameras::DesktopDeviceCameras(DeviceCamerasSettings settings) : settings_(std::move(settings)) {}

std::string DesktopDeviceCameras::FrontName() const {
    return ResolveCameraSource(settings_.frontCamera);
}

std::vector<CameraDevice> DesktopDeviceCameras::devices() const {
    const std::string front = FrontName();
    // The front device is always listed and comes first, even when it is not a node in the folder.
    std::vector<CameraDevice> list{{front, true}};
    std::vector<std::pair<int, std::string>> webcams;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an end iterator instead of
    // throwing, so the list is then the front device alone.
    for (const auto& entry : fs::directory_iterator(settings_.deviceFolder, error)) {
        const int number = WebcamNumber(entry.path().filename().string());
        if (number < 0) continue;
        std::string name = kWebcamPrefix + entry.path().string();
        if (name != front) webcams.emplace_back(number, std::move(name));
    }
    // Pairs compare by number first, so video2 comes before video10, which sorting by name would
    // reverse.
    std::sort(webcams.begin(), webcams.end());
    for (auto& [number, name] : webcams) list.push_back({std::move(name), false});
    return list;
}

Result<std::shared_ptr<CameraPicture>> DesktopDeviceCameras::Open(const std::string& deviceName,
                                                                  int requestedWidth, int requestedHeight) {
    using R = Result<std::shared_ptr<CameraPicture>>;
    bool known = false, front = false;
    for (const CameraDevice& device : devices())
        if (device.name == deviceName) {
            known = true;
            front = device.isFrontFacing;
        }
    if (!known) return R::Error("camera '" + deviceName + "': no such device");
    const cv::Size demoSize = DemoPictureSize(requestedWidth, requestedHeight);
    bool demo = false;
    auto source = OpenCameraSource(settings_, deviceName, front, demoSize, demo);
    // Set before the error return, so that frontUnavailable() also reports a failed open. Opening
    // another device leaves front_ untouched.
    if (front) front_ = {{}, !source, demo};
    if (!source) return R::Error("camera '" + deviceName + "' cannot be used: " + source.message());

    CameraPictureSettings pictureSettings;
    pictureSettings.deviceName = deviceName;
    pictureSettings.mirror = front;
    pictureSettings.stepMode = settings_.stepMode;
    pictureSettings.stepSeconds = settings_.stepSeconds;
    // Captures copies, not `this`, so a picture that outlives this object can still reopen its
    // device, with the same demo size.
    SourceOpener reopen = [settings = settings_, deviceName, front, demoSize] {
        bool reopenedDemo = false;
        return OpenCameraSource(settings, deviceName, front, demoSize, reopenedDemo);
    };
    auto picture =
        std::make_shared<DesktopCameraPicture>(pictureSettings, std::move(*source), std::move(reopen));
    if (front) front_.picture = picture;
    std::erase_if(pictures_, [](const auto& held) { return held.expired(); });
    pictures_.push_back(picture);
    return std::shared_ptr<CameraPicture>(picture);
}

bool DesktopDeviceCameras::frontUnavailable() const {
    if (front_.openFailed) return true;
    const auto picture = front_.picture.lock();
    // A picture that failed while playing counts too, until it is played again with a source or
    // its last owner drops it.
    return picture && picture->failed();
}

bool DesktopDeviceCameras::frontShowsDemo() const {
    return !front_.openFailed && front_.demo;
}

void DesktopDeviceCameras::Poll() {
    std::erase_if(pictures_, [](const auto& held) { return held.expired(); });
    // The locked pointer keeps the picture alive for the length of its Poll.
    for (const auto& held : pictures_)
        if (auto picture = held.lock()) picture->Poll();
}

}  // namespace kivo::vision
