// The generated demo feed.
#include "platform/print_tracker/demo_feed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/print_tracker/print_tracker.h"

namespace kivo::vision {

namespace {

constexpr double kPi = 3.14159265358979323846;

cv::Scalar Colour(cv::RNG& rng) {
    return cv::Scalar(rng.uniform(30, 230), rng.uniform(30, 230), rng.uniform(30, 230));
}

// A wooden table twice the frame's size with pens, paper, coins and a cup on it.
cv::Mat MakeTable(std::uint64_t seed, cv::Size frame) {
    cv::RNG rng(seed);
    cv::Mat table(frame.height * 2, frame.width * 2, CV_8UC3);
    for (int y = 0; y < table.rows; ++y) {
        const double grain = 14 * std::sin(y * 0.07) + 6 * std::sin(y * 0.31 + 1.3) + 3 * std::sin(y * 1.7);
        cv::line(table, {0, y}, {table.cols - 1, y}, cv::Scalar(60 + grain, 95 + grain, 135 + grain));
    }
    for (int i = 0; i < 70; ++i) {
        const cv::Point c(rng.uniform(0, table.cols), rng.uniform(0, table.rows));
        switch (rng.uniform(0, 4)) {
            case 0:  // a pen
                cv::line(table, c, c + cv::Point(rng.uniform(-160, 160), rng.uniform(-160, 160)), Colour(rng),
                         rng.uniform(5, 12), cv::LINE_AA);
                break;
            case 1:  // a coin or a cup seen from above
                cv::circle(table, c, rng.uniform(10, 60), Colour(rng), -1, cv::LINE_AA);
                cv::circle(table, c, rng.uniform(5, 40), Colour(rng), 3, cv::LINE_AA);
                break;
            case 2: {  // a sheet of paper with lines
                const cv::RotatedRect sheet(
                    c, cv::Size2f(float(rng.uniform(80, 200)), float(rng.uniform(60, 160))),
                    float(rng.uniform(0, 180)));
                cv::Point2f p[4];
                sheet.points(p);
                std::vector<cv::Point> poly(p, p + 4);
                cv::fillConvexPoly(table, poly, cv::Scalar(225, 230, 235), cv::LINE_AA);
                for (int k = 1; k < 6; ++k)
                    cv::line(table, (p[0] * (6 - k) + p[1] * k) / 6, (p[3] * (6 - k) + p[2] * k) / 6,
                             cv::Scalar(150, 120, 100), 1, cv::LINE_AA);
                break;
            }
            default:  // a scrap of text
                cv::putText(table, "notes", c, cv::FONT_HERSHEY_SIMPLEX, rng.uniform(0.5, 1.5), Colour(rng),
                            2, cv::LINE_AA);
        }
    }
    return table;
}

// 0 outside [start, end], rising to 1 over `ramp` seconds at each end.
double Presence(double t, double start, double end, double ramp) {
    if (t <= start || t >= end) return 0;
    return std::min({1.0, (t - start) / ramp, (end - t) / ramp});
}

double Smooth(double x) {
    return x * x * (3 - 2 * x);
}

}  // namespace

Result<DemoFeedOptions> ParseDemoSource(std::string_view sourceName) {
    using R = Result<DemoFeedOptions>;
    auto fail = [&](const std::string& what) {
        return R::Error("camera source '" + std::string(sourceName) + "': " + what);
    };
    DemoFeedOptions options;
    if (sourceName == "demo") return options;
    constexpr std::string_view kPrefix = "demo:";
    if (!sourceName.starts_with(kPrefix)) return fail("not a demo source");
    std::string_view rest = sourceName.substr(kPrefix.size());
    if (rest.empty()) return fail("needs seed=N or print names after 'demo:'");
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view word = rest.substr(0, comma);
        if (word.empty()) return fail("an empty word between commas");
        if (word.starts_with("seed=")) {
            const std::string_view number = word.substr(5);
            const auto [end, error] =
                std::from_chars(number.data(), number.data() + number.size(), options.seed);
            if (number.empty() || error != std::errc() || end != number.data() + number.size())
                return fail("seed= needs a whole number, got '" + std::string(number) + "'");
        } else if (word.starts_with("pitch=")) {
            const std::string_view number = word.substr(6);
            int degrees = -1;
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), degrees);
            if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
                degrees < 0 || degrees > 80)
                return fail("pitch= needs whole degrees from 0 to 80, got '" + std::string(number) + "'");
            options.pitchDegrees = degrees;
        } else {
            options.prints.emplace_back(word);
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return options;
}

DemoFeed::DemoFeed(std::shared_ptr<const LoadedPrints> prints, DemoFeedOptions options, cv::Size size)
    : prints_(std::move(prints)),
      chosen_(std::move(options.prints)),
      seed_(options.seed),
      pitchDegrees_(options.pitchDegrees),
      size_(size),
      table_(MakeTable(seed_, size)) {}

