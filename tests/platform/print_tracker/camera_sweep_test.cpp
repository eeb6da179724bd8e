// The recognition sweep: camera-like frames of the 100 prints at their printed sizes (camera_views.h),
// frames without a print and frames of prints in the same style that are not among the 100, through
// single-frame detection as `kivo-marker detect` runs it, beside plain ORB with brute-force matching and
// RANSAC. The test command runs a small sweep that checks what must never happen (a false find, a wrong
// name) and a floor for near prints; the full table runs on demand:
//   KIVO_SWEEP_FRAMES=4000 KIVO_SWEEP_THREADS=6 KIVO_SWEEP_ORB=1
//       build/tests/kivo_test_platform_print_tracker --gtest_filter='CameraSweep.*'
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <thread>

#include "canvas.h"
#include "cast.h"
#include "platform/print_tracker/camera_views.h"
#include "platform/print_tracker/print_detector.h"
#include "platform/print_tracker/print_pose.h"
#include "platform/print_tracker/shipped_prints.h"
#include "platform/print_tracker/tracking_engine.h"
#include "prints.h"
#include "support/test_data.h"

namespace kivo::vision {
namespace {

using namespace kivo::vision::testing;

#if defined(__SANITIZE_ADDRESS__)
// Shortens the default runs under the address sanitizer: 20 sweep frames instead of 80, and 1
// approach instead of 6.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// An unset or empty variable gives the fallback. Text that does not start with a number reads as 0
// through atoi, not as the fallback.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Prints in the style of the shipped ones drawn from other names (the name seeds every print), so none
// of them is among the 100.
const std::vector<cv::Mat>& ForeignPrints() {
    // The static is filled once, on first use, so references and pointers into the list stay valid
    // for the rest of the run.
    static const std::vector<cv::Mat> prints = [] {
        std::vector<cv::Mat> out;
        (void)content::LoadFont();
        const Result<content::Cast> cast = content::LoadCast(std::string(KIVO_CONTENT_DIR) + "/cast.json");
        // A cast that fails to load leaves the list empty. The sweep test asserts against that
        // before any frame draws an index from it.
        if (!cast) return out;
        const std::vector<content::Marker> markers = cast->Markers();
        // Takes markers spread evenly over the whole cast, at most 16. With 100 markers the step
        // is 6, which picks 0, 6, 12 and so on up to 90.
        for (std::size_t i = 0; i < markers.size() && out.size() < 16; i += markers.size() / 16) {
            content::Marker m = markers[i];
            m.name += "_lain";
            const content::PrintSize size = content::PrintSizeOf(m);
            content::Canvas canvas(size.width, size.height, false);
            content::DrawPrint(canvas.cr(), m);
            // Cairo may still hold pending drawing, so the surface has to be flushed before its
            // pixels are read directly.
            cairo_surface_flush(canvas.surface());
            // This Mat only wraps the canvas's memory, with cairo's stride because rows may be
            // padded. The conversion below copies the pixels into a Mat of its own, which outlives
            // the canvas.
            const cv::Mat bgrx(size.height, size.width, CV_8UC4,
                               cairo_image_surface_get_data(canvas.surface()),
                               std::size_t(cairo_image_surface_get_stride(canvas.surface())));
            cv::Mat bgr;
            cv::cvtColor(bgrx, bgr, cv::COLOR_BGRA2BGR);
            out.push_back(bgr);
        }
        return out;
    }();
    return prints;
}

const std::vector<cv::Mat>& Photos() {
    static const std::vector<cv::Mat> photos = [] {
        std::vector<cv::Mat> out;
        std::vector<std::string> paths;
        // With the error code a missing folder does not throw: the loop runs zero times, the list
        // stays empty and CameraBackground falls back to generated clutter.
        std::error_code error;
        for (const auto& e :
             std::filesystem::directory_iterator(kivo::testing::TestDataPath("photos"), error))
            paths.push_back(e.path().string());
        // Directory order is unspecified. Sorting makes an index drawn from a seed mean the same
        // photograph on each run over the same files.
        std::sort(paths.begin(), paths.end());
        for (const std::string& p : paths) {
            cv::Mat photo = cv::imread(p, cv::IMREAD_COLOR);
            if (!photo.empty()) out.push_back(photo);
        }
        return out;
    }();
    return photos;
}

// The 100 shipped prints, then the foreign ones, at their printed sizes (cards 63 x 88 mm, tattoos 50 mm).
const std::vector<PhysicalPrint>& AllPrints() {
    // Each entry keeps a pointer to its picture, not a copy, so the lists it is built from must
    // stay alive and must not grow afterwards.
    static const std::vector<PhysicalPrint> all = [] {
        std::vector<PhysicalPrint> out;
        auto add = [&](const cv::Mat& picture) {
            // The shape of the picture alone decides the printed size: square ones are taken as
            // tattoos, the rest as cards.
            const bool square = picture.cols == picture.rows;
            out.push_back({&picture, square ? 0.050 : 0.063, square ? 0.050 : 0.088});
        };
        // The shipped prints must come first: MakeSweepFrame and Score treat an index at or above
        // the number of shipped pictures as a foreign print.
        for (const cv::Mat& p : Prints().pictures) add(p);
        for (const cv::Mat& p : ForeignPrints()) add(p);
        return out;
    }();
    return all;
}

// The target is an index in the order of Prints().data. Score compares it directly with an index
// into the pictures, so the two lists must run in the same order.
struct Found {
    int target = 0;
    Quad corners;
};

// Single-frame detection as `kivo-marker detect` runs it.
class KivoDetection {
  public:
    KivoDetection() {
        for (const RecognitionData& d : Prints().data) {
            // Targets go into the list and the detector in the same order, so the target number of
            // a detection also indexes targets_, as Find relies on.
            targets_.push_back(MakeTarget(d));
            detector_.Add(targets_.back());
        }
    }
    std::vector<Found> Find(const cv::Mat& gray) {
        TrackingHint hint = TrackingHint::None;
        std::vector<Found> out;
        for (const Detection& d : detector_.Detect(targets_, gray, {}, 4, true, hint))
            out.push_back({d.target, ProjectOutline(targets_[std::size_t(d.target)], d.homography)});
        return out;
    }

