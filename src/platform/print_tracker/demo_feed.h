// The demo camera feed (`--camera demo`, the default): a cluttered table seen by a hand-held camera, with
// the prints the tracker has loaded sliding into view one at a time in a seeded order, tilted,
// sometimes partly covered by a thumb, under changing light, with camera noise and motion blur, then leaving.
// Everything follows from the seed and the source's own clock, so the same steps give the same frames.
// A source string may choose the prints and their order, for runs that must know what comes when.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/frame_source.h"
#include "platform/print_tracker/print_tracker.h"

namespace kivo::vision {

// What a demo source asks of the feed: "demo" alone, or "demo:" and comma-separated words, each
// "seed=N" (another table and order), "pitch=DEGREES" (every print seen that far off its normal, 0 to 80,
// for pictures of a model from a known angle) or a print's name. Named prints come one a slot in the order
// given, looped; names the tracker has not loaded are passed over, so one list can serve screens that load
// different prints. Without names, all loaded prints come in the seeded order, also one a slot.
struct DemoFeedOptions {
    std::uint64_t seed = 7;
    std::vector<std::string> prints;
    std::optional<double> pitchDegrees;
};

// Reads a source string for which IsDemoSource holds; an error names the word at fault.
Result<DemoFeedOptions> ParseDemoSource(std::string_view sourceName);

class DemoFeed : public FrameSource {
  public:
    // Seconds between the arrival of one print and the next; each stays about three seconds.
    static constexpr double kSlotSeconds = 4.0;

    explicit DemoFeed(std::shared_ptr<const LoadedPrints> prints, DemoFeedOptions options = {},
                      cv::Size size = {640, 480});

    Status Read(CameraFrame& frame, double dtSeconds) override;
    cv::Size frameSize() const override { return size_; }
    std::string describe() const override { return "demo feed"; }

  private:
    // The print as the feed draws it: its colour picture at the reference's size when it reads, else the
    // grey reference; read once per print, on first showing.
    const cv::Mat& Look(const std::string& name, const cv::Mat& reference, const std::string& colourPicture);

    // The print's look shrunk to about the size it is shown at; the last two made are kept.
    const cv::Mat& Shrunk(const LoadedPrints::Print& print, double shrink);
    struct ShrunkLook {
        std::string name;
        double shrink;
        cv::Mat look;
    };
    std::vector<ShrunkLook> shrunk_;

    // The sensor's noise for a frame: one of a few frames of it, made at the first frame.
    static constexpr std::uint64_t kNoiseFrames = 7;
    struct Noise {
        cv::Mat up, down;
    };
    const Noise& NoiseOf(std::uint64_t sequence);

    std::shared_ptr<const LoadedPrints> prints_;
    std::map<std::string, cv::Mat> looks_;
    std::vector<Noise> noise_;
    std::vector<std::string> chosen_;
    std::uint64_t seed_;
    std::optional<double> pitchDegrees_;
    cv::Size size_;
    cv::Mat table_;
    double clock_ = 0;
    std::uint64_t sequence_ = 0;
};

}  // namespace kivo::vision
