// Telling look-alike prints apart by their whole picture: prints of one character share the figure and
// its banner, and far away that is most of what their keypoints see.
#include "platform/print_tracker/print_likeness.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/print_tracker/shipped_prints.h"
#include "platform/print_tracker/synthetic_views.h"

namespace kivo::vision {
namespace {

using namespace kivo::vision::testing;

int SlotNamed(const std::string& name) {
    for (std::size_t i = 0; i < Prints().data.size(); ++i)
        if (Prints().data[i].name == name) return int(i);
    ADD_FAILURE() << "no print named " << name;
    return 0;
}

// Reference pixels to frame pixels, from the homography that drew the print (print pixels to frame pixels).
cv::Matx33d FromReference(const cv::Mat& print, const cv::Mat& reference, const cv::Matx33d& printToFrame) {
    const double sx = double(print.cols) / reference.cols, sy = double(print.rows) / reference.rows;
    return printToFrame * cv::Matx33d(sx, 0, (sx - 1) / 2, 0, sy, (sy - 1) / 2, 0, 0, 1);
}

TEST(PrintLikeness, AFarPrintLooksLikeItselfAndNotLikeItsLookAlikes) {
    std::vector<Target> targets;
    PrintLikeness likeness;
    for (const RecognitionData& d : Prints().data) {
        targets.push_back(MakeTarget(d));
        likeness.Add(targets.back());
    }
    struct Case {
        const char* shown;
        const char* lookAlike;
        double fill;
        bool glare;  // a saturated patch over a sixth of the print
    } cases[] = {
        {"Tattoo_Orvel_1", "Tattoo_Orvel_2", 0.012, false},
        {"Tattoo_Nokta_2", "Tattoo_Nokta_1", 0.015, false},
        {"Tattoo_Vesper_1", "Tattoo_Vesper_5", 0.02, true},
        {"Kartu_Vesper_3", "Kartu_Vesper_1", 0.02, false},
        {"Kartu_Vesper_3", "Kartu_Vesper_2", 0.3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const int shown = SlotNamed(c.shown), lookAlike = SlotNamed(c.lookAlike);
        const cv::Mat& print = Prints().pictures[std::size_t(shown)];
        const cv::Matx33d view = ViewOfPrint(print.size(), {640, 480}, c.fill, 25, 40, 15, {0.2, -0.1});
        cv::Mat frame = FrameShowing({{&print, view}}, 9);
        if (c.glare) {
            const cv::Point2f centre =
                TrueCorners(print.size(), view)[0] * 0.6f + TrueCorners(print.size(), view)[2] * 0.4f;
            const double radius = std::sqrt(c.fill * frame.total() / 6 / CV_PI);
            cv::circle(frame, centre, int(radius), cv::Scalar(255, 255, 255), cv::FILLED);
        }
        ApplyLook(frame, {0.5, 3, 1}, 4);
        cv::Mat gray;
        cv::cvtColor(frame, gray, cv::COLOR_BGR2GRAY);
        const Target& target = targets[std::size_t(shown)];
        const cv::Matx33d h = FromReference(print, target.data.reference, view);

        const Likeness own = likeness.Compare(gray, h, target, shown);
        EXPECT_EQ(own.mostAlike, shown);
        EXPECT_GT(own.own, 0.6);
        EXPECT_GT(own.own - own.rival, 0.1);
        // Asked whether the same place shows the look-alike (which has the same layout), the picture says
        // it shows the other.
        const Likeness asOther = likeness.Compare(gray, h, targets[std::size_t(lookAlike)], lookAlike);
        EXPECT_EQ(asOther.mostAlike, shown);
        EXPECT_LT(asOther.own, own.own);
    }
}

}  // namespace
}  // namespace kivo::vision
