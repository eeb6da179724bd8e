// Camera sources: webcams, looped video files, still pictures and picture folders behind one source string.
#include "platform/vision/frame_source.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <set>
#include <system_error>
#include <vector>

namespace kivo::vision {

namespace {

namespace fs = std::filesystem;

using SourceResult = Result<std::unique_ptr<FrameSource>>;

SourceResult Fail(std::string_view sourceName, const std::string& what) {
    return SourceResult::Error("camera source '" + std::string(sourceName) + "': " + what);
}

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// Decodes one picture as 8-bit BGR, or an empty Mat when it is not a picture OpenCV can read.
cv::Mat ReadPicture(const std::string& path) {
    try {
        return cv::imread(path, cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        return {};
    }
}

// Every frame a source hands out has the source's one size, whatever the file it came from.
void DeliverSized(const cv::Mat& picture, cv::Size size, cv::Mat& out) {
    if (picture.size() == size)
        picture.copyTo(out);
    else
        cv::resize(picture, out, size, 0, 0, cv::INTER_AREA);
}

// The clock and frame counter every source keeps the same way.
class SourceClock {
  public:
    // Advances by dt from the second Read on; returns the clock at this Read.
    double Tick(double dtSeconds) {
        if (reads_ > 0) seconds_ += std::max(0.0, dtSeconds);
        ++reads_;
        return seconds_;
    }
    std::uint64_t reads() const { return reads_; }

  private:
    double seconds_ = 0;
    std::uint64_t reads_ = 0;
};

class StillSource : public FrameSource {
  public:
    StillSource(std::string path, cv::Mat picture) : path_(std::move(path)), picture_(std::move(picture)) {}

    Status Read(CameraFrame& frame, double dtSeconds) override {
        frame.seconds = clock_.Tick(dtSeconds);
        frame.sequence = clock_.reads();
        picture_.copyTo(frame.bgr);
        return Status::Ok();
    }
    cv::Size frameSize() const override { return picture_.size(); }
    std::string describe() const override { return "still picture " + FileName(path_); }

  private:
    std::string path_;
    cv::Mat picture_;
    SourceClock clock_;
};

// One picture per Read, in name order, looped: a folder of pictures is a sequence of frames with no rate.
class FolderSource : public FrameSource {
  public:
    FolderSource(std::string folder, std::vector<std::string> files, cv::Mat first)
        : folder_(std::move(folder)),
          files_(std::move(files)),
          size_(first.size()),
          first_(std::move(first)) {}

    Status Read(CameraFrame& frame, double dtSeconds) override {
        frame.seconds = clock_.Tick(dtSeconds);
        frame.sequence = clock_.reads();
        const std::size_t index = (clock_.reads() - 1) % files_.size();
        if (index == 0) {
            first_.copyTo(frame.bgr);
            return Status::Ok();
        }
        cv::Mat picture = ReadPicture(files_[index]);
        if (picture.empty())
            return Status::Error("picture folder " + folder_ + ": " + FileName(files_[index]) +
                                 " does not decode");
        DeliverSized(picture, size_, frame.bgr);
        return Status::Ok();
    }
    cv::Size frameSize() const override { return size_; }
    std::string describe() const override {
        return "picture folder " + folder_ + " (" + std::to_string(files_.size()) + " pictures)";
    }

  private:
    std::string folder_;
    std::vector<std::string> files_;
    cv::Size size_;
    cv::Mat first_;
    SourceClock clock_;
};

// A video file played on the source's own clock: each Read shows the frame due at that time, looping at
// the end, so a fixed step gives the same frames on every run.
class VideoSource : public FrameSource {
  public:
    VideoSource(std::string path, cv::VideoCapture capture, cv::Mat first, double fps)
        : path_(std::move(path)),
          capture_(std::move(capture)),
          size_(first.size()),
          fps_(fps),
          current_(std::move(first)) {}

    Status Read(CameraFrame& frame, double dtSeconds) override {
        frame.seconds = clock_.Tick(dtSeconds);
        frame.sequence = clock_.reads();
        const auto due = static_cast<std::int64_t>(std::floor(frame.seconds * fps_ + 1e-6));
        while (shown_ < due) {
            cv::Mat next;
            if (!capture_.read(next) || next.empty()) {
                // The end of the file: start it again from its first frame.
                capture_.release();
                if (!capture_.open(path_) || !capture_.read(next) || next.empty())
                    return Status::Error("video " + path_ + ": cannot start it again to loop");
            }
            ++shown_;
            DeliverSized(next, size_, current_);
        }
        current_.copyTo(frame.bgr);
        return Status::Ok();
    }
    cv::Size frameSize() const override { return size_; }
    std::string describe() const override { return "video " + FileName(path_); }

  private:
    std::string path_;
    cv::VideoCapture capture_;
    cv::Size size_;
    double fps_;
    cv::Mat current_;
    std::int64_t shown_ = 0;  // frames shown since the open, the first being frame 0, counted across loops
    SourceClock clock_;
};

// The webcams open in this program. A device streams to one reader: a second open would fail later with a
// vague "busy" or steal the frames, so it is refused at once with a reason.
class WebcamClaims {
  public:
    static bool Claim(const std::string& device) {
        std::lock_guard lock(mutex());
        return open().insert(device).second;
    }
    static void Release(const std::string& device) {
        std::lock_guard lock(mutex());
        open().erase(device);
    }

  private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::set<std::string>& open() {
        static std::set<std::string> devices;
        return devices;
    }
};

// Holds a device's claim from a successful open until the source that uses it is gone.
class WebcamClaim {
  public:
    explicit WebcamClaim(std::string device) : device_(std::move(device)) {}
    WebcamClaim(const WebcamClaim&) = delete;
    WebcamClaim& operator=(const WebcamClaim&) = delete;
    ~WebcamClaim() { WebcamClaims::Release(device_); }

  private:
    std::string device_;
};

// A live camera: Read waits for the device's next frame and stamps it with the wall clock.
class WebcamSource : public FrameSource {
  public:
    WebcamSource(std::unique_ptr<WebcamClaim> claim, std::string device, cv::VideoCapture capture,
                 cv::Size size)
        : claim_(std::move(claim)), device_(std::move(device)), capture_(std::move(capture)), size_(size) {}

    Status Read(CameraFrame& frame, double) override {
        cv::Mat picture;
        if (!capture_.read(picture) || picture.empty())
            return Status::Error("webcam " + device_ + ": no frame (unplugged or busy)");
        const auto now = std::chrono::steady_clock::now();
        if (sequence_ == 0) start_ = now;
        frame.sequence = ++sequence_;
        frame.seconds = std::chrono::duration<double>(now - start_).count();
        DeliverSized(picture, size_, frame.bgr);
        return Status::Ok();
    }
    cv::Size frameSize() const override { return size_; }
    std::string describe() const override { return "webcam " + device_; }

  private:
    std::unique_ptr<WebcamClaim> claim_;  // released after the capture closes
    std::string device_;
    cv::VideoCapture capture_;
    cv::Size size_;
    std::uint64_t sequence_ = 0;
    std::chrono::steady_clock::time_point start_;
};

SourceResult OpenWebcam(std::string_view sourceName, const std::string& device) {
    std::error_code ec;
    if (!fs::exists(device, ec)) return Fail(sourceName, "no such device " + device);
    std::error_code canonicalError;
    const fs::path canonical = fs::weakly_canonical(device, canonicalError);
    const std::string key = canonicalError ? device : canonical.string();
    if (!WebcamClaims::Claim(key))
        return Fail(sourceName,
                    device + " is already open in this program (a tracker or a camera picture has it)");
    auto claim = std::make_unique<WebcamClaim>(key);
    cv::VideoCapture capture;
    try {
        capture.open(device, cv::CAP_V4L2);
    } catch (const cv::Exception& e) {
        return Fail(sourceName, "cannot open " + device + ": " + e.what());
    }
    if (!capture.isOpened()) return Fail(sourceName, "cannot open " + device + " as a camera");
    cv::Mat first;
    if (!capture.read(first) || first.empty())
        return Fail(sourceName, device + " opened but delivers no frame");
    // The first frame fixes the size; it is dropped, as a live camera's frames are only ever the newest.
    return SourceResult(
        std::make_unique<WebcamSource>(std::move(claim), device, std::move(capture), first.size()));
}

SourceResult OpenVideo(std::string_view sourceName, const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return Fail(sourceName, "no such file " + path);
    cv::VideoCapture capture;
    try {
        capture.open(path);
    } catch (const cv::Exception& e) {
        return Fail(sourceName, "cannot open " + path + ": " + e.what());
    }
    cv::Mat first;
    if (!capture.isOpened() || !capture.read(first) || first.empty())
        return Fail(sourceName, path + " is not a video that decodes");
    double fps = capture.get(cv::CAP_PROP_FPS);
    if (!(fps > 0 && fps < 1000)) fps = 30;
    return SourceResult(std::make_unique<VideoSource>(path, std::move(capture), std::move(first), fps));
}

SourceResult OpenStill(std::string_view sourceName, const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return Fail(sourceName, "no such file " + path);
    cv::Mat picture = ReadPicture(path);
    if (picture.empty()) return Fail(sourceName, path + " is not a picture that decodes");
    return SourceResult(std::make_unique<StillSource>(path, std::move(picture)));
}

bool LooksLikePicture(const std::string& path) {
    try {
        return cv::haveImageReader(path);
    } catch (const cv::Exception&) {
        return false;
    }
}

SourceResult OpenFolder(std::string_view sourceName, const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Fail(sourceName, "no such folder " + folder);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && LooksLikePicture(entry.path().string()))
            files.push_back(entry.path().string());
    if (ec) return Fail(sourceName, "cannot list " + folder + ": " + ec.message());
    if (files.empty()) return Fail(sourceName, "no pictures in folder " + folder);
    std::sort(files.begin(), files.end());
    cv::Mat first = ReadPicture(files.front());
    if (first.empty())
        return Fail(sourceName, FileName(files.front()) + " in " + folder + " does not decode");
    return SourceResult(std::make_unique<FolderSource>(folder, std::move(files), std::move(first)));
}

// A plain path: told apart by what is there.
SourceResult OpenPath(std::string_view sourceName, const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return OpenFolder(sourceName, path);
    if (!fs::exists(path, ec)) return Fail(sourceName, "no such file, folder or device");
    if (path.starts_with("/dev/video")) return OpenWebcam(sourceName, path);
    if (LooksLikePicture(path)) return OpenStill(sourceName, path);
    auto video = OpenVideo(sourceName, path);
    if (video) return video;
    return Fail(sourceName, path + " is neither a picture nor a video that decodes");
}

}  // namespace

std::string ResolveCameraSource(const std::string& sourceName) {
    if (sourceName != "auto") return sourceName;
    constexpr const char* kFirstWebcam = "/dev/video0";
    std::error_code error;
    return std::filesystem::exists(kFirstWebcam, error) ? std::string("v4l2:") + kFirstWebcam : "demo";
}

bool IsDemoSource(std::string_view sourceName) {
    return sourceName == "demo" || sourceName.starts_with("demo:");
}

Result<std::unique_ptr<FrameSource>> OpenFrameSource(std::string_view sourceName) {
    if (sourceName.empty()) return Fail(sourceName, "empty camera source");
    if (IsDemoSource(sourceName))
        return Fail(sourceName, "the demo feed is made by the tracker that asks for it");
    struct Form {
        std::string_view prefix;
        SourceResult (*open)(std::string_view, const std::string&);
    };
    static constexpr Form forms[] = {
        {"v4l2:", OpenWebcam}, {"video:", OpenVideo}, {"still:", OpenStill}, {"folder:", OpenFolder}};
    for (const Form& form : forms) {
        if (!sourceName.starts_with(form.prefix)) continue;
        std::string rest(sourceName.substr(form.prefix.size()));
        if (rest.empty()) return Fail(sourceName, "needs a path after '" + std::string(form.prefix) + "'");
        return form.open(sourceName, rest);
    }
    return OpenPath(sourceName, std::string(sourceName));
}

}  // namespace kivo::vision
