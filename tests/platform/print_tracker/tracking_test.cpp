// The tracker on synthetic ground truth: the generated prints warped into camera frames by known
// homographies. Accuracy per bin of fill and angle, no finds in frames without a print, a moving print
// followed, the multi, extended and held behaviours, still-print jitter, and the tracker's published state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <set>

#include "platform/print_tracker/print_pose.h"
#include "platform/print_tracker/print_tracker.h"
#include "platform/print_tracker/recognition_data_builder.h"
#include "platform/print_tracker/shipped_prints.h"
#include "platform/print_tracker/synthetic_views.h"
#include "platform/print_tracker/tracking_engine.h"
#include "support/test_data.h"
#include "support/wait_until.h"

namespace kivo::vision {
namespace {

using namespace kivo::vision::testing;
using kivo::testing::TestDataPath;

#if defined(__SANITIZE_ADDRESS__)
// Shortens the two slowest tests: 2 views instead of 200 in the accuracy sweep, 20 tables instead
// of 1500 and 2 crops of a photograph instead of 60. The limits they check stay the same, so in
// the short sweep a single miss already fails the 99 % rule.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The intrinsics belong to a 640 x 480 picture, so frames handed to the engine with them must have
// that size. The pose and zoom checks further down take their expected values from here too.
const CameraIntrinsics kCamera = DefaultIntrinsics(640, 480);

// Loads the first prints in their stored order, so the index of a picture is also the index of its
// data and name. Asking for more than there are loads what there is; the accuracy sweep asserts
// that there are 100.
TrackingEngine EngineWith(std::size_t count) {
    TrackingEngine engine;
    for (std::size_t i = 0; i < count && i < Prints().data.size(); ++i) engine.AddTarget(Prints().data[i]);
    return engine;
}

// Takes the worst of the four corners, not their average. Corners are compared index by index, so
// an outline in the right place but turned by a quarter, with its first corner elsewhere, counts
// as a large error.
double CornerError(const Quad& found, const std::array<cv::Point2f, 4>& truth) {
    double e = 0;
    for (std::size_t c = 0; c < 4; ++c) e = std::max(e, double(cv::norm(found[c] - truth[c])));
    return e;
}

// Picks an existing value by rounding the rank, without interpolating. For the 8 errors of a full
// bin the median is index 0.5 * 7 + 0.5 = 4, and p95 is index 7, the largest. The list comes by
// value, so sorting leaves the caller's order alone; an empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// Each case draws one print through a homography it knows, gives the engine up to three frames to
// find it and compares the reported corners with the true ones. The results go into a printed bin
// per fill and angle and into the overall figures that are judged.
TEST(Tracking, FindsThePrintsThroughKnownHomographies) {
    ASSERT_EQ(Prints().data.size(), 100u) << "the build makes the recognition data of the 100 prints";
    TrackingEngine engine = EngineWith(100);
    const std::vector<double> fills =
        kSanitized ? std::vector<double>{0.3} : std::vector<double>{0.1, 0.15, 0.3, 0.6, 0.9};
    const std::vector<double> angles =
        kSanitized ? std::vector<double>{30} : std::vector<double>{0, 20, 40, 50, 60};
    const int repeats = kSanitized ? 2 : 8;
    if (kSanitized) std::printf("sanitizer build: a small part of the accuracy sweep only\n");
    struct Bin {
        int cases = 0, found = 0;
        std::vector<double> errors;
    };
    std::map<std::pair<double, double>, Bin> bins;
    Bin overall;
    int serial = 0;
    for (double fill : fills) {
        for (double angle : angles) {
            Bin& bin = bins[{fill, angle}];
            for (int r = 0; r < repeats; ++r, ++serial) {
                // 37 shares no factor with 100, so consecutive cases jump about the set (0, 37,
                // 74, 11, ...) and the 200 cases of the full sweep use each print twice.
                const std::size_t which = std::size_t(serial * 37) % Prints().pictures.size();
                const cv::Mat& print = Prints().pictures[which];
                // The generator is seeded from the case number, so the values a case draws do not
                // depend on how many draws the cases before it made.
                cv::RNG rng(Mixed(std::uint64_t(serial)));
                // A shape covering `fill` of the frame takes about the square root of that along
                // each side, and this is the room left beside it. A fill of 0.1 leaves 0.34, a
                // fill of 0.9 only 0.026, so large prints stay near the centre. The factor 0.6
                // below keeps a further margin for tilt and roll.
                const double limit = std::max(0.0, 0.5 - std::sqrt(fill) / 2);
                // The draws one by one, in the order the desktop build has always made them.
                const cv::Point2d offset{rng.uniform(-limit, limit) * 0.6, rng.uniform(-limit, limit) * 0.6};
                const double roll = rng.uniform(-180.0, 180.0);
                const double axis = rng.uniform(0.0, 360.0);
                const cv::Matx33d h = ViewOfPrint(print.size(), {640, 480}, fill, angle, axis, roll, offset);
                // The members of a braced list are evaluated from left to right by the language,
                // unlike the arguments of a call, so these three draws keep their order on every
                // compiler.
                const Look look{rng.uniform(0.0, 1.2), rng.uniform(0.0, 6.0), rng.uniform(0.4, 1.6)};
                // Without this the engine would still carry the print of the case before, and a
                // find could come from following instead of from a fresh search.
                engine.Reset();
                bool found = false;
                double error = 0;
                // The scene stays the same over the three tries and the seed of the look changes.
                // The loop ends at the first find, so the error is that of the first reported
                // outline, before later frames could refine it.
                for (int f = 0; f < 3 && !found; ++f) {
                    cv::Mat frame = FrameShowing({{&print, h}}, std::uint64_t(serial));
                    ApplyLook(frame, look, std::uint64_t(serial * 3 + f));
                    const EngineFrame out = engine.Process(frame, f / 30.0, kCamera);
                    for (const EngineItem& item : out.items) {
                        // An item with another print's name is passed over, so a mix-up of two
                        // prints counts as a miss in the found rate.
                        if (item.name != Prints().data[which].name) continue;
                        found = true;
                        error = CornerError(item.corners, TrueCorners(print.size(), h));
                    }
                }
                ++bin.cases;
                if (found) {
                    ++bin.found;
                    bin.errors.push_back(error);
                }
                // The bins at a fill of 0.1 are printed but not judged. That leaves 4 fills, 5
                // angles and 8 repeats, 160 cases in the full sweep.
                if (fill >= 0.15) {
                    ++overall.cases;
                    if (found) {
                        ++overall.found;
                        overall.errors.push_back(error);
                    }
                }
            }
        }
    }
    std::printf("fill  angle  found   median px  p95 px\n");
    for (const auto& [key, bin] : bins)
        std::printf("%4.0f%%  %4.0f   %5.1f%%  %8.2f  %7.2f\n", key.first * 100, key.second,
                    100.0 * bin.found / bin.cases, Percentile(bin.errors, 0.5), Percentile(bin.errors, 0.95));
    std::printf("fill >= 15%%: %.1f%% found of %d, median %.2f px, p95 %.2f px\n",
                100.0 * overall.found / overall.cases, overall.cases, Percentile(overall.errors, 0.5),
                Percentile(overall.errors, 0.95));
    // Of 160 cases one may be missed (159 / 160 = 0.994); a second miss gives 0.9875 and fails.
    // This check also has to stand beside the next one, because the median of no errors at all
    // would be 0 and pass.
    EXPECT_GE(double(overall.found) / overall.cases, 0.99);
    EXPECT_LE(Percentile(overall.errors, 0.5), 1.5);
}

TEST(Tracking, FindsNothingInFramesWithoutAPrint) {
    TrackingEngine engine = EngineWith(100);
    std::vector<cv::Mat> frames;
    const int tables = kSanitized ? 20 : 1500;
    for (int i = 0; i < tables; ++i) {
        cv::Mat frame = ClutteredTable(std::uint64_t(5000 + i));
        // The light runs through ten levels from 0.6 to 1.5, so false finds are looked for in dim
        // and in overexposed tables alike.
        ApplyLook(frame, {0.5, 3, 0.6 + (i % 10) * 0.1}, std::uint64_t(i));
        frames.push_back(frame);
    }
    // The shared photographs and the portrait, at several crops and scales.
    std::vector<std::string> pictures;
    for (const char* folder : {"photos", "faces"}) {
        // With an error code the iterator does not throw when a folder cannot be opened; it is
        // then at its end and adds no pictures. The count printed at the end shows how many were
        // listed.
        std::error_code error;
        for (const auto& e : std::filesystem::directory_iterator(TestDataPath(folder), error))
            pictures.push_back(e.path().string());
    }
    // A directory is listed in no particular order, so sorting gives the same run of frames on
    // every machine.
    std::sort(pictures.begin(), pictures.end());
    for (const std::string& path : pictures) {
        const cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
        if (photo.empty()) continue;
        for (int k = 0; k < (kSanitized ? 2 : 60); ++k) {
            // The seed depends on the crop number alone, so each photograph is cut with the same
            // series of shares.
            cv::RNG rng(Mixed(std::uint64_t(k) + 11));
            const double share = rng.uniform(0.4, 1.0);
            const cv::Size crop(int(photo.cols * share), int(photo.rows * share));
            // The upper bound of an integer draw is exclusive, hence the + 1: a crop of 500
            // columns from 1000 may start at 0 to 500. A crop as large as the photograph leaves
            // the range 0 to 1, which can only give 0.
            const cv::Rect r(rng.uniform(0, photo.cols - crop.width + 1),
                             rng.uniform(0, photo.rows - crop.height + 1), crop.width, crop.height);
            cv::Mat frame;
            cv::resize(photo(r), frame, cv::Size(640, 480), 0, 0, cv::INTER_AREA);
            ApplyLook(frame, {0, 2, 1}, std::uint64_t(k));
            frames.push_back(frame);
        }
    }
    int falseFinds = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const EngineFrame out = engine.Process(frames[i], double(i) / 30, kCamera);
        // Items count whatever their name or status, so anything at all reported in these frames
        // is a false find.
        falseFinds += int(out.items.size());
        // Each frame on its own: nothing carried over from a neighbour.
        engine.Reset();
    }
    std::printf("%zu frames without a print (%zu photographs), %d false finds\n", frames.size(),
                pictures.size(), falseFinds);
    EXPECT_EQ(falseFinds, 0);
}

// A run of frames of one scene: the items of each frame.
std::vector<EngineFrame> RunFrames(TrackingEngine& engine, int frames,
                                   const std::function<cv::Mat(int)>& frameAt) {
    // The engine is not reset here: a second run with the same engine goes on from the state the
    // first one left, although its frame times start at 0 again. Callers that want a fresh start
    // call Reset or make a new engine.
    std::vector<EngineFrame> out;
    for (int f = 0; f < frames; ++f) out.push_back(engine.Process(frameAt(f), f / 30.0, kCamera));
    return out;
}

TEST(Tracking, MultiModeFindsTwoPrintsAndTwoCopiesOfOne) {
    TrackingEngine engine = EngineWith(100);
    engine.SetOption(TrackingOption::Multi);
    const cv::Mat& a = Prints().pictures[3];
    const cv::Mat& b = Prints().pictures[60];
    // The second round puts the same picture on both sides. The checks below tell the rounds apart
    // by comparing the pointer with &a, not by comparing pictures.
    for (const cv::Mat* second : {&b, &a}) {
        engine.Reset();
        const cv::Matx33d left = ViewOfPrint(a.size(), {640, 480}, 0.2, 20, 0, 10, {-0.22, 0});
        const cv::Matx33d right = ViewOfPrint(second->size(), {640, 480}, 0.2, 25, 90, -15, {0.22, 0});
        const auto frames = RunFrames(engine, 8, [&](int f) {
            cv::Mat frame = FrameShowing({{&a, left}, {second, right}}, 77);
            ApplyLook(frame, {0.5, 3, 1}, std::uint64_t(f));
            return frame;
        });
        // Only the last of the 8 frames is judged, which leaves the engine time to find the second
        // print after the first. The check is an assertion because the lines below index two
        // items.
        ASSERT_EQ(frames.back().items.size(), 2u) << (second == &a ? "two copies" : "two prints");
        std::multiset<std::string> names;
        for (const EngineItem& i : frames.back().items) names.insert(i.name);
        EXPECT_EQ(names.count(Prints().data[3].name), second == &a ? 2u : 1u);
        // The id belongs to the item and not to the print: two copies share a name and must still
        // be told apart by their ids.
        EXPECT_NE(frames.back().items[0].id, frames.back().items[1].id);
    }
}

TEST(Tracking, HeldBridgesAThreeFrameCoverWithTheSameItem) {
    TrackingEngine engine = EngineWith(100);
    const cv::Mat& print = Prints().pictures[10];
    const cv::Matx33d h = ViewOfPrint(print.size(), {640, 480}, 0.3, 20, 30, 5);
    const auto frames = RunFrames(engine, 14, [&](int f) {
        // Frames 6 to 8: a hand covers the whole print.
        cv::Mat frame = FrameShowing({{&print, h}}, 5);
        // The filled rectangle hides columns 100 to 539 and rows 40 to 439. It is drawn before the
        // look is applied, so the cover gets the same noise and light as the rest of the frame.
        if (f >= 6 && f <= 8)
            cv::rectangle(frame, cv::Rect(100, 40, 440, 400), cv::Scalar(110, 140, 190), -1);
        ApplyLook(frame, {0.4, 3, 1}, std::uint64_t(f));
        return frame;
    });
    std::string id;
    // The first two frames are left to the search. From the third on there must be exactly one
    // item, and its id is taken once and then compared, so losing the print under the cover and
    // finding it again as a new item would fail.
    for (int f = 2; f < 14; ++f) {
        ASSERT_EQ(frames[std::size_t(f)].items.size(), 1u) << "frame " << f;
        const EngineItem& item = frames[std::size_t(f)].items[0];
        if (id.empty()) id = item.id;
        EXPECT_EQ(item.id, id) << "frame " << f;
        EXPECT_EQ(item.status, f >= 6 && f <= 8 ? TrackableStatus::Held : TrackableStatus::Tracked)
            << "frame " << f;
    }
    // Covered for longer than the hold, it is lost.
    const auto longer = RunFrames(engine, 12, [&](int f) {
        cv::Mat frame = FrameShowing({{&print, h}}, 5);
        cv::rectangle(frame, cv::Rect(100, 40, 440, 400), cv::Scalar(110, 140, 190), -1);
        ApplyLook(frame, {0.4, 3, 1}, std::uint64_t(f));
        return frame;
    });
    // The second run continues with the engine that was still tracking at the end of the first,
    // and all 12 of its frames are covered. An empty last frame therefore means that the hold ran
    // out.
    EXPECT_TRUE(longer.back().items.empty());
}

TEST(Tracking, FollowsAPrintThatSpeedsUpStopsAndJumpsWithoutSearchingAgainOrTrailing) {
    TrackingEngine engine = EngineWith(100);
    const cv::Mat& print = Prints().pictures[50];
    const cv::Matx33d h = ViewOfPrint(print.size(), {640, 480}, 0.2, 25, 60, -10, {-0.2, 0});
    // Pixels moved to the right since the frame before: still, faster and faster, a sudden stop, a jump back.
    const std::vector<float> steps = {0, 0, 0, 3, 6, 10, 14, 18, 18, 0, 0, -35, 0, 0, 0};
    // The steps are added up here, so the print stands at 0, 0, 0, 3, 9, 19, 33, 51, 69, 69, 69
    // and, after the jump back, at 34 for the remaining frames.
    float x = 0;
    std::string id;
    std::string errors;
    for (std::size_t f = 0; f < steps.size(); ++f) {
        x += steps[f];
        // The shift is multiplied from the left, so it acts after the projection and moves the
        // outline by whole picture pixels. From the right it would move the print within its own
        // plane, and tilt and scale would change the distance.
        const cv::Matx33d moved = cv::Matx33d(1, 0, x, 0, 1, 0, 0, 0, 1) * h;
        cv::Mat frame = FrameShowing({{&print, moved}}, 8);
        ApplyLook(frame, {0.4, 3, 1}, std::uint64_t(f));
        const EngineFrame out = engine.Process(frame, double(f) / 30, kCamera);
        if (f < 2) continue;
        ASSERT_EQ(out.items.size(), 1u) << "frame " << f << ", moved " << x << " px";
        if (id.empty()) id = out.items[0].id;
        EXPECT_EQ(out.items[0].id, id) << "frame " << f;
        EXPECT_EQ(out.items[0].status, TrackableStatus::Tracked) << "frame " << f;
        // This holds for the sudden stop and the 35 pixel jump as well: the engine must pick the
        // print up again by following it, and a full search that happened to find it would not
        // count.
        EXPECT_FALSE(out.detected) << "frame " << f << ": followed, not searched for again";
        // Reported where it is now: the smoothing of the corners does not make it trail.
        const double error = CornerError(out.items[0].corners, TrueCorners(print.size(), moved));
        // The limit lies below the smallest move of 3 pixels, so an outline reported one frame
        // late would fail in each frame that moves.
        EXPECT_LT(error, 2.5) << "frame " << f;
        errors += " " + cv::format("%.2f", error);
    }
    std::printf("moving print, corner error per frame from the third (px):%s\n", errors.c_str());
}

TEST(Tracking, AFarPrintIsFoundByTheZoomedSearchAndThenKept) {
    TrackingEngine engine = EngineWith(100);
    const cv::Mat& print = Prints().pictures[33];
    // Over 3 % of the frame, off centre, drifting by a pixel a frame: too small for the whole-frame search.
    const cv::Matx33d h = ViewOfPrint(print.size(), {640, 480}, 0.03, 25, 40, 20, {0.25, -0.2});
    int firstSeen = -1;
    std::string errors;
    for (int f = 0; f < 60; ++f) {
        // Over the 60 frames the print drifts 59 pixels to the left and 29.5 down. It covers about
        // 9216 pixels, an area of roughly 96 x 96.
        const cv::Matx33d moved = cv::Matx33d(1, 0, -1.0 * f, 0, 1, 0.5 * f, 0, 0, 1) * h;
        cv::Mat frame = FrameShowing({{&print, moved}}, 21);
        ApplyLook(frame, {0.4, 3, 1}, std::uint64_t(f));
        const EngineFrame out = engine.Process(frame, f / 30.0, kCamera);
        // Frames before the first find are passed over. After it each frame must report the print,
        // so the test separates how long the search takes from whether the print is kept.
        if (firstSeen < 0 && !out.items.empty()) firstSeen = f;
        if (firstSeen < 0) continue;
        ASSERT_EQ(out.items.size(), 1u) << "frame " << f << ": kept once seen";
        EXPECT_EQ(out.items[0].name, Prints().data[33].name);
        EXPECT_EQ(out.items[0].status, TrackableStatus::Tracked) << "frame " << f;
        const double error = CornerError(out.items[0].corners, TrueCorners(print.size(), moved));
        EXPECT_LT(error, 2.0) << "frame " << f;
        errors += cv::format(" %.2f", error);
    }
    // Two zoomed tiles take turns with each search of the whole frame: each is searched within 14 frames.
    ASSERT_GE(firstSeen, 0) << "never found";
    EXPECT_LE(firstSeen, 15);
    std::printf("far print reported from frame %d, corner error (px):%s\n", firstSeen, errors.c_str());
}

TEST(Tracking, AnOutlineMustLookLikeAPrintSeenByACamera) {
    const cv::Size card(744, 1039), frame(640, 480);
    auto outline = [&](const cv::Matx33d& h) {
        const std::array<cv::Point2f, 4> c = TrueCorners(card, h);
        // The corners keep the order of TrueCorners, which goes round the print. The order matters
        // as much as the positions, since the mirrored square below is refused for its direction
        // alone.
        return Quad{c[0], c[1], c[2], c[3]};
    };
    // Seen head-on, and tilted to 70 degrees about either axis.
    EXPECT_TRUE(IsPlausiblePrintOutline(outline(ViewOfPrint(card, frame, 0.1, 0, 0, 0)), frame));
    EXPECT_TRUE(IsPlausiblePrintOutline(outline(ViewOfPrint(card, frame, 0.05, 70, 0, 30)), frame));
    // A tilt of 70 degrees leaves cos 70 = 0.34 of one side. For a card of 744 x 1039 that makes
    // the sides roughly 1 to 2 about one axis and 1 to 4 about the other, so the rule must let
    // such narrow outlines through and still refuse the sliver below.
    EXPECT_TRUE(IsPlausiblePrintOutline(outline(ViewOfPrint(card, frame, 0.05, 70, 90, 30)), frame));
    // A sliver a fit on a bare cup handle gave: 140 px long, about 12 px across.
    EXPECT_FALSE(IsPlausiblePrintOutline(
        {cv::Point2f(415, 305), cv::Point2f(420, 318), cv::Point2f(345, 425), cv::Point2f(338, 412)}, frame));
    // Turned the wrong way round (mirrored): not a print's front.
    EXPECT_FALSE(IsPlausiblePrintOutline(
        {cv::Point2f(100, 100), cv::Point2f(100, 200), cv::Point2f(200, 200), cv::Point2f(200, 100)}, frame));
}

TEST(Tracking, ExtendedModeKeepsAPrintThatSlidesOutOfView) {
    TrackingEngine engine = EngineWith(100);
    engine.SetOption(TrackingOption::Extended);
    const cv::Mat& print = Prints().pictures[20];
    // The camera pans right: the print slides left out of the picture at 12 pixels a frame.
    const cv::Mat wide = ClutteredTable(9, {1600, 480});
    const cv::Matx33d onTable = ViewOfPrint(print.size(), {640, 480}, 0.25, 15, 0, 0, {0, 0});
    auto frameAt = [&](int f) {
        // The print is painted onto a copy of the table and the camera window is cut out
        // afterwards, so print and background move as one. The transparent border keeps the
        // table's pixels wherever the print does not reach.
        cv::Mat table = wide.clone();
        cv::warpPerspective(print, table, cv::Mat(onTable), table.size(), cv::INTER_AREA,
                            cv::BORDER_TRANSPARENT);
        // 960 is the last column at which a 640 wide window still fits the 1600 wide table. The 50
        // frames of this test end at 12 * 49 = 588, so the limit is not reached here.
        cv::Mat frame = table(cv::Rect(std::min(12 * f, 960), 0, 640, 480)).clone();
        ApplyLook(frame, {0.3, 2, 1}, std::uint64_t(f));
        return frame;
    };
    const auto frames = RunFrames(engine, 50, frameAt);
    const EngineFrame& last = frames.back();  // 600 pixels on: the print is gone from the picture
    ASSERT_EQ(last.items.size(), 1u);
    EXPECT_EQ(last.items[0].status, TrackableStatus::Extended);
    // Carried along with the view: its centre sits where the pan put it.
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& c : last.items[0].corners) centre += c * 0.25f;
    // The print began at the centre column 320, so after 588 pixels its centre belongs at -268,
    // well outside the picture. The wide margin of 40 allows for drift, as the print itself can no
    // longer be seen.
    EXPECT_NEAR(centre.x, 320 - 12 * 49, 40);
    // In normal mode the same run loses it.
    TrackingEngine normal = EngineWith(100);
    // The control run: without the extended option the same frames end with no item, so the result
    // above comes from the mode and not from a part of the print still in view.
    EXPECT_TRUE(RunFrames(normal, 50, frameAt).back().items.empty());
}

