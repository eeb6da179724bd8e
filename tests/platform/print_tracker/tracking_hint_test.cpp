// The "why nothing was found" hint: too far only when the best candidate's outline is small, glare only
// when it lies on the candidate, otherwise blur, darkness or no print.
#include <gtest/gtest.h>

#include "platform/print_tracker/camera_views.h"
#include "platform/print_tracker/print_detector.h"
#include "platform/print_tracker/shipped_prints.h"

namespace kivo::vision {
namespace {

using namespace kivo::vision::testing;

const cv::Size kFrame(640, 480);

// A candidate outline: a square covering `share` of the frame at its centre.
MissedCandidate Candidate(double share, double glare) {
    // The side is the square root of the wanted area: a share of 0.02 of 307200 pixels is 6144
    // pixels, a side of about 78 and a half side of 39, while 0.10 gives a half side of about 88.
    // The square fits the frame's 480 rows up to a share of 0.75.
    const float half = float(std::sqrt(share * kFrame.area()) / 2);
    const cv::Point2f c(320, 240);
    return {{c + cv::Point2f(-half, -half), c + cv::Point2f(half, -half), c + cv::Point2f(half, half),
             c + cv::Point2f(-half, half)},
            glare};
}

TEST(TrackingHint, ComesFromTheLightTheDetailAndTheCandidatesGeometry) {
    // The flat frame has the highest blur value of the four and still expects no blur hint: at a
    // contrast of 5 a high blur value must not count. The blurred frame differs from the sharp one
    // in blur alone, so a different answer comes from that value.
    const FrameQuality sharp{120, 50, 0.3}, blurred{120, 50, 0.8}, flat{240, 5, 0.9}, dark{15, 8, 0.3};
    const MissedCandidate far = Candidate(0.02, 0), near = Candidate(0.10, 0), glaring = Candidate(0.10, 0.3);
    struct Case {
        const char* what;
        FrameQuality quality;
        const MissedCandidate* candidate;
        TrackingHint hint;
    } cases[] = {
        {"no candidate on a sharp frame: no print", sharp, nullptr, TrackingHint::None},
        {"a small candidate outline", sharp, &far, TrackingHint::PrintTooSmall},
        {"a candidate filling a tenth is not too far", sharp, &near, TrackingHint::None},
        {"glare on the candidate", sharp, &glaring, TrackingHint::TooMuchGlare},
        {"a bright flat frame (a white table) without a candidate", flat, nullptr, TrackingHint::None},
        {"no fine detail for the contrast", blurred, nullptr, TrackingHint::TooBlurred},
        {"blurred with a near candidate", blurred, &near, TrackingHint::TooBlurred},
        {"a far candidate in a blurred frame is too far", blurred, &far, TrackingHint::PrintTooSmall},
        {"dark", dark, nullptr, TrackingHint::TooDark},
        {"dark with a candidate", dark, &far, TrackingHint::TooDark},
    };
    // The table also fixes which reason wins when several hold: darkness beats a small outline and
    // a small outline beats blur, while blur is still named when the candidate is large enough.
    for (const Case& c : cases) EXPECT_EQ(ExplainMiss(c.quality, c.candidate, kFrame), c.hint) << c.what;
}

// Real frames through the detector: the measures behind the hint.
TEST(TrackingHint, RealFramesSayWhatTheyLack) {
    std::vector<Target> targets;
    PrintDetector detector;
    for (const RecognitionData& d : Prints().data) {
        targets.push_back(MakeTarget(d));
        detector.Add(targets.back());
    }
    // Gives back whether anything was found and a text that starts with the hint and goes on with
    // the measured values, so a failing case shows the numbers behind it.
    auto hintOf = [&](const cv::Mat& bgr) {
        cv::Mat gray;
        cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
        TrackingHint hint = TrackingHint::None;
        const bool found = !detector.Detect(targets, gray, {}, 1, false, hint).empty();
        const FrameQuality q = MeasureQuality(gray);
        return std::make_pair(found, cv::format("%s (mean %.0f, contrast %.0f, blur %.2f)", ToString(hint),
                                                q.meanBrightness, q.contrast, q.blur));
    };
    const cv::Mat& print = Prints().pictures[7];
    cv::Mat white(kFrame, CV_8UC3, cv::Scalar(252, 252, 252));
    ApplyLook(white, {0, 2, 1}, 1);
    cv::Mat blurred = FrameShowing({{&print, ViewOfPrint(print.size(), kFrame, 0.3, 20, 0, 10)}}, 3);
    // Smeared past finding: 41 pixels of motion still leave enough of this print to find.
    MotionBlur(blurred, 61, 0.3);
    struct Case {
        const char* what;
        cv::Mat frame;
        std::string hint;
    } cases[] = {
        {"black", cv::Mat(kFrame, CV_8UC3, cv::Scalar(3, 3, 3)), "too dark"},
        {"a white table", white, "none"},
        {"a cluttered table", ClutteredTable(17), "none"},
        {"a print smeared by motion", blurred, "too blurred"},
    };
    for (const Case& c : cases) {
        const auto [found, said] = hintOf(c.frame);
        // A hint explains a miss, so the comparison below means something only for a frame in
        // which nothing was found.
        EXPECT_FALSE(found) << c.what;
        // The comparison stops at the length of the expected hint: "too dark" takes the first 8
        // characters and leaves out the measures in brackets.
        EXPECT_EQ(said.substr(0, c.hint.size()), c.hint) << c.what << ": " << said;
    }
}

}  // namespace
}  // namespace kivo::vision