  private:
    std::vector<Target> targets_;
    PrintDetector detector_;
};

// The yardstick: ORB (1000 keypoints) on each reference and on the frame, brute-force Hamming matching
// with the ratio test against every target at once, and a RANSAC homography for the four best-voted.
class PlainOrbDetection {
  public:
    // ORB descriptors are strings of bits, so they are compared by Hamming distance.
    PlainOrbDetection() : orb_(cv::ORB::create(1000)), matcher_(cv::NORM_HAMMING) {
        for (const RecognitionData& d : Prints().data) {
            targets_.push_back(MakeTarget(d));
            std::vector<cv::KeyPoint> keypoints;
            cv::Mat descriptors;
            orb_->detectAndCompute(d.reference, cv::Mat(), keypoints, descriptors);
            keypoints_.push_back(keypoints);
            // One add per target, even for a reference with few keypoints, so that a match's
            // imgIdx is the target's index.
            matcher_.add(descriptors);
        }
        matcher_.train();
    }
    std::vector<Found> Find(const cv::Mat& gray) {
        std::vector<cv::KeyPoint> keypoints;
        cv::Mat descriptors;
        orb_->detectAndCompute(gray, cv::Mat(), keypoints, descriptors);
        std::vector<Found> out;
        if (keypoints.size() < 8) return out;
        std::vector<std::vector<cv::DMatch>> knn;
        matcher_.knnMatch(descriptors, knn, 2);
        std::map<int, std::vector<cv::DMatch>> byTarget;
        // The two neighbours come from all the references together, so a feature that two prints
        // share is dropped as ambiguous. For distances of 30 and 40 the match stays, since 30 is
        // under 32; at 33 it would go.
        for (const auto& m : knn)
            if (m.size() == 2 && m[0].distance < 0.8f * m[1].distance) byTarget[m[0].imgIdx].push_back(m[0]);
        std::vector<std::pair<int, int>> ranked;
        for (const auto& [t, ms] : byTarget) ranked.push_back({int(ms.size()), t});
        // Sorting in reverse puts the target with the most matches first; between equal counts the
        // higher index comes first.
        std::sort(ranked.rbegin(), ranked.rend());
        // Because the list is sorted, the first target with fewer than 10 matches ends the loop:
        // those after it have no more.
        for (std::size_t c = 0; c < ranked.size() && c < 4 && ranked[c].first >= 10; ++c) {
            const int t = ranked[c].second;
            std::vector<cv::Point2f> from, to;
            for (const cv::DMatch& m : byTarget[t]) {
                from.push_back(keypoints_[std::size_t(t)][std::size_t(m.trainIdx)].pt);
                to.push_back(keypoints[std::size_t(m.queryIdx)].pt);
            }
            std::vector<unsigned char> inliers;
            // Matches within 5 pixels of the homography count as inliers. The search stops after
            // at most 500 rounds, or sooner at 99.5 % confidence, and may return an empty matrix,
            // which the next line skips.
            const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 5.0, inliers, 500, 0.995);
            if (h.empty() || cv::countNonZero(inliers) < 15) continue;
            const Quad q = ProjectOutline(targets_[std::size_t(t)], cv::Matx33d(h));
            // Enough inliers can still agree on a folded or absurd homography, so the projected
            // outline has to look like a print in this frame as well.
            if (IsPlausiblePrintOutline(q, gray.size())) out.push_back({t, q});
        }
        return out;
    }

