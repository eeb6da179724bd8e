// The desktop camera picture: reading its source, converting frames off the frame loop and handing them over.
#include "platform/camera/desktop_camera_picture.h"

#include <chrono>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "host/services/debug_log.h"

namespace kivo::vision {

// Reads one frame source, converts its BGR frames to RGB and hands the newest to the frame loop.
// Play starts a worker running Work, which converts into back_ and swaps it with ready_ under
// handOver_; Poll then swaps ready_ with shown_, the image that pixels() exposes. In step mode
// there is no worker and Poll does the reading itself. A failed read sets failed_, which ends the
// worker, and the next Poll logs the message and calls Stop.
DesktopCameraPicture::DesktopCameraPicture(CameraPictureSettings settings,
                                           std::unique_ptr<FrameSource> source, SourceOpener reopen)
    : settings_(std::move(settings)), reopen_(std::move(reopen)), source_(std::move(source)) {}

DesktopCameraPicture::~DesktopCameraPicture() {
    Stop();
}

PixelView DesktopCameraPicture::pixels() const {
    if (shown_.empty()) return {};
    return {PixelFormat::Rgb8, shown_.width, shown_.height, shown_.RowBytes(), shown_.pixels.data()};
}

void DesktopCameraPicture::Play() {
    if (playing_) return;
    if (!source_) {
        auto source = reopen_();
        if (!source) {
            Debug::LogError("camera '" + settings_.deviceName + "': " + source.message());
            return;
        }
        source_ = std::move(*source);
    }
    failed_ = false;
    // Cleared before the thread starts, or Work would see the flag left by the last Stop and
    // return at once.
    stop_ = false;
    playing_ = true;
    if (!settings_.stepMode) worker_ = std::thread([this] { Work(); });
}

void DesktopCameraPicture::Stop() {
    // The join comes first because the worker reads through source_ without a lock and may still
    // set hasReady_.
    StopWorker();
    playing_ = false;
    source_.reset();
    hasReady_ = false;
}

void DesktopCameraPicture::StopWorker() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

bool DesktopCameraPicture::ReadInto(Converted& into, double dtSeconds) {
    if (Status s = ReadFrame(*source_, frame_, dtSeconds); !s) {
        std::lock_guard lock(handOver_);
        failure_ = s.message();
        failed_ = true;
        return false;
    }
    const cv::Mat& bgr = frame_.bgr;
    if (bgr.empty()) return false;
    if (into.image.width != bgr.cols || into.image.height != bgr.rows) into.image = Image(bgr.cols, bgr.rows);
    // Wraps the image's own memory; the matching size and type make cvtColor write there instead
    // of allocating a new buffer.
    cv::Mat rgb(bgr.rows, bgr.cols, CV_8UC3, into.image.pixels.data());
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    if (settings_.mirror) cv::flip(rgb, rgb, 1);
    into.sequence = frame_.sequence;
    return true;
}

void DesktopCameraPicture::Work() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(1, settings_.framesPerSecond)));
    auto due = Clock::now();
    auto previous = due;
    while (!stop_) {
        std::this_thread::sleep_until(due);
        const auto now = Clock::now();
        // Reads missed in a stall are dropped, not caught up: with a 33 ms period, a read due at 0
        // that starts at 100 makes the next one due at 100, not 33.
        due = std::max(due + period, now);
        const bool read = ReadInto(back_, std::chrono::duration<double>(now - previous).count());
        previous = now;
        if (failed_) return;
        if (!read) continue;
        std::lock_guard lock(handOver_);
        std::swap(back_, ready_);
        hasReady_ = true;
    }
}

void DesktopCameraPicture::Show(Converted& frame) {
    std::swap(shown_, frame.image);
    shownSequence_ = frame.sequence;
    revision_ = NextRevision();
}

void DesktopCameraPicture::Poll() {
    if (!playing_) return;
    if (settings_.stepMode) {
        if (ReadInto(back_, settings_.stepSeconds)) Show(back_);
    } else {
        // If the worker holds the lock, hasReady_ stays set and a later Poll shows the frame.
        std::unique_lock lock(handOver_, std::try_to_lock);
        if (lock.owns_lock() && hasReady_) {
            Show(ready_);
            hasReady_ = false;
        }
    }
    if (failed_) {
        std::string failure;
        {
            std::lock_guard lock(handOver_);
            failure = failure_;
        }
        Debug::LogError("camera '" + settings_.deviceName + "' stopped: " + failure);
        // Clears playing_, so the failure is logged once; failed_ stays set until a Play has a
        // source again.
        Stop();
    }
}

}  // namespace kivo::vision
