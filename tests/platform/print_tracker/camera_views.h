// Camera-like frames of prints at their printed sizes, for the recognition sweep: a pinhole camera with a
// 65-degree horizontal field of view at 640 x 480, the print 10-60 cm away, tilted up to 60 degrees and
// turned any way, over generated clutter or a photograph, through lens distortion, vignetting,
// brightness-dependent noise and JPEG, with one stress effect per frame. Every frame comes from its seed,
// with the true corners of each print it shows.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/print_tracker/synthetic_views.h"

namespace kivo::vision::testing {

enum class Effect {
    None,
    Defocus,
    MotionBlur,
    Glare,
    ShadowEdge,
    Thumb,
    LowLight,
    ColourCast,
    Resampled,
    BentRoundArm,
    SeveralMild,
    Count
};

inline const char* EffectName(Effect e) {
    static const char* kNames[] = {"none",      "defocus",    "motion blur", "glare",
                                   "shadow",    "thumb",      "low light",   "colour cast",
                                   "resampled", "bent (arm)", "several mild"};
    return kNames[int(e)];
}

// A print as the camera meets it: its picture at print resolution (BGR) and its printed size.
struct PhysicalPrint {
    const cv::Mat* picture = nullptr;
    double widthMetres = 0;
    double heightMetres = 0;
};

struct ShownPrint {
    int print = 0;  // index into the list the frame was made from
    // Outer corners in frame pixels (pixel centres at whole coordinates, as the tracker's): top-left,
    // top-right, bottom-right, bottom-left of the print.
    std::array<cv::Point2f, 4> corners;
    double fill = 0;  // share of the frame the print covers (the part inside the frame)
    double distanceMetres = 0;
    double tiltDegrees = 0;
};

struct CameraView {
    cv::Mat bgr;
    std::vector<ShownPrint> shown;
};

inline const cv::Size kCameraFrame{640, 480};
// The focal length of a 65-degree horizontal field of view at 640 pixels.
inline double CameraFocal() {
    return kCameraFrame.width / 2.0 / std::tan(32.5 * CV_PI / 180);
}

// A background of the frame: generated clutter, or a random crop of one of `photos`, turned and scaled.
inline cv::Mat CameraBackground(const std::vector<cv::Mat>& photos, cv::RNG& rng) {
    if (photos.empty() || rng.uniform(0, 3) == 0)
        return ClutteredTable(std::uint64_t(rng.uniform(0, 1 << 30)));
    const cv::Mat& photo = photos[std::size_t(rng.uniform(0, int(photos.size())))];
    const double share = rng.uniform(0.35, 1.0);
    const double aspect = double(kCameraFrame.width) / kCameraFrame.height;
    cv::Size crop(int(photo.cols * share), int(photo.cols * share / aspect));
    if (crop.height > photo.rows) crop = cv::Size(int(photo.rows * aspect), photo.rows);
    const cv::Rect r(rng.uniform(0, photo.cols - crop.width + 1),
                     rng.uniform(0, photo.rows - crop.height + 1), crop.width, crop.height);
    cv::Mat frame;
    cv::resize(photo(r), frame, kCameraFrame, 0, 0, cv::INTER_AREA);
    if (rng.uniform(0, 2)) cv::flip(frame, frame, 1);
    return frame;
}

// Where a point of the print (metres from its centre, x right, y down on the print) lands in the ideal
// (undistorted) frame for a pose; `bendRadius` > 0 wraps the print round a cylinder along its y axis.
struct PrintPose {
    cv::Matx33d rotation = cv::Matx33d::eye();
    cv::Vec3d translation{0, 0, 0.3};
    double bendRadius = 0;

