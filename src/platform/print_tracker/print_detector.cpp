// Detection of prints in a frame.
#include "platform/print_tracker/print_detector.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/print_tracker/features.h"

namespace kivo::vision {

namespace {

constexpr int kMaxMatchDistance = 64;
constexpr int kMinVotes = 8;
constexpr int kMinInliers = 12;
constexpr int kCandidates = 4;
// The smallest share of the frame a found print covers: the zoomed search finds prints down to about 2 %.
constexpr double kMinFoundShare = 0.008;
// Frames darker than this get a local contrast rescue before features are taken.
constexpr double kDarkMean = 70;
// Below this mean brightness nothing shows well enough to be found.
constexpr double kTooDarkMean = 30;
// A candidate whose outline covers less of the frame than this was too far or too small to be found.
constexpr double kSmallPrintShare = 0.06;
// A candidate with more of its outline saturated than this was hidden by glare.
constexpr double kGlareShare = 0.12;
// Frames with less contrast than this show no print, blurred or not (a white wall, a bare table).
constexpr double kFlatContrast = 12;
// A frame whose blur measure is above this is too blurred to find a print in.
constexpr double kBlurred = 0.4;
// Above this blur measure a frame is matched against the print's smeared views as well.
constexpr double kSmearedFrame = 0.30;
// A print found covering less of the frame than this is far: its keypoints come mostly from the figure it
// shares with look-alike prints, so its whole picture must be like it, and clearly more like it than like
// any other print. At 1-3 % of the frame, one far approach in about a hundred was named as a look-alike
// before this check; among near prints, the check has turned down none of the right ones.
constexpr double kFarPrintShare = 0.03;
constexpr double kFarLikeness = 0.5;
constexpr double kFarLikenessLead = 0.1;
// Where refinement fails (motion blur, a tattoo bent round an arm), a fit with this many inliers whose
// picture is clearly the print's stands unrefined. At a likeness of 0.4, look-alike prints not among the
// loaded ones were found.
constexpr int kUnrefinedInliers = 16;
constexpr double kUnrefinedLikeness = 0.6;

// A homography from the matches that agree on where the print lies (`members`), then refitted to every
// match within 5 pixels of it; `inlierMask` marks those. Empty when fewer than a find needs are left.
cv::Mat SeededHomography(const std::vector<cv::Point2f>& from, const std::vector<cv::Point2f>& to,
                         const std::vector<int>& members, std::vector<unsigned char>& inlierMask) {
    std::vector<cv::Point2f> a, b, projected;
    for (const int i : members) {
        a.push_back(from[std::size_t(i)]);
        b.push_back(to[std::size_t(i)]);
    }
    cv::Mat h = cv::findHomography(a, b, cv::RANSAC, 5.0, cv::noArray(), 500, 0.995);
    for (int round = 0; round < 2 && !h.empty(); ++round) {
        cv::perspectiveTransform(from, projected, h);
        inlierMask.assign(from.size(), 0);
        a.clear();
        b.clear();
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (cv::norm(projected[i] - to[i]) >= 5.0) continue;
            inlierMask[i] = 1;
            a.push_back(from[i]);
            b.push_back(to[i]);
        }
        if (int(a.size()) < kMinInliers) return cv::Mat();
        if (round == 0) h = cv::findHomography(a, b, 0);
    }
    return h;
}

// The picture is the print's own: the most like it of its shape and, far away or unrefined, clearly so.
bool LooksLikeItself(const Likeness& like, int slot, double least, bool clearly) {
    if (like.mostAlike != slot || like.own < least) return false;
    return !clearly || like.own - like.rival >= kFarLikenessLead;
}

// Per tile, the frame keypoints in it with a match.
std::vector<int> TileEvidence(const std::vector<cv::KeyPoint>& keypoints,
                              const std::vector<IndexMatch>& matches, cv::Size frame) {
    std::vector<unsigned char> matched(keypoints.size(), 0);
    for (const IndexMatch& m : matches) matched[std::size_t(m.query)] = 1;
    const std::vector<SearchView> tiles = ZoomedTiles(frame);
    std::vector<int> evidence(tiles.size(), 0);
    for (std::size_t k = 0; k < keypoints.size(); ++k) {
        if (!matched[k]) continue;
        for (std::size_t t = 0; t < tiles.size(); ++t)
            evidence[t] += tiles[t].region.contains(cv::Point(keypoints[k].pt));
    }
    return evidence;
}

bool InsideAny(const std::vector<Quad>& quads, cv::Point2f p) {
    for (const Quad& q : quads)
        if (Contains(q, p)) return true;
    return false;
}

// Share of the reference covered by the bounding box of the inlier points.
double Spread(const std::vector<cv::Point2f>& points, const Target& t) {
    if (points.empty()) return 0;
    const cv::Rect2f box = cv::boundingRect(points);
    return double(box.area()) / (double(t.data.reference.cols) * t.data.reference.rows);
}

}  // namespace

