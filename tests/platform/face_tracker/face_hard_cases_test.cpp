// Faces as they come, made from the shared portrait: rolled to ±40°, smiling, looking down, in the dark and
// on each shared photograph, each found in a still and tracked through a wandering sequence; round things
// that are not faces refused; faces of a group photo found down to 36 pixels when the picture is enlarged.
// Each case prints a line beside the bare detector on the same picture.
#include "face_hard_cases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>

#include "platform/face_tracker/face_tracking.h"

namespace kivo::vision {
namespace {

using testing::Grey;
using testing::kHardFrame;
using testing::SharedLandmarker;

constexpr int kFrames = 30;
constexpr double kDt = 1.0 / 30;

// With KIVO_FACE_SHOTS naming a folder, the test pictures are written there to be looked at (and fed to
// kivo-face).
void Keep(const std::string& name, const cv::Mat& picture) {
    const char* folder = std::getenv("KIVO_FACE_SHOTS");
    if (!folder || !*folder) return;
    std::string file = name;
    for (char& ch : file)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '-';
    cv::imwrite(std::string(folder) + "/" + file + ".png", picture);
}

struct Count {
    int found = 0, wrong = 0;
};

// The faces that are the placed portrait's, and the others.
template <typename Boxes, typename BoxOf>
Count Score(const Boxes& boxes, BoxOf boxOf, const PortraitPlacement& place) {
    Count c;
    for (const auto& b : boxes) (testing::IsThePortraitsFace(boxOf(b), place) ? c.found : c.wrong)++;
    return c;
}

class HardFace : public ::testing::TestWithParam<testing::HardFace> {};

TEST_P(HardFace, IsFoundInAStillAndTrackedInAtLeast95PercentOfFrames) {
    const testing::HardFace& c = GetParam();
    cv::Mat frame;
    const PortraitPlacement still = c.draw(0, frame);
    const cv::Mat grey = Grey(frame);
    const Count bare = Score(
        SharedLandmarker().Detect(grey), [](const cv::Rect& b) { return b; }, still);
    const Count finder = Score(
        SharedLandmarker().FindFaces(grey), [](const FoundFace& f) { return f.box; }, still);
    EXPECT_EQ(finder.found, 1) << c.name;
    EXPECT_EQ(finder.wrong, 0) << c.name;

    FaceTrackingCore core(SharedLandmarker());
    int tracked = 0;
    for (int i = 0; i < kFrames; ++i) {
        const PortraitPlacement place = c.draw(i, frame);
        if (i % 3 == 0) Keep(c.name + " frame " + std::to_string(i), frame);
        if (!core.Process(frame, kDt).tracked) continue;
        ++tracked;
        const cv::Point2f nose = core.result().points[16];
        EXPECT_LT(cv::norm(nose - PortraitFaceCentre(kHardFrame, place)), 0.25 * 0.22 * kHardFrame.width)
            << c.name << " frame " << i << ": the points are off the face";
    }
    EXPECT_GE(tracked, int(std::ceil(0.95 * kFrames)))
        << c.name << ": tracked " << tracked << " of " << kFrames;
    std::printf("[ %-14s ] detector %d found %d false; face finder %d found %d false; tracked %d/%d\n",
                c.name.c_str(), bare.found, bare.wrong, finder.found, finder.wrong, tracked, kFrames);
}

INSTANTIATE_TEST_SUITE_P(FromThePortrait, HardFace, ::testing::ValuesIn(testing::HardFaces()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(FaceHardCases, TheBadgeAndRoundThingsAreRefused) {
    const FaceLandmarker& model = SharedLandmarker();
    // The badge, in the portrait itself: the face is found, the badge is not.
    const std::vector<FoundFace> inPortrait = model.FindFaces(Grey(testing::Portrait()));
    ASSERT_EQ(inPortrait.size(), 1u);
    EXPECT_GT((inPortrait[0].box & cv::Rect(180, 85, 85, 85)).area(), 0.7 * 85 * 85) << inPortrait[0].box;

    std::vector<std::pair<std::string, cv::Mat>> backgrounds = {
        {"", cv::Mat(kHardFrame, CV_8UC3, cv::Scalar::all(110))}};
    for (const char* photo : {"chelsea.png", "coffee.png", "rocket.jpg"})
        backgrounds.emplace_back(photo, testing::Background(photo));
    for (const testing::RoundThing& thing : testing::RoundThings())
        for (const auto& [background, backgroundPicture] : backgrounds)
            for (const int radius : {50, 80}) {
                cv::Mat picture = backgroundPicture.clone();
                const cv::Point centre(320, 240);
                thing.draw(picture, centre, radius);
                const cv::Mat grey = Grey(picture);
                const std::string what = thing.name + " r" + std::to_string(radius) + " on " +
                                         (background.empty() ? "grey" : background);
                Keep(what, picture);
                // A detector box on it, centred and a little low (where a box sits on a face): refused.
                for (const float below : {0.f, 0.15f}) {
                    const cv::Rect2f box(centre.x - 0.9f * radius, centre.y - (0.9f - below) * radius,
                                         1.8f * radius, 1.8f * radius);
                    EXPECT_FALSE(model.ConfirmFace(grey, model.Fit(grey, box))) << what;
                }
                // Searched as the face finder does, enlarged so the detector looks hard (it takes the
                // button for a face): nothing found. On two of the backgrounds and upright only, to keep
                // the test short (the tracker's test below looks turned too).
                if (background == "chelsea.png" || background == "rocket.jpg") continue;
                const std::size_t fired = model.Detect(grey, 1.5).size();
                EXPECT_TRUE(model.FindFaces(grey, {.scale = 1.5, .turnedLooks = false}).empty()) << what;
                std::printf("[ %-26s ] detector %zu, face finder 0\n", what.c_str(), fired);
            }
}

// The clock face, the ball and the button side by side in front of the camera: the tracker never locks.
TEST(FaceHardCases, TheTrackerLocksOnNoRoundThing) {
    cv::Mat picture = testing::Background("coffee.png");
    const std::vector<testing::RoundThing> things = testing::RoundThings();
    for (std::size_t i = 0; i < things.size(); ++i)
        things[i].draw(picture, cv::Point(110 + 210 * int(i), 240), 75);
    Keep("round things", picture);
    FaceTrackingCore core(SharedLandmarker());
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(core.Process(picture, kDt).tracked) << "frame " << i;
    EXPECT_EQ(core.stats().detections, 0u);
}

// Faces of 36 to 72 pixels in a group photo: enlarged for the detector (80 pixels and up), every one is
// found; at the picture's own size only those the detector can see.
TEST(FaceHardCases, SmallFacesOfAGroupPhotoAreFoundInThePictureEnlarged) {
    cv::Mat group;
    const std::vector<float> widths = {36, 44, 56, 72};
    const std::vector<cv::Point2f> centres = testing::DrawGroup(widths, group);
    Keep("group", group);
    const cv::Mat grey = Grey(group);
    auto foundAt = [&](double scale) {
        std::vector<bool> found(widths.size(), false);
        for (const FoundFace& f :
             SharedLandmarker().FindFaces(grey, {.scale = scale, .turnedLooks = false})) {
            const cv::Point2f centre(f.box.x + f.box.width / 2.f, f.box.y + f.box.height / 2.f);
            bool one = false;
            for (std::size_t i = 0; i < widths.size(); ++i)
                if (cv::norm(centre - centres[i]) < 0.5 * widths[i]) one = found[i] = true;
            EXPECT_TRUE(one) << "a face found where none is: " << f.box << " at scale " << scale;
        }
        return found;
    };
    const std::vector<bool> enlarged = foundAt(80.0 / 36);
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_TRUE(enlarged[i]) << "the face " << widths[i] << " px wide";
    const std::vector<bool> plain = foundAt(1);
    EXPECT_FALSE(plain[0]) << "the 36-pixel face is below the detector's own size";
}

}  // namespace
}  // namespace kivo::vision