TEST(Tracking, AStillPrintDoesNotJitter) {
    TrackingEngine engine = EngineWith(100);
    const cv::Mat& print = Prints().pictures[42];
    const cv::Matx33d h = ViewOfPrint(print.size(), {640, 480}, 0.3, 30, 45, 10);
    // The scene is drawn once and copied for each frame, so the seed of the look is all that
    // changes and any movement of the corners comes from the tracker.
    const cv::Mat clean = FrameShowing({{&print, h}}, 3);
    std::vector<Quad> corners;
    for (int f = 0; f < 110; ++f) {
        cv::Mat frame = clean.clone();
        ApplyLook(frame, {0, 4, 1}, std::uint64_t(f));
        const EngineFrame out = engine.Process(frame, f / 30.0, kCamera);
        // The first ten frames are left for finding the print and settling, which gives 100
        // outlines to compare.
        if (f >= 10) {
            ASSERT_EQ(out.items.size(), 1u) << "frame " << f;
            corners.push_back(out.items[0].corners);
        }
    }
    // The largest distance of any corner in any frame from that corner's own mean, so one jump is
    // enough to fail. A constant offset from the true place does not show here; the accuracy sweep
    // covers that.
    double worst = 0;
    for (std::size_t c = 0; c < 4; ++c) {
        cv::Point2f mean(0, 0);
        for (const Quad& q : corners) mean += q[c] / float(corners.size());
        for (const Quad& q : corners) worst = std::max(worst, double(cv::norm(q[c] - mean)));
    }
    std::printf("still print over %zu noisy frames: corners within %.3f px of their mean\n", corners.size(),
                worst);
    EXPECT_LT(worst, 0.5);
}

