// Camera sources: webcams, looped video files, still pictures and picture folders behind one source string.
#include "platform/camera/frame_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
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

#include "platform/camera/picture_header.h"
#include "platform/desktop/regular_file.h"

namespace kivo::vision {

namespace {

namespace fs = std::filesystem;

using SourceResult = Result<std::unique_ptr<FrameSource>>;

// An 8192 × 8192 picture kept without compression (a 32-bit BMP) is 256 MiB; a file twice as large is no
// camera picture, and is not read into memory to find that out.
constexpr std::size_t kMaxPictureFileBytes = std::size_t(512) << 20;

SourceResult Fail(std::string_view sourceName, const std::string& what) {
    return SourceResult::Error("camera source '" + std::string(sourceName) + "': " + what);
}

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// ---- what is at a path, by stat, before anything opens it

// What a file of that mode is, for messages.
std::string KindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "neither a file nor a folder";
}

// The mode of what is at `path` (links followed); "<path>: missing" when nothing is, or the system's reason.
Result<mode_t> ModeAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Result<mode_t>::Error(path + ": missing");
        return Result<mode_t>::Error(path + ": " + SystemReason(error));
    }
    return st.st_mode;
}

enum class Wanted { RegularFile, Folder, Device };

// Ok when what is at `path` is what a source form wants, else why not.
Status Expect(const std::string& path, Wanted wanted) {
    Result<mode_t> mode = ModeAt(path);
    if (!mode) return mode.status();
    switch (wanted) {
        case Wanted::RegularFile:
            if (S_ISREG(*mode)) return Status::Ok();
            return Status::Error(path + ": not a regular file (it is " + KindOf(*mode) + ")");
        case Wanted::Folder:
            if (S_ISDIR(*mode)) return Status::Ok();
            return Status::Error(path + ": not a folder (it is " + KindOf(*mode) + ")");
        case Wanted::Device:
            if (S_ISCHR(*mode)) return Status::Ok();
            return Status::Error(path + ": not a camera device (it is " + KindOf(*mode) + ")");
    }
    return Status::Ok();
}

// ---- pictures

// The bytes of a regular file, read without waiting on whatever was put in its place since the look-up.
Result<Bytes> ReadFileBytes(const std::string& path) {
    RegularFileRead read = ReadRegularFile(path, kMaxPictureFileBytes);
    switch (read.failure) {
        case RegularFileRead::Failure::None:
            return std::move(read.bytes);
        case RegularFileRead::Failure::System:
            return Result<Bytes>::Error(path + ": " + SystemReason(read.error));
        case RegularFileRead::Failure::NotRegular:
            return Result<Bytes>::Error(path + ": not a regular file (it is " + KindOf(read.mode) + ")");
        case RegularFileRead::Failure::TooLarge:
            return Result<Bytes>::Error(path + ": " + std::to_string(read.size) +
                                        " bytes, too large for a camera picture");
        case RegularFileRead::Failure::OutOfMemory:
            break;
    }
    return Result<Bytes>::Error(path + ": more than there is memory for");
}

// One picture as 8-bit BGR, its size checked against the header before it is decoded (for the formats
// picture_header.h reads) and once more after.
Result<cv::Mat> LoadPicture(const std::string& path) {
    if (Status s = Expect(path, Wanted::RegularFile); !s) return s;
    Result<Bytes> bytes = ReadFileBytes(path);
    if (!bytes) return bytes.status();
    if (const std::optional<cv::Size> declared = DeclaredPictureSize(*bytes))
        if (Status s = CheckPictureSize(*declared, path); !s) return s;
    cv::Mat picture;
    try {
        picture = cv::imdecode(*bytes, cv::IMREAD_COLOR);
    } catch (const std::exception&) {  // OpenCV's, or an allocation's
        picture.release();
    }
    if (picture.empty()) return Result<cv::Mat>::Error(path + ": not a picture that decodes");
    if (Status s = CheckPictureSize(picture.size(), path); !s) return s;
    return picture;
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
        Result<cv::Mat> picture = LoadPicture(files_[index]);
        if (!picture) return Status::Error("picture folder " + folder_ + ": " + picture.message());
        DeliverSized(*picture, size_, frame.bgr);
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

// The first frame of a capture just opened; empty when there is none or its back end throws.
cv::Mat FirstFrame(cv::VideoCapture& capture) {
    cv::Mat first;
    try {
        if (!capture.read(first)) first.release();
    } catch (const cv::Exception&) {
        first.release();
    }
    return first;
}

SourceResult OpenWebcam(std::string_view sourceName, const std::string& device) {
    if (Status s = Expect(device, Wanted::Device); !s) return Fail(sourceName, s.message());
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
        return Fail(sourceName, device + ": cannot be opened: " + OneLine(e));
    }
    if (!capture.isOpened()) return Fail(sourceName, device + ": not a camera (it does not open as one)");
    const cv::Mat first = FirstFrame(capture);
    if (first.empty()) return Fail(sourceName, device + ": opened, but delivers no frame");
    // The first frame fixes the size; it is dropped, as a live camera's frames are only ever the newest.
    return SourceResult(
        std::make_unique<WebcamSource>(std::move(claim), device, std::move(capture), first.size()));
}