int AgreeingMatches(const std::vector<KeypointPair>& pairs, cv::Point2f printCentre, cv::Size view,
                    std::vector<int>& bins, std::vector<int>* members) {
    constexpr int kTurns = 12, kScales = 10;
    const float cell = view.width / 8.f;
    // Centres up to half a view beyond each edge: a print may lie partly outside.
    const int across = 16, down = std::max(1, int(std::ceil(2 * view.height / cell)));
    const int sizes[4] = {across, down, kTurns, kScales};
    bins.assign(std::size_t(across * down * kTurns * kScales), 0);
    // The bins of the 16 nearest to where a match says the print is (-1 outside).
    auto vote = [&](const KeypointPair& pair, int(&index)[16]) {
        const auto& [reference, frame] = pair;
        const float degrees = std::fmod(frame->angle - reference->angle + 720.f, 360.f);
        const float turn = degrees * float(CV_PI / 180), scale = frame->size / reference->size;
        const cv::Point2f toCentre = printCentre - reference->pt;
        const cv::Point2f centre =
            frame->pt + scale * cv::Point2f(std::cos(turn) * toCentre.x - std::sin(turn) * toCentre.y,
                                            std::sin(turn) * toCentre.x + std::cos(turn) * toCentre.y);
        // Where the vote falls in bin units, each bin's centre at a whole number plus a half.
        const float at[4] = {(centre.x + view.width / 2.f) / cell - 0.5f,
                             (centre.y + view.height / 2.f) / cell - 0.5f, degrees / 30 - 0.5f,
                             std::log(scale) / std::log(1.44f) + kScales / 2 - 0.5f};
        int low[4];
        for (int d = 0; d < 4; ++d) low[d] = int(std::floor(at[d]));
        for (int corner = 0; corner < 16; ++corner) {
            int bin = 0;
            bool inside = true;
            for (int d = 0; d < 4; ++d) {
                int i = low[d] + ((corner >> d) & 1);
                if (d == 2) i = (i + kTurns) % kTurns;  // turns wrap round
                inside = inside && i >= 0 && i < sizes[d];
                bin = bin * sizes[d] + i;
            }
            index[corner] = inside ? bin : -1;
        }
    };
    int most = 0, fullest = -1;
    int index[16];
    for (const KeypointPair& pair : pairs) {
        vote(pair, index);
        for (const int bin : index) {
            if (bin >= 0 && ++bins[std::size_t(bin)] > most) {
                most = bins[std::size_t(bin)];
                fullest = bin;
            }
        }
    }
    if (members) {
        members->clear();
        for (std::size_t p = 0; p < pairs.size() && most > 0; ++p) {
            vote(pairs[p], index);
            if (std::find(std::begin(index), std::end(index), fullest) != std::end(index))
                members->push_back(int(p));
        }
    }
    return most;
}

namespace {

double SaturatedShare(const cv::Mat& gray, const Quad& outline) {
    std::vector<cv::Point> poly;
    for (const cv::Point2f& p : outline) poly.emplace_back(cvRound(p.x), cvRound(p.y));
    const cv::Rect box = cv::boundingRect(poly) & cv::Rect(0, 0, gray.cols, gray.rows);
    if (box.area() == 0) return 0;
    cv::Mat inside(box.size(), CV_8UC1, cv::Scalar(0));
    for (cv::Point& p : poly) p -= box.tl();
    cv::fillConvexPoly(inside, poly, cv::Scalar(255));
    const int area = cv::countNonZero(inside);
    if (area == 0) return 0;
    return double(cv::countNonZero((gray(box) >= 250) & inside)) / area;
}

}  // namespace

TrackingHint ExplainMiss(const FrameQuality& quality, const MissedCandidate* candidate, cv::Size frame) {
    if (quality.meanBrightness < kTooDarkMean) return TrackingHint::TooDark;
    if (candidate) {
        if (candidate->glare > kGlareShare) return TrackingHint::TooMuchGlare;
        if (SignedArea(candidate->outline) < kSmallPrintShare * frame.area())
            return TrackingHint::PrintTooSmall;
    }
    if (quality.contrast >= kFlatContrast && quality.blur > kBlurred) return TrackingHint::TooBlurred;
    return TrackingHint::None;
}

