// The vote on where a shortlisted print lies, which decides whether it gets a homography and which matches
// a fit may start from: the true matches of a print at any turn and steep tilt agree, chance matches of
// frames without a print do not.
#include "platform/print_tracker/print_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/print_tracker/features.h"
#include "platform/print_tracker/shipped_prints.h"
#include "platform/print_tracker/synthetic_views.h"
#include "support/test_data.h"

namespace kivo::vision {
namespace {

using namespace kivo::vision::testing;

struct Matched {
    Features frame;
    std::vector<IndexMatch> matches;
    std::vector<int> votes;
};

Matched MatchFrame(TargetIndex& index, const cv::Mat& bgr) {
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    Matched m;
    m.frame = ExtractFrameFeatures(gray, cv::Mat(), FrameFastThreshold(MeasureQuality(gray, false).contrast));
    index.Query(m.frame.descriptors, 64, m.matches, m.votes);
    return m;
}

std::vector<KeypointPair> PairsOf(const Matched& m, int target) {
    std::vector<KeypointPair> pairs;
    for (const IndexMatch& match : m.matches)
        if (match.target == target)
            pairs.emplace_back(&Prints().data[std::size_t(target)].keypoints[std::size_t(match.train)],
                               &m.frame.keypoints[std::size_t(match.query)]);
    return pairs;
}

cv::Point2f CentreOf(int target) {
    const cv::Mat& reference = Prints().data[std::size_t(target)].reference;
    return {reference.cols / 2.f, reference.rows / 2.f};
}

TargetIndex AllPrintsIndex() {
    TargetIndex index;
    // The sharp views' keypoints, which the detector matches in every frame.
    for (const RecognitionData& d : Prints().data) {
        const int sharp = SharpKeypointCount(d.keypoints);
        index.Add(d.descriptors.rowRange(0, sharp),
                  std::vector<cv::KeyPoint>(d.keypoints.begin(), d.keypoints.begin() + sharp));
    }
    return index;
}

TEST(PrintDetector, TheTrueMatchesOfATurnedAndTiltedPrintAgreeOnItsPlace) {
    ASSERT_EQ(Prints().data.size(), 100u) << "the build makes the recognition data of the 100 prints";
    TargetIndex index = AllPrintsIndex();
    std::vector<int> bins;
    struct View {
        int print;
        double tilt, axis, roll;
    };
    // Head-on, and tilted along and across the directions the reference's squeezed views were taken in.
    for (const View v :
         {View{3, 0, 0, 0}, View{17, 50, 45, 90}, View{42, 60, 0, 200}, View{71, 55, 120, 300}}) {
        const cv::Mat& print = Prints().pictures[std::size_t(v.print)];
        const cv::Matx33d h = ViewOfPrint(print.size(), {640, 480}, 0.2, v.tilt, v.axis, v.roll);
        cv::Mat frame = FrameShowing({{&print, h}}, std::uint64_t(v.print));
        ApplyLook(frame, {0.5, 3, 1}, std::uint64_t(v.print));
        const Matched m = MatchFrame(index, frame);
        // The matches that land within 5 px of where the print's place puts them.
        const cv::Mat& reference = Prints().data[std::size_t(v.print)].reference;
        const double toPrint = double(print.cols) / reference.cols;
        const std::vector<KeypointPair> pairs = PairsOf(m, v.print);
        std::vector<bool> isTrue;
        for (const auto& [ref, seen] : pairs) {
            const cv::Vec3d p = h * cv::Vec3d(ref->pt.x * toPrint, ref->pt.y * toPrint, 1);
            isTrue.push_back(cv::norm(cv::Point2f(float(p[0] / p[2]), float(p[1] / p[2])) - seen->pt) < 5);
        }
        const int trueMatches = int(std::count(isTrue.begin(), isTrue.end(), true));
        std::vector<int> members;
        const int agreeing = AgreeingMatches(pairs, CentreOf(v.print), frame.size(), bins, &members);
        int trueMembers = 0;
        for (const int i : members) trueMembers += isTrue[std::size_t(i)];
        SCOPED_TRACE(::testing::Message()
                     << "print " << v.print << " tilted " << v.tilt << " along " << v.axis << ", turned "
                     << v.roll << ": " << trueMatches << " true matches of " << pairs.size() << ", "
                     << agreeing << " agreeing, " << trueMembers << " of them true");
        ASSERT_GE(trueMatches, 3 * kMinAgreeingMatches) << "the view shows the print well";
        // Most of them agree: the stored turns of the squeezed views' keypoints are the print's own.
        EXPECT_GE(agreeing, trueMatches / 2);
        // The matches that agree are the print's own, so a homography may start from them alone.
        EXPECT_EQ(int(members.size()), agreeing);
        EXPECT_GE(trueMembers, agreeing * 9 / 10);
    }
}

TEST(PrintDetector, ChanceMatchesOfFramesWithoutAPrintDoNotAgree) {
    TargetIndex index = AllPrintsIndex();
    std::vector<int> bins;
    std::vector<cv::Mat> frames;
    for (int i = 0; i < 6; ++i) {
        cv::Mat frame = ClutteredTable(std::uint64_t(900 + i));
        ApplyLook(frame, {0.5, 3, 1}, std::uint64_t(i));
        frames.push_back(frame);
    }
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(kivo::testing::TestDataPath("photos"), error)) {
        const cv::Mat photo = cv::imread(e.path().string(), cv::IMREAD_COLOR);
        if (photo.empty()) continue;
        cv::Mat frame;
        cv::resize(photo, frame, cv::Size(640, 480), 0, 0, cv::INTER_AREA);
        frames.push_back(frame);
    }
    int shortlisted = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Matched m = MatchFrame(index, frames[f]);
        // The four best-voted targets, as the detector shortlists them.
        std::vector<int> order(m.votes.size());
        std::iota(order.begin(), order.end(), 0);
        std::partial_sort(order.begin(), order.begin() + 4, order.end(),
                          [&](int a, int b) { return m.votes[std::size_t(a)] > m.votes[std::size_t(b)]; });
        for (int c = 0; c < 4; ++c) {
            const std::vector<KeypointPair> pairs = PairsOf(m, order[std::size_t(c)]);
            shortlisted += pairs.size() >= 12;
            EXPECT_LT(AgreeingMatches(pairs, CentreOf(order[std::size_t(c)]), frames[f].size(), bins),
                      kMinAgreeingMatches)
                << "frame " << f << ", target " << order[std::size_t(c)] << " with " << pairs.size()
                << " matches";
        }
    }
    EXPECT_GT(shortlisted, 8) << "the frames give the shortlist enough chance matches to tell";
}

}  // namespace
}  // namespace kivo::vision