Status DemoFeed::Read(CameraFrame& frame, double dtSeconds) {
    if (sequence_ > 0) clock_ += std::max(0.0, dtSeconds);
    frame.sequence = ++sequence_;
    frame.seconds = clock_;
    const double t = clock_;

    // The hand-held camera: a slow wander over the table with a little shake and roll.
    const double dx = 0.25 * size_.width * std::sin(t * 0.21) + 3 * std::sin(t * 7.3);
    const double dy = 0.2 * size_.height * std::sin(t * 0.17 + 1) + 3 * std::sin(t * 6.1 + 2);
    const double roll = 0.05 * std::sin(t * 0.3);
    const cv::Point2d centre(table_.cols / 2.0 + dx, table_.rows / 2.0 + dy);
    const cv::Matx33d tableToFrame =
        cv::Matx33d(1, 0, size_.width / 2.0, 0, 1, size_.height / 2.0, 0, 0, 1) *
        cv::Matx33d(std::cos(roll), -std::sin(roll), 0, std::sin(roll), std::cos(roll), 0, 0, 0, 1) *
        cv::Matx33d(1, 0, -centre.x, 0, 1, -centre.y, 0, 0, 1);
    // A turn and a shift: the affine warp does it at less cost than the perspective one.
    cv::warpAffine(table_, frame.bgr, cv::Mat(tableToFrame).rowRange(0, 2), size_, cv::INTER_LINEAR,
                   cv::BORDER_REFLECT);

    // The print of this slot: the chosen ones in their order, or a seeded order over the loaded prints
    // sorted by name; one at a time, so that a scan screen shows each find for a few seconds.
    std::vector<LoadedPrints::Print> prints =
        prints_ ? prints_->Snapshot() : std::vector<LoadedPrints::Print>{};
    std::sort(prints.begin(), prints.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    const auto slot = std::uint64_t(t / kSlotSeconds);
    const double inSlot = t - double(slot) * kSlotSeconds;
    cv::RNG slotRandom(seed_ * 1000003 + slot);
    std::vector<std::size_t> showOrder;
    if (!chosen_.empty()) {
        for (const std::string& name : chosen_) {
            auto found =
                std::find_if(prints.begin(), prints.end(), [&](const auto& p) { return p.name == name; });
            if (found != prints.end()) showOrder.push_back(std::size_t(found - prints.begin()));
        }
    } else {
        cv::RNG order(seed_);
        showOrder.resize(prints.size());
        for (std::size_t i = 0; i < showOrder.size(); ++i) showOrder[i] = i;
        for (std::size_t i = showOrder.size(); i > 1; --i)
            std::swap(showOrder[i - 1], showOrder[std::size_t(order.uniform(0, int(i)))]);
    }

    double motionBlur = 0;
    const double presence = showOrder.empty() ? 0 : Presence(inSlot, 0.2, 3.4, 0.7);
    if (presence > 0) {
        const LoadedPrints::Print& print = prints[showOrder[slot % showOrder.size()]];
        // Slides in from one side, rests, slides out to the same side.
        const double side = slotRandom.uniform(0, 2) ? 1 : -1;
        const double along = (1 - Smooth(presence)) * side * size_.width * 0.8;
        motionBlur = presence < 1 ? 1.2 : 0.0;
        const double restX = size_.width * 0.5;
        const double restY = size_.height * (0.5 + slotRandom.uniform(-0.08, 0.08));
        const double height = size_.height * slotRandom.uniform(0.55, 0.8);
        const double scale = height / print.reference.rows;
        const double turn = slotRandom.uniform(-0.4, 0.4) + 0.03 * std::sin(t * 1.3);
        // The print lies on the table with its top edge away from the camera, which looks at it from this
        // far off the print's normal (radians): the view of a pinhole with the tracker's default 60-degree
        // field of view, so a pose solved from it stands the print's normal where a camera would see it.
        const double drawnPitch = slotRandom.uniform(0.15, 0.6);  // drawn either way: the rest keeps its seed
        const double pitch = pitchDegrees_ ? *pitchDegrees_ * kPi / 180 : drawnPitch;
        const double focal = 0.5 * size_.width / std::tan(kPi / 6);
        const double w = print.reference.cols * scale, h = print.reference.rows * scale;
        std::vector<cv::Point2f> from = {
            {-0.5f, -0.5f},
            {float(print.reference.cols) - 0.5f, -0.5f},
            {float(print.reference.cols) - 0.5f, float(print.reference.rows) - 0.5f},
            {-0.5f, float(print.reference.rows) - 0.5f}};
        std::vector<cv::Point2f> to;
        for (const cv::Point2d flat : {cv::Point2d{-w / 2, -h / 2}, cv::Point2d{w / 2, -h / 2},
                                       cv::Point2d{w / 2, h / 2}, cv::Point2d{-w / 2, h / 2}}) {
            // Seen from the print's centre at the focal distance, y down the picture.
            const double depth = focal - flat.y * std::sin(pitch);
            const cv::Point2d p(flat.x * focal / depth, flat.y * std::cos(pitch) * focal / depth);
            const double x = p.x * std::cos(turn) - p.y * std::sin(turn) + restX + along + dx * 0.05;
            const double y = p.x * std::sin(turn) + p.y * std::cos(turn) + restY;
            to.emplace_back(float(x), float(y));
        }
        const cv::Mat toFrame = cv::getPerspectiveTransform(from, to);
        const double shrink = std::min(1.0, scale * 1.25);
        const cv::Mat& colour = Shrunk(print, shrink);
        const double sx = double(print.reference.cols) / colour.cols,
                     sy = double(print.reference.rows) / colour.rows;
        const cv::Mat fromSmall =
            (cv::Mat_<double>(3, 3) << sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1);
        cv::warpPerspective(colour, frame.bgr, toFrame * fromSmall, size_, cv::INTER_LINEAR,
                            cv::BORDER_TRANSPARENT);
        // Now and then a thumb holds the print at its lower edge.
        if (slotRandom.uniform(0, 3) == 0) {
            const cv::Point2f edge = (to[2] + to[3]) * 0.5f;
            cv::ellipse(frame.bgr, cv::Point(edge), cv::Size(int(w * 0.16), int(h * 0.12)), turn * 180 / kPi,
                        0, 360, cv::Scalar(120, 150, 205), -1, cv::LINE_AA);
        }
    }

    if (motionBlur > 0) cv::GaussianBlur(frame.bgr, frame.bgr, cv::Size(0, 0), motionBlur);
    // Light that drifts as clouds pass, and the sensor's noise.
    const double light = 0.95 + 0.2 * std::sin(t * 0.23 + 0.5);
    frame.bgr.convertTo(frame.bgr, -1, light);
    const Noise& noise = NoiseOf(sequence_);
    cv::add(frame.bgr, noise.up, frame.bgr);
    cv::subtract(frame.bgr, noise.down, frame.bgr);
    return Status::Ok();
}

const cv::Mat& DemoFeed::Shrunk(const LoadedPrints::Print& print, double shrink) {
    // A print keeps its size through its slot, so its shrunk look is made once a slot, not once a frame.
    for (const ShrunkLook& s : shrunk_)
        if (s.name == print.name && s.shrink == shrink) return s.look;
    if (shrunk_.size() >= 2) shrunk_.erase(shrunk_.begin());
    ShrunkLook made{print.name, shrink, {}};
    cv::resize(Look(print.name, print.reference, print.colourPicture), made.look, cv::Size(), shrink, shrink,
               cv::INTER_AREA);
    shrunk_.push_back(std::move(made));
    return shrunk_.back().look;
}

const DemoFeed::Noise& DemoFeed::NoiseOf(std::uint64_t sequence) {
    // Drawing normal noise for every pixel of every frame cost more than the rest of a frame; a few frames
    // of it, taken in turn, look as alive. Kept as what it adds and what it takes away, so that a frame
    // takes it in two saturating passes over its bytes.
    if (noise_.empty())
        for (std::uint64_t k = 0; k < kNoiseFrames; ++k) {
            cv::Mat noise(size_, CV_16SC3);
            cv::RNG noiseRandom(seed_ * 31 + k);
            noiseRandom.fill(noise, cv::RNG::NORMAL, 0, 3);
            Noise n;
            cv::Mat(cv::max(noise, 0)).convertTo(n.up, CV_8UC3);
            cv::Mat(cv::max(-noise, 0)).convertTo(n.down, CV_8UC3);
            noise_.push_back(std::move(n));
        }
    return noise_[sequence % kNoiseFrames];
}

const cv::Mat& DemoFeed::Look(const std::string& name, const cv::Mat& reference,
                              const std::string& colourPicture) {
    auto found = looks_.find(name);
    if (found != looks_.end()) return found->second;
    cv::Mat look;
    if (!colourPicture.empty()) look = cv::imread(colourPicture, cv::IMREAD_COLOR);
    if (look.empty())
        cv::cvtColor(reference, look, cv::COLOR_GRAY2BGR);
    else if (look.size() != reference.size())
        cv::resize(look, look, reference.size(), 0, 0, cv::INTER_AREA);
    return looks_.emplace(name, std::move(look)).first->second;
}

}  // namespace kivo::vision