    cv::Point2d Project(double x, double y) const {
        cv::Vec3d p(x, y, 0);
        if (bendRadius > 0) {
            const double a = x / bendRadius;
            p = cv::Vec3d(bendRadius * std::sin(a), y, bendRadius * (1 - std::cos(a)));
        }
        const cv::Vec3d q = rotation * p + translation;
        const double f = CameraFocal();
        return {f * q[0] / q[2] + (kCameraFrame.width - 1) / 2.0,
                f * q[1] / q[2] + (kCameraFrame.height - 1) / 2.0};
    }
};

// Radial lens distortion: a frame point without distortion to where the lens puts it.
inline cv::Point2d Distort(cv::Point2d p, double k1) {
    const double f = CameraFocal(), cx = (kCameraFrame.width - 1) / 2.0, cy = (kCameraFrame.height - 1) / 2.0;
    const double x = (p.x - cx) / f, y = (p.y - cy) / f;
    const double s = 1 + k1 * (x * x + y * y);
    return {cx + f * x * s, cy + f * y * s};
}

// The frame through the lens: each output pixel reads the undistorted frame where the lens took it from.
// `k1` is taken in steps of 0.005, so the maps of the few steps are made once.
inline void ApplyLensDistortion(cv::Mat& frame, double& k1) {
    constexpr double kStep = 0.005;
    const int step = int(std::lround(k1 / kStep));
    k1 = step * kStep;
    static std::mutex mutex;
    static std::map<int, std::pair<cv::Mat, cv::Mat>> maps;
    std::unique_lock lock(mutex);
    std::pair<cv::Mat, cv::Mat>& map = maps[step];
    if (map.first.empty()) {
        const double f = CameraFocal(), cx = (frame.cols - 1) / 2.0, cy = (frame.rows - 1) / 2.0;
        cv::Mat mapX(frame.size(), CV_32FC1), mapY(frame.size(), CV_32FC1);
        for (int v = 0; v < frame.rows; ++v) {
            for (int u = 0; u < frame.cols; ++u) {
                const double xd = (u - cx) / f, yd = (v - cy) / f;
                double x = xd, y = yd;
                for (int i = 0; i < 6; ++i) {
                    const double s = 1 + k1 * (x * x + y * y);
                    x = xd / s;
                    y = yd / s;
                }
                mapX.at<float>(v, u) = float(cx + f * x);
                mapY.at<float>(v, u) = float(cy + f * y);
            }
        }
        map = {mapX, mapY};
    }
    const std::pair<cv::Mat, cv::Mat> kept = map;
    lock.unlock();
    cv::Mat out;
    cv::remap(frame, out, kept.first, kept.second, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    frame = out;
}

// Draws the print into the ideal frame in vertical strips (one when it is flat), each strip through the
// homography of its corners, shrunk first as a camera averages the print over each pixel.
inline void DrawPrintAt(cv::Mat& frame, const PhysicalPrint& print, const PrintPose& pose) {
    const cv::Mat& picture = *print.picture;
    const int strips = pose.bendRadius > 0 ? 24 : 1;
    const double mx = print.widthMetres / picture.cols, my = print.heightMetres / picture.rows;
    auto toFrame = [&](double px, double py) {
        const cv::Point2d p =
            pose.Project((px + 0.5) * mx - print.widthMetres / 2, (py + 0.5) * my - print.heightMetres / 2);
        return cv::Point2f(float(p.x), float(p.y));
    };
    for (int s = 0; s < strips; ++s) {
        const int x0 = picture.cols * s / strips, x1 = picture.cols * (s + 1) / strips;
        // A pixel of overlap closes the seams between strips.
        const int a = std::max(0, x0 - 1), b = std::min(picture.cols, x1 + 1);
        const cv::Mat strip = picture(cv::Rect(a, 0, b - a, picture.rows)).clone();
        const float l = float(a) - 0.5f, r = float(b) - 0.5f, t = -0.5f, bottom = float(picture.rows) - 0.5f;
        const std::vector<cv::Point2f> from = {{-0.5f, -0.5f},
                                               {float(b - a) - 0.5f, -0.5f},
                                               {float(b - a) - 0.5f, float(picture.rows) - 0.5f},
                                               {-0.5f, float(picture.rows) - 0.5f}};
        const std::vector<cv::Point2f> to = {toFrame(l, t), toFrame(r, t), toFrame(r, bottom),
                                             toFrame(l, bottom)};
        const cv::Matx33d h(cv::getPerspectiveTransform(from, to));
        DrawPrintThrough(frame, strip, h);
    }
}

inline double QuadAreaInFrame(const std::array<cv::Point2f, 4>& q) {
    const std::vector<cv::Point2f> frameBox = {{0, 0},
                                               {float(kCameraFrame.width), 0},
                                               {float(kCameraFrame.width), float(kCameraFrame.height)},
                                               {0, float(kCameraFrame.height)}};
    std::vector<cv::Point2f> quad(q.begin(), q.end()), inside;
    if (cv::contourArea(quad, true) < 0) std::reverse(quad.begin(), quad.end());
    return double(cv::intersectConvexConvex(quad, frameBox, inside, true));
}

// A pose showing the print over about `fill` of the frame (within 10-60 cm), or at `distanceMetres` when
// that is given, tilted by up to `maxTiltDegrees`, turned any way, its centre inside `region` of the frame
// (in frame pixels).
inline PrintPose RandomPose(const PhysicalPrint& print, double fill, double maxTiltDegrees, cv::Rect2d region,
                            cv::RNG& rng, double& tiltDegrees, double distanceMetres = 0) {
    PrintPose pose;
    tiltDegrees = rng.uniform(0.0, maxTiltDegrees);
    const double axisAngle = rng.uniform(0.0, CV_2PI), roll = rng.uniform(0.0, CV_2PI);
    cv::Matx33d tilt, turn;
    cv::Rodrigues(cv::Vec3d(std::cos(axisAngle), std::sin(axisAngle), 0) * (tiltDegrees * CV_PI / 180), tilt);
    cv::Rodrigues(cv::Vec3d(0, 0, roll), turn);
    pose.rotation = tilt * turn;
    // The area at 1 m gives the distance for the wanted fill (area falls with the square of distance).
    pose.translation = {0, 0, 1};
    auto quadOf = [&](const PrintPose& p) {
        std::array<cv::Point2f, 4> q;
        const double w = print.widthMetres / 2, h = print.heightMetres / 2;
        const cv::Point2d c[4] = {p.Project(-w, -h), p.Project(w, -h), p.Project(w, h), p.Project(-w, h)};
        for (int i = 0; i < 4; ++i) q[std::size_t(i)] = cv::Point2f(c[i]);
        return q;
    };
    const std::array<cv::Point2f, 4> atOne = quadOf(pose);
    const double areaAtOne = std::fabs(cv::contourArea(std::vector<cv::Point2f>(atOne.begin(), atOne.end())));
    const double distance = distanceMetres > 0
                                ? distanceMetres
                                : std::clamp(std::sqrt(areaAtOne / (fill * kCameraFrame.area())), 0.10, 0.60);
    pose.translation = {0, 0, distance};
    const std::array<cv::Point2f, 4> centred = quadOf(pose);
    const cv::Rect2f box = cv::boundingRect(std::vector<cv::Point2f>(centred.begin(), centred.end()));
    const double cx = (kCameraFrame.width - 1) / 2.0, cy = (kCameraFrame.height - 1) / 2.0;
    // The centre where the whole print stays inside the region, or the region's middle when it cannot.
    auto pick = [&](double lo, double hi, double halfBefore, double halfAfter) {
        const double a = lo + halfBefore + 2, b = hi - halfAfter - 2;
        return a < b ? rng.uniform(a, b) : (lo + hi) / 2;
    };
    const double u = pick(region.x, region.x + region.width, cx - box.x, box.br().x - cx);
    const double v = pick(region.y, region.y + region.height, cy - box.y, box.br().y - cy);
    const double f = CameraFocal();
    pose.translation = {distance * (u - cx) / f, distance * (v - cy) / f, distance};
    return pose;
}

// A skin-coloured thumb over about `share` of the print's area, reaching in from one of its edges.
inline void DrawThumb(cv::Mat& frame, const std::array<cv::Point2f, 4>& corners, double share, cv::RNG& rng) {
    std::vector<cv::Point> quad;
    for (const cv::Point2f& c : corners) quad.emplace_back(cvRound(c.x), cvRound(c.y));
    cv::Mat printMask(frame.size(), CV_8UC1, cv::Scalar(0));
    cv::fillConvexPoly(printMask, quad, cv::Scalar(255));
    const double printArea = std::max(1, cv::countNonZero(printMask));
    const int side = rng.uniform(0, 4);
    const cv::Point2f a = corners[std::size_t(side)], b = corners[std::size_t((side + 1) % 4)];
    const cv::Point2f centreOfPrint = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const cv::Point2f edge = a + (b - a) * float(rng.uniform(0.25, 0.75));
    const cv::Point2f inward = centreOfPrint - edge;
    const double angle = std::atan2(inward.y, inward.x) * 180 / CV_PI;
    const double diagonal = cv::norm(corners[2] - corners[0]);
    cv::Mat thumb;
    // The thumb's size that covers the wanted share, by bisection.
    double lo = 0.02, hi = 1.5;
    for (int i = 0; i < 12; ++i) {
        const double s = (lo + hi) / 2;
        thumb = cv::Mat(frame.size(), CV_8UC1, cv::Scalar(0));
        const cv::Size axes(std::max(2, int(diagonal * s)), std::max(2, int(diagonal * s * 0.55)));
        cv::ellipse(thumb, cv::Point(edge), axes, angle, 0, 360, cv::Scalar(255), -1);
        const double covered = cv::countNonZero(thumb & printMask) / printArea;
        (covered < share ? lo : hi) = s;
    }
    // Each draw its own statement, so that every compiler makes the same picture (see synthetic_views.h).
    const uchar red = uchar(rng.uniform(170, 225));
    const uchar green = uchar(rng.uniform(110, 160));
    const uchar blue = uchar(rng.uniform(70, 130));
    const cv::Vec3b skin(blue, green, red);
    cv::Mat soft;
    cv::GaussianBlur(thumb, soft, cv::Size(0, 0), 2);
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x) {
            const float w = soft.at<uchar>(y, x) / 255.f;
            if (w <= 0) continue;
            // Rounded shading: brighter along the thumb's middle.
            cv::Vec3b& p = frame.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                p[c] = cv::saturate_cast<uchar>(p[c] * (1 - w) + skin[c] * w * (0.8 + 0.3 * w));
        }
}

// A bright reflection over part of the print.
inline void DrawGlare(cv::Mat& frame, const std::array<cv::Point2f, 4>& corners, double strength,
                      cv::RNG& rng) {
    const cv::Point2f c = corners[0] + (corners[1] - corners[0]) * float(rng.uniform(0.2, 0.8)) +
                          (corners[3] - corners[0]) * float(rng.uniform(0.2, 0.8));
    const double size = cv::norm(corners[2] - corners[0]) * rng.uniform(0.12, 0.3);
    const double stretch = rng.uniform(1.0, 2.5), angle = rng.uniform(0.0, CV_PI);
    const double ca = std::cos(angle), sa = std::sin(angle);
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x) {
            const double dx = x - c.x, dy = y - c.y;
            const double along = (dx * ca + dy * sa) / (size * stretch), across = (-dx * sa + dy * ca) / size;
            const double w = std::exp(-(along * along + across * across));
            if (w < 0.01) continue;
            cv::Vec3b& p = frame.at<cv::Vec3b>(y, x);
            for (int k = 0; k < 3; ++k)
                p[k] = cv::saturate_cast<uchar>(p[k] + strength * w * (255 - p[k] * 0.3));
        }
}