FrameQuality MeasureQuality(const cv::Mat& gray, bool withBlur) {
    FrameQuality q;
    cv::Mat half;
    cv::resize(gray, half, cv::Size(gray.cols / 2, gray.rows / 2), 0, 0, cv::INTER_AREA);
    cv::Scalar mean, deviation;
    cv::meanStdDev(half, mean, deviation);
    q.meanBrightness = mean[0];
    q.contrast = deviation[0];
    if (!withBlur) return q;
    // The blur measure of Crete-Roffet et al.: the variation between neighbours, against what is left of
    // it after a 9-pixel box blur; a blurred picture loses little more.
    cv::Mat wide;
    half.convertTo(wide, CV_16S);
    for (const bool across : {true, false}) {
        cv::Mat smeared;
        cv::blur(wide, smeared, across ? cv::Size(9, 1) : cv::Size(1, 9));
        const cv::Rect a(0, 0, wide.cols - (across ? 1 : 0), wide.rows - (across ? 0 : 1));
        const cv::Rect b = a + cv::Point(across ? 1 : 0, across ? 0 : 1);
        const cv::Mat sharpStep = cv::abs(wide(b) - wide(a)), smearedStep = cv::abs(smeared(b) - smeared(a));
        const double variation = cv::sum(sharpStep)[0];
        const double lost = cv::sum(cv::max(sharpStep - smearedStep, 0))[0];
        if (variation > 0) q.blur = std::max(q.blur, (variation - lost) / variation);
    }
    return q;
}

std::vector<SearchView> ZoomedTiles(cv::Size frame) {
    // Half the frame's width and height, a quarter of it apart: a print up to a quarter of the frame's
    // width lies wholly inside one of them.
    std::vector<SearchView> tiles;
    const int w = frame.width / 2, h = frame.height / 2;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            tiles.push_back({cv::Rect(x * frame.width / 4, y * frame.height / 4, w, h), 2});
    return tiles;
}

std::vector<SearchView> TilesByEvidence(cv::Size frame, const std::vector<int>& evidence) {
    std::vector<SearchView> tiles = ZoomedTiles(frame);
    if (evidence.size() != tiles.size()) return tiles;
    std::vector<int> order(tiles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return evidence[std::size_t(a)] > evidence[std::size_t(b)]; });
    std::vector<SearchView> sorted;
    for (const int i : order) sorted.push_back(tiles[std::size_t(i)]);
    return sorted;
}

void PrintDetector::Add(const Target& target) {
    const std::vector<cv::KeyPoint>& k = target.data.keypoints;
    const int sharp = SharpKeypointCount(k);
    index_.Add(target.data.descriptors.rowRange(0, sharp),
               std::vector<cv::KeyPoint>(k.begin(), k.begin() + sharp));
    smearedIndex_.Add(target.data.descriptors.rowRange(sharp, target.data.descriptors.rows),
                      std::vector<cv::KeyPoint>(k.begin() + sharp, k.end()));
    smearedStart_.push_back(sharp);
    likeness_.Add(target);
}

std::vector<Detection> PrintDetector::Detect(const std::vector<Target>& targets, const cv::Mat& gray,
                                             const std::vector<Quad>& exclude, int maxResults,
                                             bool allowCopies, TrackingHint& reason) {
    std::vector<Detection> found = DetectIn({cv::Rect(0, 0, gray.cols, gray.rows), 1}, targets, gray, exclude,
                                            maxResults, allowCopies, reason);
    std::vector<Quad> taken = exclude;
    for (const Detection& d : found)
        taken.push_back(ProjectOutline(targets[std::size_t(d.target)], d.homography));
    for (const SearchView& tile : ZoomedTiles(gray.size())) {
        if (int(found.size()) >= maxResults) break;
        TrackingHint ignored;
        for (const Detection& d :
             DetectIn(tile, targets, gray, taken, maxResults - int(found.size()), allowCopies, ignored)) {
            found.push_back(d);
            taken.push_back(ProjectOutline(targets[std::size_t(d.target)], d.homography));
        }
    }
    if (!found.empty()) reason = TrackingHint::None;
    return found;
}