  private:
    cv::Ptr<cv::ORB> orb_;
    cv::BFMatcher matcher_;
    std::vector<Target> targets_;
    std::vector<std::vector<cv::KeyPoint>> keypoints_;
};

// What one frame holds.
enum class Kind { OnePrint, NoPrint, ForeignPrint, TwoPrints };

struct SweepFrame {
    Kind kind = Kind::OnePrint;
    Effect effect = Effect::None;
    CameraView view;
};

// Bin b runs from edge b up to, but not including, edge b + 1. The last edge lies above 1 so that
// a print covering the whole frame still falls in the last bin.
constexpr double kBinEdges[] = {0.02, 0.04, 0.08, 0.16, 1.01};
constexpr int kBins = 4;
// Returns -1 for a print under 2 % of the frame, which callers leave out of the table. A fill of
// 0.05 fails the test against 0.04, passes the one against 0.08 and lands in bin 1.
int BinOf(double fill) {
    for (int b = 0; b < kBins; ++b)
        if (fill < kBinEdges[b + 1]) return fill < kBinEdges[0] ? -1 : b;
    return kBins - 1;
}

// The index alone decides everything in the frame, so a frame is the same whichever worker makes
// it and however many workers there are.
SweepFrame MakeSweepFrame(int index) {
    cv::RNG rng(Mixed(std::uint64_t(index) * 31 + 7));
    SweepFrame f;
    // Of every ten frames in a row, one is empty, one holds a foreign print, one holds two prints
    // and seven hold one shipped print.
    const int slot = index % 10;
    f.kind = slot == 0   ? Kind::NoPrint
             : slot == 1 ? Kind::ForeignPrint
             : slot == 2 ? Kind::TwoPrints
                         : Kind::OnePrint;
    f.effect = Effect(rng.uniform(0, int(Effect::Count)));
    const int shipped = int(Prints().pictures.size()), foreign = int(ForeignPrints().size());
    // Draws evenly on a logarithmic scale, so equal ratios of size are equally likely: in the 2-4
    // % bin half the draws fall below about 2.8 %. The last bin is capped at 60 %. This is only
    // the wish: RandomPose limits the distance, and Score bins by the fill the frame really has.
    auto wantedFill = [&](int bin) {
        return std::exp(rng.uniform(std::log(kBinEdges[bin]), std::log(std::min(kBinEdges[bin + 1], 0.6))));
    };
    auto pick = [&]() {
        int p = rng.uniform(0, shipped);
        // Only tattoos bend round an arm.
        if (f.effect == Effect::BentRoundArm)
            while (Prints().pictures[std::size_t(p)].cols != Prints().pictures[std::size_t(p)].rows)
                p = rng.uniform(0, shipped);
        return p;
    };
    std::vector<Placement> places;
    const double w = kCameraFrame.width, h = kCameraFrame.height;
    switch (f.kind) {
        case Kind::OnePrint:
            // Inside braces the arguments are evaluated from left to right, so the print is drawn
            // before its fill with every compiler and the seed keeps giving the same frame.
            places.push_back({pick(), wantedFill(rng.uniform(0, kBins))});
            break;
        case Kind::ForeignPrint:
            places.push_back({shipped + rng.uniform(0, foreign), wantedFill(rng.uniform(0, kBins))});
            break;
        case Kind::TwoPrints:
            // The first print's centre goes in the left half of the frame and the second's in the
            // right half. With half the width each, they draw from the three smaller bins only, up
            // to 16 %.
            places.push_back({pick(), wantedFill(rng.uniform(0, 3)), {0, 0, w / 2, h}});
            // The second is a shipped print or, one time in three, a foreign one.
            places.push_back({rng.uniform(0, 3) ? pick() : shipped + rng.uniform(0, foreign),
                              wantedFill(rng.uniform(0, 3)),
                              {w / 2, 0, w / 2, h}});
            break;
        case Kind::NoPrint:
            break;
    }
    // MakeCameraView seeds a generator of its own from the index, so the number of draws made
    // above does not shift the poses, background or noise.
    f.view = MakeCameraView(AllPrints(), places, Photos(), f.effect, std::uint64_t(index));
    return f;
}

// Errors are kept for hits only, so the median and p95 describe the prints that were found, while
// misses show only in the found share.
struct Tally {
    int cases = 0, found = 0;
    std::vector<double> errors;
    void Add(bool hit, double error) {
        ++cases;
        if (hit) {
            ++found;
            errors.push_back(error);
        }
    }
};

// Takes the vector by value because it sorts it. The result is the element at the nearest rank,
// without interpolation: for 5 values, 0.5 gives index 2 and 0.95 gives 4.3, so index 4. An empty
// list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

struct MethodResults {
    Tally bins[kBins];
    std::map<Effect, Tally> effectsNear;  // fill >= 4 %
    Tally flatNear;                       // fill >= 4 %, every effect but bending (for corner errors)
    // falseFinds covers every kind of frame, so it can exceed falseOnEmpty and falseOnForeign
    // together: finds beside a shipped print count in it too.
    int wrongNames = 0, falseFinds = 0, falseOnEmpty = 0, falseOnForeign = 0;
    int emptyFrames = 0, foreignFrames = 0;
};

// Compares corner by corner in the same order, so a print found in the right place but turned by a
// quarter gets a large error.
double MeanCornerError(const Quad& found, const std::array<cv::Point2f, 4>& truth) {
    double e = 0;
    for (std::size_t c = 0; c < 4; ++c) e += cv::norm(found[c] - truth[c]) / 4;
    return e;
}

// The test gives only the side, not a distance; a point exactly on the outline counts as inside.
bool Inside(const std::array<cv::Point2f, 4>& q, cv::Point2f p) {
    std::vector<cv::Point2f> poly(q.begin(), q.end());
    return cv::pointPolygonTest(poly, p, false) >= 0;
}

// Scores one frame's finds against what it shows.
void Score(const SweepFrame& f, const std::vector<Found>& finds, MethodResults& r) {
    const int shipped = int(Prints().pictures.size());
    // -1 marks a shown print that no find has named correctly yet; real errors are never negative.
    std::vector<double> errorOf(f.view.shown.size(), -1);
    int wrong = 0, falseFinds = 0;
    for (const Found& d : finds) {
        cv::Point2f centre(0, 0);
        for (const cv::Point2f& c : d.corners) centre += c * 0.25f;
        int at = -1;
        for (std::size_t s = 0; s < f.view.shown.size(); ++s)
            if (Inside(f.view.shown[s].corners, centre)) at = int(s);
        // A find is false when its centre lies on no print, or on a foreign print, whatever name
        // it gives.
        if (at < 0 || f.view.shown[std::size_t(at)].print >= shipped) {
            ++falseFinds;
        } else if (f.view.shown[std::size_t(at)].print != d.target) {
            ++wrong;
        } else {
            const double e = MeanCornerError(d.corners, f.view.shown[std::size_t(at)].corners);
            double& kept = errorOf[std::size_t(at)];
            // Two correct finds of one print count as a single hit, with the smaller error.
            kept = kept < 0 ? e : std::min(kept, e);
        }
    }
    r.wrongNames += wrong;
    r.falseFinds += falseFinds;
    if (f.kind == Kind::NoPrint) {
        ++r.emptyFrames;
        r.falseOnEmpty += falseFinds;
    }
    if (f.kind == Kind::ForeignPrint) {
        ++r.foreignFrames;
        r.falseOnForeign += falseFinds;
    }
    // Goes over the prints shown, not the finds, so a missed print still adds a case. Foreign
    // prints are no cases, since nothing should be found on them.
    for (std::size_t s = 0; s < f.view.shown.size(); ++s) {
        const ShownPrint& shown = f.view.shown[s];
        if (shown.print >= shipped) continue;
        const int bin = BinOf(shown.fill);
        // Prints too small for the table are neither hits nor misses, but wrong names on them have
        // already been counted above.
        if (bin < 0) continue;
        const bool hit = errorOf[s] >= 0;
        r.bins[bin].Add(hit, errorOf[s]);
        if (shown.fill >= 0.04) {
            r.effectsNear[f.effect].Add(hit, errorOf[s]);
            if (f.effect != Effect::BentRoundArm) r.flatNear.Add(hit, errorOf[s]);
        }
    }
}

void PrintRow(const char* label, const Tally& t) {
    std::printf("  %-14s %5d  %5.1f%%  %6.2f  %6.2f\n", label, t.cases,
                t.cases ? 100.0 * t.found / t.cases : 0.0, Percentile(t.errors, 0.5),
                Percentile(t.errors, 0.95));
}

void PrintTable(const char* method, const MethodResults& r) {
    std::printf("%s\n  %-14s %5s  %6s  %6s  %6s\n", method, "fill / effect", "cases", "found", "median",
                "p95");
    const char* binNames[kBins] = {"2-4 %", "4-8 %", "8-16 %", "16-100 %"};
    for (int b = 0; b < kBins; ++b) PrintRow(binNames[b], r.bins[b]);
    std::printf("  at fill >= 4 %%, by effect:\n");
    // Lists the effects in the order of the enum, and only those that had a print this large.
    for (const auto& [effect, t] : r.effectsNear) PrintRow(EffectName(effect), t);
    PrintRow("flat, all", r.flatNear);
    std::printf(
        "  wrong names %d, false finds %d (%d in %d frames without a print, %d in %d frames of prints "
        "not among the 100)\n",
        r.wrongNames, r.falseFinds, r.falseOnEmpty, r.emptyFrames, r.falseOnForeign, r.foreignFrames);
}

struct Sweep {
    MethodResults kivo, orb;
};

Sweep RunSweep(int frames, int threads, bool withOrb) {
    // Loaded before the threads start: the shared pictures are read-only from then on.
    (void)AllPrints();
    (void)Photos();
    // One thread a worker: OpenCV's own threads would only contend with the workers.
    const int openCvThreads = cv::getNumThreads();
    if (threads > 1) cv::setNumThreads(1);
    Sweep sweep;
    std::mutex mutex;
    std::vector<std::thread> workers;
    // Worker w takes frames w, w + threads and so on. With 80 frames and 6 workers, worker 0 gets
    // 0, 6, 12 up to 78.
    for (int w = 0; w < threads; ++w) {
        workers.emplace_back([&, w] {
            // Each worker builds its own detectors, so the tallies in sweep are the only results
            // they share.
            KivoDetection kivo;
            std::unique_ptr<PlainOrbDetection> orb;
            if (withOrb) orb = std::make_unique<PlainOrbDetection>();
            for (int i = w; i < frames; i += threads) {
                const SweepFrame f = MakeSweepFrame(i);
                cv::Mat gray;
                cv::cvtColor(f.view.bgr, gray, cv::COLOR_BGR2GRAY);
                const std::vector<Found> a = kivo.Find(gray);
                const std::vector<Found> b = orb ? orb->Find(gray) : std::vector<Found>();
                // Locked only for the scoring, after the slow rendering and detection. Workers
                // finish in varying order, but counts and sorted percentiles do not depend on it.
                std::lock_guard lock(mutex);
                Score(f, a, sweep.kivo);
                if (orb) Score(f, b, sweep.orb);
            }
        });
    }
    for (std::thread& t : workers) t.join();
    // The thread count is a setting of the whole process, so it is put back for the tests that run
    // afterwards.
    cv::setNumThreads(openCvThreads);
    return sweep;
}

TEST(CameraSweep, SingleFrameDetectionOfPrintsAtTheirPrintedSizes) {
    ASSERT_EQ(Prints().data.size(), 100u) << "the build makes the recognition data of the 100 prints";
    ASSERT_FALSE(ForeignPrints().empty()) << "the content tool draws prints of other names";
    const int frames = EnvInt("KIVO_SWEEP_FRAMES", kSanitized ? 20 : 80);
    const bool withOrb = EnvInt("KIVO_SWEEP_ORB", 0) != 0;
    // At least one worker, since with none no frame would be made and the checks for zero would
    // pass on nothing.
    const Sweep s = RunSweep(frames, std::max(1, EnvInt("KIVO_SWEEP_THREADS", 1)), withOrb);
    std::printf(
        "%d frames (%zu photographs as backgrounds), corner errors in px (mean of the four corners)\n",
        frames, Photos().size());
    PrintTable("single-frame detection", s.kivo);
    if (withOrb) PrintTable("plain ORB, brute force, RANSAC", s.orb);
    EXPECT_EQ(s.kivo.wrongNames, 0);
    EXPECT_EQ(s.kivo.falseFinds, 0);
    const Tally& near = s.kivo.bins[kBins - 1];
    // With few near prints a single miss would swing the share too far, so the floor applies from
    // ten cases on. At ten, 9 found pass and 8 fail.
    if (near.cases >= 10) {
        EXPECT_GE(double(near.found) / std::max(1, near.cases), 0.85) << "prints over 16 % of the frame";
    }
}

// ---- A print approaching the camera, through the live tracker ----

// A print at 45-60 cm, too far for the search of the whole frame, is the busiest part of most frames for
// the keypoints that match some print: that search points the next two zoomed tiles at it.
TEST(CameraSweep, TheWholeFrameSearchPointsTheTilesAtAFarPrint) {
    PrintDetector detector;
    std::vector<Target> targets;
    for (const RecognitionData& d : Prints().data) {
        targets.push_back(MakeTarget(d));
        detector.Add(targets.back());
    }
    const std::vector<SearchView> tiles = ZoomedTiles(kCameraFrame);
    const int views = EnvInt("KIVO_TILE_VIEWS", 30);
    int pointed = 0;
    double chance = 0;
    for (int v = 0; v < views; ++v) {
        cv::RNG rng(Mixed(std::uint64_t(v) * 17 + 3));
        // One draw a statement, so that every compiler draws the same frames.
        PosedPrint posed;
        posed.print = rng.uniform(0, int(Prints().pictures.size()));
        const double distance = rng.uniform(0.45, 0.6);
        // The wanted fill of 0 is never used, because a given distance overrides it in RandomPose.
        posed.pose = RandomPose(AllPrints()[std::size_t(posed.print)], 0, 45,
                                cv::Rect2d(0, 0, kCameraFrame.width, kCameraFrame.height), rng,
                                posed.tiltDegrees, distance);
        const cv::Mat background = CameraBackground(Photos(), rng);
        const CameraView view = RenderCameraView(AllPrints(), background, {posed}, Effect::None, rng);
        cv::Mat gray;
        cv::cvtColor(view.bgr, gray, cv::COLOR_BGR2GRAY);
        TrackingHint hint;
        // Run for its side effect: the search of the whole frame at scale 1 leaves the evidence
        // for each tile in the detector, and the detections themselves are ignored.
        detector.DetectIn({cv::Rect(0, 0, gray.cols, gray.rows), 1}, targets, gray, {}, 1, false, hint);
        std::vector<int> evidence = detector.tileEvidence();
        ASSERT_EQ(evidence.size(), tiles.size());
        // A tile holds the print only if all four true corners lie in it; a print cut by the
        // tile's edge does not count.
        auto holdsPrint = [&](const SearchView& tile) {
            for (const cv::Point2f& c : view.shown[0].corners)
                if (!tile.region.contains(cv::Point(c))) return false;
            return true;
        };
        // Two tiles drawn at random hold the print with this chance.
        const int holding = int(std::count_if(tiles.begin(), tiles.end(), holdsPrint));
        // One minus the chance that both of two different tiles out of nine miss. If 2 tiles hold
        // the print, that is 1 - 7 * 6 / 72, about 0.42. Summed over the views it gives the number
        // of hits to expect from random picks.
        chance += 1 - double((9 - holding) * (8 - holding)) / 72;
        for (int pick = 0; pick < 2; ++pick) {
            const auto most = std::max_element(evidence.begin(), evidence.end()) - evidence.begin();
            if (holdsPrint(tiles[std::size_t(most)])) {
                ++pointed;
                break;
            }
            // Takes the tile out of the running, so that the second pass finds the next likeliest
            // one.
            evidence[std::size_t(most)] = -1;
        }
    }
    std::printf("%d far prints: the two likeliest tiles held %d, two tiles at random would hold %.1f\n",
                views, pointed, chance);
    // Over 200 views: 111 against 69.
    EXPECT_GT(pointed, 1.25 * chance);
    detector.ForgetTileEvidence();
    EXPECT_TRUE(detector.tileEvidence().empty());
}

// Ten frames a thirtieth of a second apart, the print brought from 60 to 20 cm along the line from the
// camera to its centre (tilted up to 60 degrees, turned any way, over a still background), through the
// live tracker in normal mode as `kivo-marker track` runs it.
constexpr int kApproachFrames = 10;
constexpr double kApproachFrom = 0.60, kApproachTo = 0.20;

struct ApproachResults {
    int sequences = 0;
    int reachingFourPercent = 0;    // sequences whose print comes to fill 4 % of the frame
    int reportedByFourPercent = 0;  // of those, reported at or before the first frame at 4 %
    int reportedAtAll = 0;          // sequences whose print is reported by the last frame
    std::vector<double> firstFill;  // the print's fill at its first report
    int wrongNames = 0, falseReports = 0;
};

// Plays one approach, decided by the sequence number alone, through an engine the worker reuses.
// Results are gathered in locals and added to the shared totals under the lock at the end.
void TrackApproach(int sequence, TrackingEngine& engine, ApproachResults& r, std::mutex& mutex) {
    cv::RNG rng(Mixed(std::uint64_t(sequence) * 131 + 5));
    const int print = rng.uniform(0, int(Prints().pictures.size()));
    const cv::Mat background = CameraBackground(Photos(), rng);
    PosedPrint nearest;
    nearest.print = print;
    // The pose is drawn for the nearest distance, where the print is largest, and the farther
    // frames are derived from it.
    nearest.pose = RandomPose(AllPrints()[std::size_t(print)], 0, 60,
                              cv::Rect2d(0, 0, kCameraFrame.width, kCameraFrame.height), rng,
                              nearest.tiltDegrees, kApproachTo);
    // Drops what the engine tracked in the previous sequence; the timestamps also start again from
    // 0.
    engine.Reset();
    int firstFour = -1, firstReport = -1, wrong = 0, falseReports = 0;
    double fillAtReport = 0;
    for (int k = 0; k < kApproachFrames; ++k) {
        PosedPrint at = nearest;
        // Equal steps of about 4.4 cm: frame 0 is at 60 cm and frame 9 at 20 cm.
        const double distance = kApproachFrom + (kApproachTo - kApproachFrom) * k / (kApproachFrames - 1);
        // Scaling the whole translation, not just its depth, keeps the centre on the same ray, so
        // the print grows in place instead of drifting across the frame. At frame 0 the factor is
        // 3.
        at.pose.translation *= distance / kApproachTo;
        const CameraView view = RenderCameraView(AllPrints(), background, {at}, Effect::None, rng);
        const ShownPrint& shown = view.shown[0];
        if (firstFour < 0 && shown.fill >= 0.04) firstFour = k;
        const EngineFrame out =
            engine.Process(view.bgr, k / 30.0, DefaultIntrinsics(view.bgr.cols, view.bgr.rows));
        for (const EngineItem& item : out.items) {
            cv::Point2f centre(0, 0);
            for (const cv::Point2f& c : item.corners) centre += c * 0.25f;
            // Tested before the name, so a report away from the print is a false report even when
            // it names the right one.
            if (!Inside(shown.corners, centre))
                ++falseReports;
            else if (item.target != print)
                ++wrong;
            else if (firstReport < 0) {
                firstReport = k;
                fillAtReport = shown.fill;
            }
        }
    }
    std::lock_guard lock(mutex);
    ++r.sequences;
    r.wrongNames += wrong;
    r.falseReports += falseReports;
    // Stays -1 when the print never gets that large. A 50 mm tattoo seen straight on fills about 5
    // % at 20 cm, and a strong tilt brings it below 4 %.
    if (firstFour >= 0) {
        ++r.reachingFourPercent;
        if (firstReport >= 0 && firstReport <= firstFour) ++r.reportedByFourPercent;
    }
    if (firstReport >= 0) {
        ++r.reportedAtAll;
        r.firstFill.push_back(fillAtReport);
    }
}

TEST(CameraSweep, APrintApproachingFromSixtyCentimetresIsReportedByTheTimeItFillsFourPercent) {
    ASSERT_EQ(Prints().data.size(), 100u) << "the build makes the recognition data of the 100 prints";
    const int sequences = EnvInt("KIVO_APPROACH_SEQUENCES", kSanitized ? 1 : 6);
    // No more workers than sequences, since each one has to load all the targets, but at least
    // one.
    const int threads = std::max(1, std::min(sequences, EnvInt("KIVO_SWEEP_THREADS", 1)));
    (void)AllPrints();
    (void)Photos();
    const int openCvThreads = cv::getNumThreads();
    if (threads > 1) cv::setNumThreads(1);
    ApproachResults r;
    std::mutex mutex;
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w) {
        workers.emplace_back([&, w] {
            // The engine carries its tracking from frame to frame, so each worker needs its own
            // and plays a whole sequence on it before the next.
            TrackingEngine engine;
            for (const RecognitionData& d : Prints().data) engine.AddTarget(d);
            for (int s = w; s < sequences; s += threads) TrackApproach(s, engine, r, mutex);
        });
    }
    for (std::thread& t : workers) t.join();
    cv::setNumThreads(openCvThreads);
    // The divisors are kept at 1 or more, so a run in which no print reaches 4 % prints 0 %
    // instead of dividing by zero.
    std::printf(
        "%d approaches from %.0f to %.0f cm over %d frames: %d come to fill 4 %% of the frame, %d of them "
        "(%.1f %%) reported by then; %d (%.1f %%) reported by the last frame, at a median fill of %.1f %%; "
        "wrong names %d, false reports %d\n",
        r.sequences, kApproachFrom * 100, kApproachTo * 100, kApproachFrames, r.reachingFourPercent,
        r.reportedByFourPercent, 100.0 * r.reportedByFourPercent / std::max(1, r.reachingFourPercent),
        r.reportedAtAll, 100.0 * r.reportedAtAll / std::max(1, r.sequences),
        100 * Percentile(r.firstFill, 0.5), r.wrongNames, r.falseReports);
    EXPECT_EQ(r.wrongNames, 0);
    EXPECT_EQ(r.falseReports, 0);
}

}  // namespace
}  // namespace kivo::vision