// A shadow whose edge crosses the print: one side of a soft line darkened.
inline void DrawShadowEdge(cv::Mat& frame, const std::array<cv::Point2f, 4>& corners, double darkness,
                           cv::RNG& rng) {
    const cv::Point2f c = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f +
                          (corners[1] - corners[0]) * float(rng.uniform(-0.3, 0.3));
    const double angle = rng.uniform(0.0, CV_2PI), softness = rng.uniform(1.0, 8.0);
    const double nx = std::cos(angle), ny = std::sin(angle);
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x) {
            const double d = ((x - c.x) * nx + (y - c.y) * ny) / softness;
            const double shade = 1 - darkness / (1 + std::exp(-d));
            cv::Vec3b& p = frame.at<cv::Vec3b>(y, x);
            for (int k = 0; k < 3; ++k) p[k] = cv::saturate_cast<uchar>(p[k] * shade);
        }
}

inline void MotionBlur(cv::Mat& frame, double length, double angle) {
    const int size = int(std::ceil(length)) | 1;
    cv::Mat kernel(size, size, CV_32FC1, cv::Scalar(0));
    const cv::Point2d c(size / 2.0, size / 2.0),
        d(std::cos(angle) * length / 2, std::sin(angle) * length / 2);
    cv::line(kernel, cv::Point(cvRound(c.x - d.x), cvRound(c.y - d.y)),
             cv::Point(cvRound(c.x + d.x), cvRound(c.y + d.y)), cv::Scalar(1), 1, cv::LINE_AA);
    kernel /= cv::sum(kernel)[0];
    cv::filter2D(frame, frame, -1, kernel);
}

