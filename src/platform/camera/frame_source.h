// Camera sources: where the image tracker's and the face tracker's pictures come from, chosen by one source
// string (`--camera SOURCE`, `--face-camera SOURCE`).
//
// Source forms:
//   v4l2:/dev/videoN   a webcam through OpenCV's video I/O
//   video:PATH         a video file, played at its own frame rate and looped
//   still:PATH         one picture, delivered again every frame
//   folder:PATH        the pictures of a folder in name order, looped
//   demo               the generated demo feed of the tracker that asks (made by that tracker's code);
//   demo:WORD,...      the same with options for it (the image tracker's: demo_feed.h)
//   PATH               a plain path: a folder, a picture or a video, told apart by what is there
//   auto               the webcam when there is one, else demo (ResolveCameraSource)
//
// What is at a path is told by stat before anything opens it, so a FIFO or a device in place of a file is an
// error naming what it is, never an open that waits for a writer. A source is used from one thread at a time
// (the tracker's worker, or the frame loop in step mode).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <string_view>

#include "host/result.h"

namespace kivo::vision {

// One picture of a source.
struct CameraFrame {
    cv::Mat bgr;                 // 8 bits a channel, blue-green-red, row 0 at the top of the picture
    std::uint64_t sequence = 0;  // 1 for the first frame a source delivers, one more for each later frame
    double seconds = 0;          // the source's own clock at this frame, from 0 at its first frame
};

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // The next frame. An error when the source has failed for good (a device unplugged, a file gone); a
    // looping source never ends. `dtSeconds` is the time since the previous Read: live sources ignore it,
    // generated and file sources advance their own clock by it, so a fixed-step run is deterministic. A live
    // source whose first picture has not arrived yet (a browser's camera starting) succeeds with `frame.bgr`
    // empty; readers skip such a read.
    virtual Status Read(CameraFrame& frame, double dtSeconds) = 0;
    // The size of the frames it delivers, in pixels.
    virtual cv::Size frameSize() const = 0;
    // What it is, for log lines: "webcam /dev/video0", "still picture card.png", "demo feed".
    virtual std::string describe() const = 0;
};

// The sides a camera picture may have, in pixels. The face search shrinks the longer side to 400 pixels
// first: at 16 by 8192 the shorter one still keeps a pixel, where at 1 by 2000 it shrinks to none and
// OpenCV's resize throws (so does the card tracker's quarter-size light check below 4 pixels). An 8192 × 8192
// still is about 2 GB of memory and over a second a frame in either tracker (grey, mirrored and shown copies
// of it); a larger one is refused before it is decoded.
inline constexpr int kMinPictureSide = 16;
inline constexpr int kMaxPictureSide = 8192;
// An error "<what>: WxH pixels; ..." when a side is outside that range.
Status CheckPictureSize(cv::Size size, const std::string& what);

// Reads the next frame, a source's exception (a decoder's, an allocation's) becoming its error.
Status ReadFrame(FrameSource& source, CameraFrame& frame, double dtSeconds);

// An exception's text for a log line: on one line (OpenCV's end with a line break), without the blanks at
// its end.
std::string OneLine(const std::exception& e);

// "demo", or "demo:" and the demo feed's options.
bool IsDemoSource(std::string_view sourceName);

// "auto" is the first webcam (v4l2:/dev/video0) when the machine has one, else "demo"; any other source
// stands as given.
std::string ResolveCameraSource(const std::string& sourceName);

// A platform's own form of source ("web:" for the web page's cameras): names that start with `prefix` open
// through `open`, given the whole name, before the forms below. Added at start, before any source opens, on
// the thread that opens them; a later form with the same prefix replaces the earlier one.
using SourceForm = std::function<Result<std::unique_ptr<FrameSource>>(std::string_view sourceName)>;
void AddSourceForm(std::string prefix, SourceForm open);

// Opens every form but the demo forms, which the caller resolves to its own feed. An error names the source,
// the path and what is wrong: missing, not a regular file (a folder, a FIFO, ...), not a folder, not a camera
// device, the system's reason it cannot be read, a picture that does not decode or whose size is out of
// range, an empty folder.
Result<std::unique_ptr<FrameSource>> OpenFrameSource(std::string_view sourceName);

}  // namespace kivo::vision
