// Detect, then track, on synthetic camera sequences made from the portrait: the face is kept through
// motion, size, turn, light and blur changes, given up at once when it goes, and held still when still.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "face_fixture.h"
#include "platform/camera/face_demo_feed.h"
#include "platform/face_tracker/face_pose.h"
#include "platform/face_tracker/face_tracking.h"

namespace kivo::vision {
namespace {

using testing::Portrait;
using testing::SharedLandmarker;

const cv::Size kFrame(640, 480);
constexpr int kFrames = 90;
constexpr double kDt = 1.0 / 30;

// 0 → 1 → 0 over the sequence, smoothly.
float Swing(int frame) {
    return 0.5f - 0.5f * float(std::cos(2 * std::numbers::pi * frame / (kFrames - 1)));
}

struct Sequence {
    const char* name;
    std::function<PortraitPlacement(int)> place;
    double blurSigma = 0;  // at the sequence's middle
};

std::ostream& operator<<(std::ostream& out, const Sequence& s) {
    return out << s.name;
}

class FaceSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(FaceSequence, KeepsTheFaceTrackedInAtLeast95PercentOfFrames) {
    const Sequence& s = GetParam();
    FaceTrackingCore core(SharedLandmarker());
    cv::Mat frame;
    int tracked = 0;
    double lag = 0;
    for (int i = 0; i < kFrames; ++i) {
        DrawPortrait(Portrait(), kFrame, s.place(i), frame);
        if (s.blurSigma > 0) cv::GaussianBlur(frame, frame, cv::Size(), 0.3 + s.blurSigma * Swing(i));
        if (core.Process(frame, kDt).tracked) {
            ++tracked;
            for (int p = 0; p < kTrackPointCount; ++p)
                lag = std::max(lag, cv::norm(core.result().points[p] - core.result().raw[p]));
            // The points are on the face: the nose tip near where the portrait's face was put.
            const cv::Point2f nose = core.result().points[16];
            const cv::Point2f centre = PortraitFaceCentre(kFrame, s.place(i));
            EXPECT_LT(cv::norm(nose - centre), 0.5 * kPortraitFaceWidth * s.place(i).scale * 1.6)
                << s.name << " frame " << i;
        }
    }
    const FaceTrackingStats& stats = core.stats();
    RecordProperty("tracked", tracked);
    RecordProperty("redetections", int(stats.redetections));
    EXPECT_GE(tracked, int(std::ceil(0.95 * kFrames)))
        << s.name << ": tracked " << tracked << " of " << kFrames << ", detections " << stats.detections
        << ", re-detections " << stats.redetections << ", losses " << stats.losses;
    EXPECT_GE(stats.redetections, std::uint64_t(kFrames / 15 - 1)) << "re-detection runs every 15 frames";
    // The smoothing does not lag: the fastest motion (the shift, 14 pixels a frame) trails by under half a
    // frame's motion.
    EXPECT_LT(lag, 6) << s.name << ": smoothed points trail the fitted ones by " << lag << " px";
    std::printf("[ %-8s ] tracked %d/%d, detections %d, re-detections %d, losses %d, smoothing lag %.1f px\n",
                s.name, tracked, kFrames, int(stats.detections), int(stats.redetections), int(stats.losses),
                lag);
}

INSTANTIATE_TEST_SUITE_P(
    Synthetic, FaceSequence,
    ::testing::Values(Sequence{"shift",
                               [](int i) {
                                   PortraitPlacement p;
                                   p.shift = {200 * (Swing(i) - 0.5f) * 2, 80 * std::sin(float(i) / 9)};
                                   return p;
                               }},
                      Sequence{"scale",
                               [](int i) {
                                   PortraitPlacement p;
                                   p.scale = i < kFrames / 2 ? 1 - 0.4f * Swing(2 * i)
                                                             : 1 + 0.5f * Swing(2 * i - kFrames);
                                   return p;
                               }},
                      Sequence{"turn",
                               [](int i) {
                                   PortraitPlacement p;
                                   p.turnDegrees =
                                       20 * float(std::sin(2 * std::numbers::pi * i / (kFrames - 1)));
                                   return p;
                               }},
                      Sequence{"darken",
                               [](int i) {
                                   PortraitPlacement p;
                                   p.gain = 1 - 0.5f * Swing(i);
                                   return p;
                               }},
                      Sequence{"blur", [](int) { return PortraitPlacement{}; }, 3.0},
                      Sequence{"demo", [](int i) { return DemoPlacement(i * 4 * kDt, kFrame); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A face far larger than the landmark crop (the rear camera's 1280 × 720 at close range) is shrunk from a
// half-size picture and tracked as well.
TEST(FaceTracking, AFaceLargerThanTheCropIsTrackedFromTheHalfSizePicture) {
    const cv::Size large(1280, 720);
    FaceTrackingCore core(SharedLandmarker());
    cv::Mat frame;
    for (int i = 0; i < 45; ++i) {
        PortraitPlacement p = DemoPlacement(i * 2 * kDt, large);
        p.scale = 1.5f;  // a face about 420 pixels wide
        DrawPortrait(Portrait(), large, p, frame);
        ASSERT_TRUE(core.Process(frame, kDt).tracked) << "frame " << i;
        const cv::Point2f nose = core.result().raw[16];
        EXPECT_LT(cv::norm(nose - PortraitFaceCentre(large, p)), 60) << "frame " << i;
    }
}

// A face that goes is reported gone within two frames of going, whether the picture cuts to another one
// (each shared photograph, and flat colours from black to white) or the face slides out.
TEST(FaceTracking, AFaceThatLeavesIsReportedGoneWithinTwoFrames) {
    struct Case {
        std::string name;
        int goneAt;  // the first frame without the face
        std::function<void(int, cv::Mat&)> draw;
    };
    std::vector<Case> cases;
    static constexpr int kCut = 30;
    auto cutTo = [&](const std::string& name, cv::Mat background) {
        cases.push_back({"cut to " + name, kCut, [background](int i, cv::Mat& out) {
                             if (i < kCut)
                                 DrawPortrait(Portrait(), kFrame, {}, out);
                             else
                                 background.copyTo(out);
                         }});
    };
    for (const char* name : {"chelsea.png", "coffee.png", "rocket.jpg"}) {
        cv::Mat photo =
            cv::imread(kivo::testing::TestDataPath(std::string("photos/") + name), cv::IMREAD_COLOR);
        ASSERT_FALSE(photo.empty()) << name;
        cv::resize(photo, photo, kFrame);
        cutTo(name, photo);
    }
    const struct {
        const char* name;
        cv::Scalar bgr;
    } flats[] = {{"black", {0, 0, 0}},
                 {"white", {255, 255, 255}},
                 {"grey", {128, 128, 128}},
                 {"sky blue", {235, 206, 135}},
                 {"skin", {140, 170, 220}}};
    for (const auto& flat : flats) cutTo(flat.name, cv::Mat(kFrame, CV_8UC3, flat.bgr));
    // The slide: 25 pixels a frame from frame 20; gone once the face's box (1.2 face widths) is past the
    // edge.
    auto slide = [](int i) {
        PortraitPlacement p;
        p.shift.x = i < 20 ? 0 : 25.f * float(i - 20);
        return p;
    };
    const float faceWidth = 0.22f * float(kFrame.width);
    int slidOut = 0;
    while (PortraitFaceCentre(kFrame, slide(slidOut)).x - 0.6f * faceWidth < float(kFrame.width)) ++slidOut;
    cases.push_back({"slides out of the picture", slidOut,
                     [&](int i, cv::Mat& out) { DrawPortrait(Portrait(), kFrame, slide(i), out); }});
    for (const Case& c : cases) {
        FaceTrackingCore core(SharedLandmarker());
        cv::Mat frame;
        int lastTracked = -1;
        for (int i = 0; i < c.goneAt + 4; ++i) {
            c.draw(i, frame);
            if (core.Process(frame, kDt).tracked) lastTracked = i;
            if (i < 15) {
                EXPECT_EQ(lastTracked, i) << c.name << ": not tracked at frame " << i;
            }
        }
        EXPECT_LE(lastTracked, c.goneAt + 1) << c.name << ": gone at frame " << c.goneAt;
        EXPECT_GE(core.stats().losses, 1u) << c.name;
    }
}

// A still face under camera noise: after smoothing the points jitter no more than half a pixel.
TEST(FaceTracking, AStillNoisyFaceJittersAtMostHalfAPixel) {
    FaceTrackingCore core(SharedLandmarker());
    cv::Mat clean, frame, noise(kFrame, CV_16SC3);
    DrawPortrait(Portrait(), kFrame, {}, clean);
    cv::RNG rng(7);
    std::vector<TrackShape> seen, raw;
    std::vector<cv::Vec3d> forward;  // the pose's forward axis, solved as the tracker solves it
    std::optional<HeadPose> pose;
    const cv::Matx33d camera(600, 0, 320, 0, 600, 240, 0, 0, 1);
    for (int i = 0; i < kFrames; ++i) {
        rng.fill(noise, cv::RNG::NORMAL, 0, 4);
        cv::Mat shortClean;
        clean.convertTo(shortClean, CV_16SC3);
        cv::add(shortClean, noise, shortClean);
        shortClean.convertTo(frame, CV_8UC3);
        ASSERT_TRUE(core.Process(frame, kDt).tracked) << "frame " << i;
        pose = SolveHeadPose(core.result().points, camera, pose);
        ASSERT_TRUE(pose);
        if (i >= 30) {
            seen.push_back(core.result().points);
            raw.push_back(core.result().raw);
            forward.emplace_back(pose->rotation(0, 2), pose->rotation(1, 2), pose->rotation(2, 2));
        }
    }
    auto rms = [](const std::vector<TrackShape>& shapes) {
        double sum = 0;
        for (std::size_t p = 0; p < kTrackPointCount; ++p) {
            cv::Point2d mean{0, 0};
            for (const TrackShape& s : shapes) mean += cv::Point2d(s[p]);
            mean *= 1.0 / double(shapes.size());
            for (const TrackShape& s : shapes) sum += std::pow(cv::norm(cv::Point2d(s[p]) - mean), 2);
        }
        return std::sqrt(sum / double(shapes.size() * kTrackPointCount));
    };
    const double smoothed = rms(seen), fitted = rms(raw);
    cv::Vec3d meanForward(0, 0, 0);
    for (const cv::Vec3d& f : forward) meanForward += f;
    meanForward = cv::normalize(meanForward);
    double turned = 0;
    for (const cv::Vec3d& f : forward)
        turned += std::pow(std::acos(std::min(1.0, f.dot(meanForward))) * 180 / std::numbers::pi, 2);
    const double poseJitter = std::sqrt(turned / double(forward.size()));
    std::printf("[ jitter   ] %.3f px RMS smoothed, %.3f px as fitted; pose %.2f degrees RMS\n", smoothed,
                fitted, poseJitter);
    EXPECT_LE(smoothed, 0.5) << "as fitted: " << fitted;
    EXPECT_LE(poseJitter, 0.5);
}

// The portrait with its mouth opened by `pixels`: chin and lower lip moved down, the gap dark.
cv::Mat WithMouthOpen(int pixels) {
    cv::Mat open = Portrait().clone();
    const int lips = 147;  // the portrait's mouth line
    Portrait()(cv::Rect(170, lips, 110, 60)).copyTo(open(cv::Rect(170, lips + pixels, 110, 60)));
    cv::ellipse(open, cv::Point(223, lips + pixels / 2), cv::Size(20, pixels / 2 + 1), 0, 0, 360,
                cv::Scalar(30, 20, 60), cv::FILLED, cv::LINE_AA);
    return open;
}

// Opening the mouth by a fifth of the eye distance opens it, on a small face and a large one alike, and
// closing it closes it again.
TEST(FaceTracking, TheMouthOpensAndClosesOnASmallFaceAndALargeOneAlike) {
    const cv::Mat open = WithMouthOpen(12);
    for (float scale : {0.7f, 1.4f}) {
        FaceTrackingCore core(SharedLandmarker());
        PortraitPlacement p;
        p.scale = scale;
        cv::Mat frame;
        std::string seen;
        for (int i = 0; i < 40; ++i) {
            const bool mouthOpen = i >= 20 && i < 30;
            DrawPortrait(mouthOpen ? open : Portrait(), kFrame, p, frame);
            const FaceFrameResult& r = core.Process(frame, kDt);
            ASSERT_TRUE(r.tracked) << "scale " << scale << " frame " << i;
            seen += r.mouthOpen ? 'O' : '-';
        }
        // Closed while closed; open within two frames of opening and of closing.
        EXPECT_EQ(seen.substr(0, 20), std::string(20, '-')) << "scale " << scale;
        EXPECT_EQ(seen.substr(22, 8), std::string(8, 'O')) << "scale " << scale << ": " << seen;
        EXPECT_EQ(seen.substr(32), std::string(8, '-')) << "scale " << scale << ": " << seen;
    }
}

// The mouth opens above its threshold over the person's own baseline and closes below a lower one.
TEST(MouthJudge, OpensAndClosesAgainstTheBaselineWithHysteresis) {
    MouthJudge mouth(0.08f, 0.04f);
    mouth.Restart();
    // Locked with a slightly open mouth (0.05), then closed (0.02): the baseline follows the smaller gap.
    const struct {
        float gap;
        int frames;
        bool open;
    } steps[] = {{0.05f, 5, false},
                 {0.02f, 15, false},
                 {0.09f, 3, false} /* 0.07 over: not yet */,
                 {0.11f, 3, true},
                 {0.07f, 3, true} /* 0.05 over: stays open */,
                 {0.05f, 3, false},
                 {0.12f, 3, true},
                 {0.02f, 1, false}};
    int frame = 0;
    for (const auto& s : steps)
        for (int i = 0; i < s.frames; ++i, ++frame)
            EXPECT_EQ(mouth.Judge(s.gap), s.open) << "frame " << frame << " gap " << s.gap;
    // A large mouth's closed gap is its own baseline: 0.10 closed opens only above 0.18.
    mouth.Restart();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(mouth.Judge(0.10f));
    EXPECT_FALSE(mouth.Judge(0.17f));
    EXPECT_TRUE(mouth.Judge(0.19f));
}

}  // namespace
}  // namespace kivo::vision