TEST(Tracking, PoseStandsThePrintInFrontOfTheCameraUpright) {
    // A card 63 mm wide seen head-on and upright at the picture's centre.
    const float w = 0.063f, h = 0.088f, z = 0.3f;
    const float f = kCamera.fx;
    Quad corners;
    const cv::Point2f c(kCamera.cx, kCamera.cy);
    // Pinhole projection: a length at distance z covers length * f / z pixels. With a focal length
    // of 555 pixels the half width would be 0.0315 * 555 / 0.3 = 58 pixels and the half height 81.
    // One focal length serves both directions, so pixels are taken as square.
    corners[0] = c + cv::Point2f(-w / 2 * f / z, -h / 2 * f / z);
    corners[1] = c + cv::Point2f(w / 2 * f / z, -h / 2 * f / z);
    corners[2] = c + cv::Point2f(w / 2 * f / z, h / 2 * f / z);
    corners[3] = c + cv::Point2f(-w / 2 * f / z, h / 2 * f / z);
    const auto pose = PoseFromCorners(corners, kCamera, w, h);
    ASSERT_TRUE(pose);
    // x along the picture's x, y (out of the face) toward the camera, z (to the print's top) up.
    const Vec3 x = pose->Column(0), y = pose->Column(1), zAxis = pose->Column(2), t = pose->Column(3);
    EXPECT_NEAR(x.x, 1, 1e-3);
    EXPECT_NEAR(y.z, -1, 1e-3);
    // Picture rows count downwards, yet the print's top must give +1 here: the pose uses x right,
    // y up and z away from the camera. The three columns still form a proper rotation, as x cross
    // y gives z.
    EXPECT_NEAR(zAxis.y, 1, 1e-3);
    EXPECT_NEAR(t.z, z, 1e-3);
    EXPECT_NEAR(t.x, 0, 1e-4);
    EXPECT_NEAR(t.y, 0, 1e-4);
}