std::vector<Detection> PrintDetector::DetectIn(const SearchView& view, const std::vector<Target>& targets,
                                               const cv::Mat& gray, const std::vector<Quad>& exclude,
                                               int maxResults, bool allowCopies, TrackingHint& reason) {
    std::vector<Detection> found;
    reason = TrackingHint::None;
    const cv::Rect region = view.region & cv::Rect(0, 0, gray.cols, gray.rows);
    if (targets.empty() || maxResults <= 0 || region.area() == 0) return found;
    // Frame pixels to view pixels (pixel centres at whole numbers in both), and the view's picture.
    const double z = view.zoom;
    const cv::Matx33d toView(z, 0, (z - 1) / 2 - z * region.x, 0, z, (z - 1) / 2 - z * region.y, 0, 0, 1);
    const cv::Matx33d fromView = toView.inv();
    cv::Mat viewGray = gray(region);
    if (view.zoom != 1)
        cv::resize(viewGray, zoomed_, cv::Size(int(region.width * z + 0.5), int(region.height * z + 0.5)), 0,
                   0, cv::INTER_LINEAR);
    if (view.zoom != 1) viewGray = zoomed_;
    // The blur measure is for the hint only: taken when nothing is found.
    FrameQuality quality = MeasureQuality(viewGray, false);

    cv::Mat featureGray = viewGray;
    int fastThreshold = FrameFastThreshold(quality.contrast);
    if (quality.meanBrightness < kDarkMean) {
        static thread_local cv::Ptr<cv::CLAHE> clahe = cv::createCLAHE(3.0, cv::Size(8, 8));
        clahe->apply(viewGray, featureGray);
        fastThreshold = FrameFastThreshold(0);
    }
    cv::Mat mask;
    if (!exclude.empty()) {
        mask = cv::Mat(viewGray.size(), CV_8UC1, cv::Scalar(255));
        for (const Quad& q : exclude) {
            std::vector<cv::Point> poly;
            for (const cv::Point2f& p : q) {
                const cv::Point2f v = Project(toView, p);
                poly.emplace_back(int(v.x), int(v.y));
            }
            cv::fillConvexPoly(mask, poly, cv::Scalar(0));
        }
    }
    const Features frame = ExtractFrameFeatures(featureGray, mask, fastThreshold);
    if (frame.keypoints.size() >= 8) {
        index_.Query(frame.descriptors, kMaxMatchDistance, matches_, votes_);
        if (MeasureQuality(gray(region)).blur > kSmearedFrame) {
            smearedIndex_.Query(frame.descriptors, kMaxMatchDistance, smearedMatches_, smearedVotes_);
            for (IndexMatch m : smearedMatches_) {
                m.train += smearedStart_[std::size_t(m.target)];
                matches_.push_back(m);
            }
            for (std::size_t t = 0; t < votes_.size(); ++t) votes_[t] += smearedVotes_[t];
        }
    } else {
        matches_.clear();
        votes_.assign(targets.size(), 0);
    }
    if (view.zoom == 1) tileEvidence_ = TileEvidence(frame.keypoints, matches_, gray.size());

    std::vector<int> order(votes_.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return votes_[std::size_t(a)] > votes_[std::size_t(b)]; });

    std::vector<Quad> taken = exclude;
    // The shortlisted print with the most RANSAC inliers and a plausible outline, for the hint.
    MissedCandidate best;
    int bestInliers = -1;
    for (int c = 0; c < kCandidates && c < int(order.size()) && int(found.size()) < maxResults; ++c) {
        const int t = order[std::size_t(c)];
        if (votes_[std::size_t(t)] < kMinVotes) break;
        const Target& target = targets[std::size_t(t)];
        std::vector<cv::Point2f> from, to;
        pairs_.clear();
        for (const IndexMatch& m : matches_) {
            if (m.target != t) continue;
            const cv::KeyPoint& reference = target.data.keypoints[std::size_t(m.train)];
            const cv::KeyPoint& seen = frame.keypoints[std::size_t(m.query)];
            from.push_back(reference.pt);
            to.push_back(seen.pt);
            pairs_.emplace_back(&reference, &seen);
        }
        const cv::Point2f printCentre(target.data.reference.cols / 2.f, target.data.reference.rows / 2.f);
        if (AgreeingMatches(pairs_, printCentre, viewGray.size(), bins_, &agreeing_) < kMinAgreeingMatches)
            continue;
        // One copy after another: each accepted copy takes its inliers out of the matches.
        for (int copy = 0; copy < (allowCopies ? maxResults : 1) && int(found.size()) < maxResults; ++copy) {
            if (int(from.size()) < kMinInliers) break;
            std::vector<unsigned char> inlierMask;
            // USAC's accurate variant settles in a few iterations on a print's matches. Where it keeps too
            // few inliers, RANSAC's wider search still finds some prints (several mild effects at once);
            // only prints whose matches agree get this far, so frames without one seldom pay for it.
            cv::Mat h = cv::findHomography(from, to, cv::USAC_ACCURATE, 5.0, inlierMask, 500, 0.995);
            if (h.empty() || cv::countNonZero(inlierMask) < kMinInliers)
                h = cv::findHomography(from, to, cv::RANSAC, 5.0, inlierMask, 500, 0.995);
            // A steep or far print's true matches are few among many: where neither kept enough inliers in
            // a plausible outline, the fit starts from the matches that agree on the print's place.
            if (copy == 0 &&
                (h.empty() || cv::countNonZero(inlierMask) < kMinInliers ||
                 !IsPlausiblePrintOutline(ProjectOutline(target, fromView * cv::Matx33d(h)), gray.size()))) {
                std::vector<unsigned char> seededMask;
                const cv::Mat seeded = SeededHomography(from, to, agreeing_, seededMask);
                if (!seeded.empty()) {
                    h = seeded;
                    inlierMask = std::move(seededMask);
                }
            }
            if (h.empty()) break;
            std::vector<cv::Point2f> inlierRef, restFrom, restTo;
            for (std::size_t i = 0; i < from.size(); ++i) {
                if (inlierMask[i])
                    inlierRef.push_back(from[i]);
                else {
                    restFrom.push_back(from[i]);
                    restTo.push_back(to[i]);
                }
            }
            const cv::Matx33d guess = fromView * cv::Matx33d(h);
            const Quad roughOutline = ProjectOutline(target, guess);
            if (!IsPlausiblePrintOutline(roughOutline, gray.size())) break;
            // A fit smaller than any print the search can find is a detail of a look-alike (a banner of
            // the same character on a print not loaded), not a far print.
            if (SignedArea(roughOutline) < kMinFoundShare * gray.total()) break;
            // Fewer inliers than a find needs fit random matches as well: such an outline says nothing.
            if (copy == 0 && int(inlierRef.size()) >= kMinInliers && int(inlierRef.size()) > bestInliers) {
                bestInliers = int(inlierRef.size());
                best.outline = roughOutline;
            }
            if (int(inlierRef.size()) < kMinInliers || Spread(inlierRef, target) < 0.04) break;
            // The RANSAC fit puts the print within a few pixels: a flow search over two pyramid levels is
            // enough (three found the same prints and corners in an 800-view sweep, for 3.7 M more
            // instructions). It runs on the frame itself, zoomed view or not.
            Alignment refined = aligner_.Follow(target, gray, guess, 1);
            if (refined.ok) {
                const bool far =
                    SignedArea(ProjectOutline(target, refined.homography)) < kFarPrintShare * gray.total();
                if (!LooksLikeItself(likeness_.Compare(gray, refined.homography, target, t), t,
                                     far ? kFarLikeness : -1, far))
                    break;
            } else if (int(inlierRef.size()) >= kUnrefinedInliers &&
                       LooksLikeItself(likeness_.Compare(gray, guess, target, t), t, kUnrefinedLikeness,
                                       true)) {
                refined.homography = guess;
            } else {
                break;
            }
            const Quad outline = ProjectOutline(target, refined.homography);
            const cv::Point2f centre =
                Project(refined.homography,
                        cv::Point2f(target.data.reference.cols / 2.f, target.data.reference.rows / 2.f));
            if (!InsideAny(taken, centre)) {
                found.push_back({t, refined.homography, int(inlierRef.size())});
                taken.push_back(outline);
            }
            from = std::move(restFrom);
            to = std::move(restTo);
        }
    }

    // A zoomed view's miss says nothing the whole frame's does not: the hint comes from the whole frame.
    if (found.empty() && view.zoom == 1) {
        quality.blur = MeasureQuality(viewGray).blur;
        if (bestInliers >= 0) best.glare = SaturatedShare(gray, best.outline);
        reason = ExplainMiss(quality, bestInliers >= 0 ? &best : nullptr, gray.size());
    }
    return found;
}

}  // namespace kivo::vision