inline void Defocus(cv::Mat& frame, double radius) {
    const int size = 2 * int(std::ceil(radius)) + 1;
    cv::Mat kernel(size, size, CV_32FC1, cv::Scalar(0));
    cv::circle(kernel, cv::Point(size / 2, size / 2), int(std::round(radius)), cv::Scalar(1), -1,
               cv::LINE_AA);
    kernel /= cv::sum(kernel)[0];
    cv::filter2D(frame, frame, -1, kernel);
}

// Camera noise that grows with brightness (shot noise) over a floor (read noise), `gain` times stronger
// in low light.
inline void SensorNoise(cv::Mat& frame, double readSigma, double shotFactor, cv::RNG& rng) {
    cv::Mat wide;
    frame.convertTo(wide, CV_32FC3);
    cv::Mat noise(frame.size(), CV_32FC3);
    rng.fill(noise, cv::RNG::NORMAL, 0, 1);
    cv::Mat sigma;
    cv::sqrt(readSigma * readSigma + shotFactor * wide, sigma);
    wide += noise.mul(sigma);
    wide.convertTo(frame, CV_8UC3);
}

// Where a print goes: an index into the prints, a wanted fill and the part of the frame its centre goes in.
struct Placement {
    int print = 0;
    double fill = 0.1;
    cv::Rect2d region{0, 0, double(kCameraFrame.width), double(kCameraFrame.height)};
};