TEST(Tracking, TrackerStateComesFromOneFrameWithItsPicture) {
    // A still picture of a print as the camera: results, picture and sequence of the same frame.
    const cv::Mat& print = Prints().pictures[5];
    cv::Mat frame = FrameShowing({{&print, ViewOfPrint(print.size(), {640, 480}, 0.35, 10, 0, 0)}}, 1);
    PrintTracker tracker({.cameraSource = "test", .stepMode = true},
                         [frame](const std::string&) -> Result<std::unique_ptr<FrameSource>> {
                             struct Still : FrameSource {
                                 cv::Mat picture;
                                 std::uint64_t n = 0;
                                 Status Read(CameraFrame& f, double) override {
                                     // Each frame gets its own copy, so nothing done to one
                                     // frame's pixels can reach the picture the source keeps
                                     // giving out.
                                     f.bgr = picture.clone();
                                     f.sequence = ++n;
                                     f.seconds = double(n) / 30;
                                     return Status::Ok();
                                 }
                                 cv::Size frameSize() const override { return picture.size(); }
                                 std::string describe() const override { return "still"; }
                             };
                             auto s = std::make_unique<Still>();
                             s->picture = frame;
                             return std::unique_ptr<FrameSource>(std::move(s));
                         });
    const std::string path =
        std::string(KIVO_GENERATED_CONTENT_DIR) + "/markers/" + Prints().data[5].name + ".kvrd";
    // The order of the calls matters: the file is named first, then loaded, then the tracker is
    // started and last the camera.
    ASSERT_TRUE(tracker.AddTrackerData(path, false));
    ASSERT_TRUE(tracker.LoadTrackerData());
    EXPECT_FALSE(tracker.UpdateTrackingState()) << "no state before the tracker starts";
    ASSERT_TRUE(tracker.StartTracker(TrackerType::Image));
    ASSERT_EQ(tracker.camera().Start(), ResultCode::Success);
    EXPECT_FLOAT_EQ(tracker.camera().GetMaxZoomValue(), 10);
    std::optional<TrackingState> state;
    for (int f = 0; f < 3; ++f) state = tracker.UpdateTrackingState();
    ASSERT_TRUE(state);
    // Three calls give sequence 3, so in step mode one call reads one frame. The call made before
    // the start has used up none.
    EXPECT_EQ(state->frameSequence, 3u);
    ASSERT_TRUE(state->cameraImage);
    EXPECT_EQ(state->cameraImage->width(), 640);
    ASSERT_EQ(state->result.count(), 1);
    EXPECT_EQ(state->result.item(0).name, Prints().data[5].name);
    EXPECT_GT(state->result.item(0).pose.Translation().z, 0);
    // The vertical field is 2 * atan(240 / fy), so 46.8 degrees on 480 rows means a focal length
    // of about 555 pixels.
    EXPECT_NEAR(state->intrinsics.VerticalFieldOfView(), 46.8, 0.1);

    // Zoom lengthens the focal length by the magnification.
    tracker.camera().SetZoom(10);
    state = tracker.UpdateTrackingState();
    // The zoom value is a setting and not the magnification: its largest value, 10, doubles the
    // focal length.
    EXPECT_FLOAT_EQ(state->intrinsics.fx, 2 * kCamera.fx);
    tracker.DestroyTracker();
    EXPECT_EQ(tracker.loadedCount(), 0);
}