SourceResult OpenVideo(std::string_view sourceName, const std::string& path) {
    if (Status s = Expect(path, Wanted::RegularFile); !s) return Fail(sourceName, s.message());
    cv::VideoCapture capture;
    try {
        capture.open(path);
    } catch (const cv::Exception& e) {
        return Fail(sourceName, path + ": cannot be opened: " + OneLine(e));
    }
    if (!capture.isOpened()) return Fail(sourceName, path + ": not a video that decodes");
    // The size the container declares, before a frame of it is decoded.
    const cv::Size declared(int(capture.get(cv::CAP_PROP_FRAME_WIDTH)),
                            int(capture.get(cv::CAP_PROP_FRAME_HEIGHT)));
    if (declared.width > 0 && declared.height > 0)
        if (Status s = CheckPictureSize(declared, path); !s) return Fail(sourceName, s.message());
    const cv::Mat first = FirstFrame(capture);
    if (first.empty()) return Fail(sourceName, path + ": not a video that decodes");
    double fps = capture.get(cv::CAP_PROP_FPS);
    if (!(fps > 0 && fps < 1000)) fps = 30;
    return SourceResult(std::make_unique<VideoSource>(path, std::move(capture), first, fps));
}

SourceResult OpenStill(std::string_view sourceName, const std::string& path) {
    Result<cv::Mat> picture = LoadPicture(path);
    if (!picture) return Fail(sourceName, picture.message());
    return SourceResult(std::make_unique<StillSource>(path, std::move(*picture)));
}

bool LooksLikePicture(const std::string& path) {
    try {
        return cv::haveImageReader(path);
    } catch (const cv::Exception&) {
        return false;
    }
}

SourceResult OpenFolder(std::string_view sourceName, const std::string& folder) {
    if (Status s = Expect(folder, Wanted::Folder); !s) return Fail(sourceName, s.message());
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && LooksLikePicture(entry.path().string()))
            files.push_back(entry.path().string());
    if (ec) return Fail(sourceName, folder + ": cannot be listed: " + ec.message());
    if (files.empty()) return Fail(sourceName, folder + ": no pictures in the folder");
    std::sort(files.begin(), files.end());
    Result<cv::Mat> first = LoadPicture(files.front());
    if (!first) return Fail(sourceName, first.message());
    return SourceResult(std::make_unique<FolderSource>(folder, std::move(files), std::move(*first)));
}

// Every open source's frames are of a size the trackers take (a webcam's or a video's first frame says it).
SourceResult Checked(std::string_view sourceName, SourceResult source) {
    if (!source) return source;
    if (Status s = CheckPictureSize((*source)->frameSize(), (*source)->describe()); !s)
        return Fail(sourceName, s.message());
    return source;
}

// A plain path: told apart by what is there, a folder, a camera device or a file; a file by its contents.
SourceResult OpenPath(std::string_view sourceName, const std::string& path) {
    Result<mode_t> mode = ModeAt(path);
    if (!mode) return Fail(sourceName, mode.message());
    if (S_ISDIR(*mode)) return OpenFolder(sourceName, path);
    if (S_ISCHR(*mode)) return OpenWebcam(sourceName, path);
    if (!S_ISREG(*mode))
        return Fail(sourceName,
                    path + ": not a regular file, folder or camera device (it is " + KindOf(*mode) + ")");
    if (LooksLikePicture(path)) return OpenStill(sourceName, path);
    auto video = OpenVideo(sourceName, path);
    if (video) return video;
    return Fail(sourceName, path + ": neither a picture nor a video that decodes");
}

}  // namespace

Status CheckPictureSize(cv::Size size, const std::string& what) {
    const auto inRange = [](int side) { return side >= kMinPictureSide && side <= kMaxPictureSide; };
    if (inRange(size.width) && inRange(size.height)) return Status::Ok();
    return Status::Error(what + ": " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                         " pixels; a camera picture is " + std::to_string(kMinPictureSide) + " to " +
                         std::to_string(kMaxPictureSide) + " pixels on a side");
}

Status ReadFrame(FrameSource& source, CameraFrame& frame, double dtSeconds) {
    try {
        return source.Read(frame, dtSeconds);
    } catch (const std::exception& e) {
        return Status::Error(source.describe() + ": " + OneLine(e));
    }
}

std::string OneLine(const std::exception& e) {
    std::string text = e.what();
    std::replace(text.begin(), text.end(), '\n', ' ');
    text.erase(text.find_last_not_of(" \t\r") + 1);
    return text;
}

std::string ResolveCameraSource(const std::string& sourceName) {
    if (sourceName != "auto") return sourceName;
    constexpr const char* kFirstWebcam = "/dev/video0";
    std::error_code error;
    return std::filesystem::exists(kFirstWebcam, error) ? std::string("v4l2:") + kFirstWebcam : "demo";
}

bool IsDemoSource(std::string_view sourceName) {
    return sourceName == "demo" || sourceName.starts_with("demo:");
}

namespace {

std::vector<std::pair<std::string, SourceForm>>& PlatformForms() {
    static std::vector<std::pair<std::string, SourceForm>> forms;
    return forms;
}

}  // namespace

void AddSourceForm(std::string prefix, SourceForm open) {
    auto& forms = PlatformForms();
    std::erase_if(forms, [&](const auto& form) { return form.first == prefix; });
    forms.emplace_back(std::move(prefix), std::move(open));
}

Result<std::unique_ptr<FrameSource>> OpenFrameSource(std::string_view sourceName) {
    if (sourceName.empty()) return Fail(sourceName, "empty camera source");
    for (const auto& [prefix, open] : PlatformForms())
        if (sourceName.starts_with(prefix)) return Checked(sourceName, open(sourceName));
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
        return Checked(sourceName, form.open(sourceName, rest));
    }
    return Checked(sourceName, OpenPath(sourceName, std::string(sourceName)));
}

}  // namespace kivo::vision