// A print of `all` in its pose.
struct PosedPrint {
    int print = 0;
    PrintPose pose;
    double tiltDegrees = 0;
};

// The frame of `posed` over `background` through the camera, with `effect` (drawn with `rng`).
inline CameraView RenderCameraView(const std::vector<PhysicalPrint>& all, const cv::Mat& background,
                                   const std::vector<PosedPrint>& posed, Effect effect, cv::RNG& rng) {
    CameraView view;
    view.bgr = background.clone();
    const bool several = effect == Effect::SeveralMild;
    for (const PosedPrint& p : posed) {
        const PhysicalPrint& print = all[std::size_t(p.print)];
        DrawPrintAt(view.bgr, print, p.pose);
        ShownPrint shown;
        shown.print = p.print;
        shown.tiltDegrees = p.tiltDegrees;
        const double w = print.widthMetres / 2, h = print.heightMetres / 2;
        const cv::Point2d c[4] = {p.pose.Project(-w, -h), p.pose.Project(w, -h), p.pose.Project(w, h),
                                  p.pose.Project(-w, h)};
        for (int i = 0; i < 4; ++i) shown.corners[std::size_t(i)] = cv::Point2f(c[i]);
        shown.distanceMetres = p.pose.translation[2];
        view.shown.push_back(shown);
    }
    // Effects in the scene, over the first print.
    if (!view.shown.empty()) {
        const auto& corners = view.shown[0].corners;
        if (effect == Effect::Thumb) DrawThumb(view.bgr, corners, rng.uniform(0.05, 0.30), rng);
        if (effect == Effect::Glare) DrawGlare(view.bgr, corners, rng.uniform(0.7, 1.2), rng);
        if (effect == Effect::ShadowEdge || several)
            DrawShadowEdge(view.bgr, corners, several ? rng.uniform(0.15, 0.3) : rng.uniform(0.35, 0.65),
                           rng);
    }
    // The lens: distortion (the true corners move with it), then blur.
    double k1 = rng.uniform(-0.03, 0.01);
    ApplyLensDistortion(view.bgr, k1);
    for (ShownPrint& s : view.shown) {
        for (cv::Point2f& p : s.corners) p = cv::Point2f(Distort(p, k1));
        s.fill = QuadAreaInFrame(s.corners) / kCameraFrame.area();
    }
    if (effect == Effect::Defocus) Defocus(view.bgr, rng.uniform(1.5, 4.0));
    if (effect == Effect::MotionBlur) {
        const double angle = rng.uniform(0.0, CV_PI);
        MotionBlur(view.bgr, rng.uniform(5.0, 18.0), angle);
    }
    if (several) {
        Defocus(view.bgr, rng.uniform(0.8, 1.5));
        const double angle = rng.uniform(0.0, CV_PI);
        MotionBlur(view.bgr, rng.uniform(2.0, 5.0), angle);
    }
    // Light: vignetting, the scene's brightness, the colour balance.
    {
        const double strength = rng.uniform(0.1, 0.4);
        double light = effect == Effect::LowLight ? rng.uniform(0.12, 0.3) : rng.uniform(0.7, 1.15);
        if (several) light *= rng.uniform(0.55, 0.75);
        cv::Vec3d cast(1, 1, 1);
        if (effect == Effect::ColourCast || several) {
            const double spread = several ? 0.15 : 0.35;
            for (int k = 0; k < 3; ++k) cast[k] = rng.uniform(1 - spread, 1 + spread);
        }
        const double cx = (view.bgr.cols - 1) / 2.0, cy = (view.bgr.rows - 1) / 2.0;
        const double r2max = cx * cx + cy * cy;
        for (int y = 0; y < view.bgr.rows; ++y)
            for (int x = 0; x < view.bgr.cols; ++x) {
                const double v = light * (1 - strength * ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r2max);
                cv::Vec3b& p = view.bgr.at<cv::Vec3b>(y, x);
                for (int k = 0; k < 3; ++k) p[k] = cv::saturate_cast<uchar>(p[k] * v * cast[k]);
            }
    }
    const bool dark = effect == Effect::LowLight;
    const double shot = dark ? rng.uniform(0.3, 0.8) : rng.uniform(0.02, 0.12);
    SensorNoise(view.bgr, dark ? rng.uniform(2.0, 4.0) : rng.uniform(1.0, 2.5), shot, rng);
    if (effect == Effect::Resampled || several) {
        const double k = several ? rng.uniform(0.65, 0.8) : rng.uniform(0.35, 0.6);
        cv::Mat small;
        cv::resize(view.bgr, small, cv::Size(), k, k, cv::INTER_AREA);
        cv::resize(small, view.bgr, kCameraFrame, 0, 0, cv::INTER_LINEAR);
    }
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", view.bgr, jpeg, {cv::IMWRITE_JPEG_QUALITY, rng.uniform(60, 91)});
    view.bgr = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    return view;
}

// One frame showing the placed prints with `effect`, all of it from `seed`. Cards bent round an arm are
// drawn flat: only tattoos bend.
inline CameraView MakeCameraView(const std::vector<PhysicalPrint>& all,
                                 const std::vector<Placement>& placements, const std::vector<cv::Mat>& photos,
                                 Effect effect, std::uint64_t seed) {
    cv::RNG rng(Mixed(seed));
    const cv::Mat background = CameraBackground(photos, rng);
    std::vector<PosedPrint> posed;
    for (const Placement& place : placements) {
        const PhysicalPrint& print = all[std::size_t(place.print)];
        PosedPrint p;
        p.print = place.print;
        p.pose = RandomPose(print, place.fill, 60, place.region, rng, p.tiltDegrees);
        if (effect == Effect::BentRoundArm && print.widthMetres == print.heightMetres)
            p.pose.bendRadius = rng.uniform(0.035, 0.06);
        posed.push_back(p);
    }
    return RenderCameraView(all, background, posed, effect, rng);
}

}  // namespace kivo::vision::testing