TEST(Tracking, TheWorkerTracksWhileTheFrameLoopOnlyPicksUpStates) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The skip returns from the test at once, so it has to come before a tracker is made.
    GTEST_SKIP() << "a web build without threads: the page runs the tracker in its step mode";
#endif
    PrintTracker tracker(PrintTrackerOptions{});
    const RecognitionData& data = Prints().data[0];
    ASSERT_TRUE(tracker.AddTrackerData(
        std::string(KIVO_GENERATED_CONTENT_DIR) + "/markers/" + data.name + ".kvrd", false));
    ASSERT_TRUE(tracker.LoadTrackerData());
    ASSERT_TRUE(tracker.StartTracker(TrackerType::Image));
    ASSERT_EQ(tracker.camera().Start(), ResultCode::Success);
    // The demo feed shows the one loaded print within its first slot; poll as a frame loop would.
    std::uint64_t lastSequence = 0;
    bool running = true;
    const bool seen = kivo::testing::WaitUntil([&] {
        const std::optional<TrackingState> state = tracker.UpdateTrackingState();
        running = bool(state);
        // Returning true ends the wait at once when no state comes, instead of polling until the
        // time runs out. The flag then tells this end apart from a print that was seen.
        if (!running) return true;
        // Equal numbers are allowed because the loop may poll faster than the worker finishes
        // frames and pick up the same state twice.
        EXPECT_GE(state->frameSequence, lastSequence) << "states arrive in frame order";
        lastSequence = state->frameSequence;
        if (state->result.count() == 0) return false;
        EXPECT_EQ(state->result.item(0).name, data.name);
        EXPECT_TRUE(state->cameraImage);
        return true;
    });
    // This comes before the check of `seen`, which is also true when the states stopped.
    ASSERT_TRUE(running) << "the tracker stopped giving states";
    EXPECT_TRUE(seen);
    tracker.camera().Stop();
    tracker.StopTracker();
    EXPECT_FALSE(tracker.UpdateTrackingState());
}

TEST(Tracking, ADarkFrameIsRescuedAndABlackOneSaysTooDark) {
    TrackingEngine engine = EngineWith(100);
    const cv::Mat& print = Prints().pictures[30];
    const cv::Matx33d h = ViewOfPrint(print.size(), {640, 480}, 0.3, 20, 10, 0);
    const auto dark = RunFrames(engine, 3, [&](int f) {
        cv::Mat frame = FrameShowing({{&print, h}}, 2);
        ApplyLook(frame, {0, 2, 0.25}, std::uint64_t(f));
        return frame;
    });
    EXPECT_EQ(dark.back().items.size(), 1u) << "a frame at a quarter of the light";
    // Without the reset the print from the dark frames could still be held, and the black frame
    // would not be judged as a miss.
    engine.Reset();
    const EngineFrame black = engine.Process(cv::Mat(480, 640, CV_8UC3, cv::Scalar(4, 4, 4)), 0, kCamera);
    EXPECT_EQ(black.reason, TrackingHint::TooDark);
}

}  // namespace
}  // namespace kivo::vision
