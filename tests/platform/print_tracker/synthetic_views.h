// Deterministic pictures for the tracker's tests and benchmarks: textured prints drawn from a seed,
// cluttered tables, and camera frames showing a print through a known homography with blur, noise and a
// light factor, so every corner the tracker reports can be checked against the truth.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace kivo::vision::testing {

// A well-mixed seed (splitmix64): OpenCV's generator seeded with neighbouring numbers starts with
// neighbouring draws, which would sample a sweep's cases along one line.
inline std::uint64_t Mixed(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Every draw below is its own statement: the order in which a call's arguments are evaluated is up to
// the compiler (GCC takes them last first, clang first first), and the web build's pictures must be the
// desktop's. The draws keep the order the desktop build has always made them in.
inline cv::Scalar RandomColour(cv::RNG& rng) {
    const int r = rng.uniform(0, 256);
    const int g = rng.uniform(0, 256);
    const int b = rng.uniform(0, 256);
    return cv::Scalar(b, g, r);
}

inline cv::Point RandomPoint(cv::RNG& rng, int fromX, int toX, int fromY, int toY) {
    const int y = rng.uniform(fromY, toY);
    const int x = rng.uniform(fromX, toX);
    return {x, y};
}

// Random shapes, lines and words: texture that changes with the seed and covers the whole picture.
inline void Scatter(cv::Mat& picture, cv::RNG& rng, int shapes) {
    static const char* kWords[] = {"KIVO",  "Zephra", "Mosswen", "Vesper",
                                   "Nokta", "Orvel",  "Cinder",  "Brann"};
    for (int i = 0; i < shapes; ++i) {
        const cv::Point c = RandomPoint(rng, 0, picture.cols, 0, picture.rows);
        const int r = rng.uniform(4, std::max(6, picture.cols / 8));
        switch (rng.uniform(0, 5)) {
            case 0: {
                const int thickness = rng.uniform(0, 2) ? -1 : rng.uniform(1, 5);
                const cv::Scalar colour = RandomColour(rng);
                cv::circle(picture, c, r, colour, thickness, cv::LINE_AA);
                break;
            }
            case 1: {
                const int thickness = rng.uniform(0, 2) ? -1 : 2;
                const cv::Scalar colour = RandomColour(rng);
                const cv::Point corner = c + RandomPoint(rng, -r, r, -r, r);
                cv::rectangle(picture, c, corner, colour, thickness);
                break;
            }
            case 2: {
                const int thickness = rng.uniform(1, 6);
                const cv::Scalar colour = RandomColour(rng);
                const cv::Point end = c + RandomPoint(rng, -2 * r, 2 * r, -2 * r, 2 * r);
                cv::line(picture, c, end, colour, thickness, cv::LINE_AA);
                break;
            }
            case 3: {
                const int thickness = rng.uniform(1, 3);
                const cv::Scalar colour = RandomColour(rng);
                const double scale = 0.4 + rng.uniform(0.0, 1.6);
                const int font = rng.uniform(0, 8);
                const char* word = kWords[rng.uniform(0, 8)];
                cv::putText(picture, word, c, font, scale, colour, thickness, cv::LINE_AA);
                break;
            }
            default: {
                std::vector<cv::Point> poly;
                for (int k = 0; k < 3 + rng.uniform(0, 4); ++k)
                    poly.push_back(c + RandomPoint(rng, -r, r, -r, r));
                cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{poly}, RandomColour(rng),
                             cv::LINE_AA);
            }
        }
    }
}

// A print of 600 x 840 pixels (a card's shape), different for every seed.
inline cv::Mat SyntheticPrint(std::uint64_t seed, cv::Size size = {600, 840}) {
    cv::RNG rng(Mixed(seed * 7919 + 17));
    cv::Mat print(size, CV_8UC3, RandomColour(rng) * 0.5 + cv::Scalar(100, 100, 100));
    Scatter(print, rng, 260);
    cv::rectangle(print, cv::Rect(0, 0, size.width, size.height), RandomColour(rng), 12);
    return print;
}

// A table top with objects on it: the background of camera frames, and a frame with no print at all.
inline cv::Mat ClutteredTable(std::uint64_t seed, cv::Size size = {640, 480}) {
    cv::RNG rng(Mixed(seed * 104729 + 3));
    cv::Mat table(size, CV_8UC3);
    const int red = 110 + rng.uniform(0, 60);
    const int green = 70 + rng.uniform(0, 60);
    const int blue = 40 + rng.uniform(0, 60);
    const cv::Scalar wood(blue, green, red);
    for (int y = 0; y < size.height; ++y) {
        const double grain = 18 * std::sin(y * 0.11 + rng.uniform(0.0, 0.2)) + 8 * std::sin(y * 0.53);
        cv::line(table, {0, y}, {size.width - 1, y}, wood + cv::Scalar::all(grain));
    }
    Scatter(table, rng, 40);
    return table;
}

// The homography that shows a print of `print` pixels in a frame: covering `fill` of the frame's area,
// tilted by `tiltDegrees` about an axis in the print's plane at `axisDegrees`, turned by `rollDegrees` in
// the picture, its centre moved by `offset` (fractions of the frame) from the frame's centre.
inline cv::Matx33d ViewOfPrint(cv::Size print, cv::Size frame, double fill, double tiltDegrees,
                               double axisDegrees, double rollDegrees, cv::Point2d offset = {0, 0}) {
    const double f = 550;  // a webcam's focal length at 640 pixels
    const double a = axisDegrees * CV_PI / 180, t = tiltDegrees * CV_PI / 180, r = rollDegrees * CV_PI / 180;
    // Rotation by t about the in-plane axis (cos a, sin a, 0) (Rodrigues), then by r about the view axis.
    const cv::Vec3d axis(std::cos(a), std::sin(a), 0);
    cv::Matx33d tilt;
    cv::Rodrigues(axis * t, tilt);
    const cv::Matx33d roll(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1);
    const cv::Matx33d rot = roll * tilt;
    const double w = print.width, h = print.height, z = 2.5 * std::max(w, h);
    std::vector<cv::Point2f> from = {{-0.5f, -0.5f},
                                     {float(w) - 0.5f, -0.5f},
                                     {float(w) - 0.5f, float(h) - 0.5f},
                                     {-0.5f, float(h) - 0.5f}};
    std::vector<cv::Point2f> to;
    for (const cv::Point2f& p : from) {
        const cv::Vec3d q = rot * cv::Vec3d(p.x - w / 2, p.y - h / 2, 0) + cv::Vec3d(0, 0, z);
        to.emplace_back(float(f * q[0] / q[2]), float(f * q[1] / q[2]));
    }
    const double area = std::fabs(cv::contourArea(to));
    const double s = std::sqrt(fill * frame.area() / area);
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& p : to) centre += p * 0.25f;
    for (cv::Point2f& p : to)
        p = (p - centre) * float(s) +
            cv::Point2f(float(frame.width * (0.5 + offset.x)), float(frame.height * (0.5 + offset.y)));
    return cv::Matx33d(cv::getPerspectiveTransform(from, to));
}

struct Look {
    double blurSigma = 0;
    double noiseSigma = 0;
    double light = 1;
};

// Light, blur and camera noise on a frame, in that order, from a seed.
inline void ApplyLook(cv::Mat& frame, const Look& look, std::uint64_t seed) {
    if (look.light != 1) frame.convertTo(frame, -1, look.light, 0);
    if (look.blurSigma > 0) cv::GaussianBlur(frame, frame, cv::Size(0, 0), look.blurSigma);
    if (look.noiseSigma > 0) {
        cv::Mat noise(frame.size(), CV_16SC3);
        cv::RNG rng(Mixed(seed));
        rng.fill(noise, cv::RNG::NORMAL, 0, look.noiseSigma);
        cv::Mat wide;
        frame.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(frame, CV_8UC3);
    }
}

// Draws a print into a frame through a homography (print pixels to frame pixels). A camera averages the
// print over each pixel: the print is shrunk first, and what is left of the scale is warped.
inline void DrawPrintThrough(cv::Mat& frame, const cv::Mat& print, const cv::Matx33d& h) {
    const cv::Vec3d c = h * cv::Vec3d(print.cols / 2.0, print.rows / 2.0, 1);
    const cv::Vec3d cx = h * cv::Vec3d(print.cols / 2.0 + 1, print.rows / 2.0, 1);
    const cv::Vec3d cy = h * cv::Vec3d(print.cols / 2.0, print.rows / 2.0 + 1, 1);
    const cv::Point2d p(c[0] / c[2], c[1] / c[2]);
    const double scale = std::sqrt(std::fabs((cx[0] / cx[2] - p.x) * (cy[1] / cy[2] - p.y) -
                                             (cx[1] / cx[2] - p.y) * (cy[0] / cy[2] - p.x)));
    cv::Mat source = print;
    cv::Matx33d toFrame = h;
    if (scale < 0.7) {
        const double k = std::max(scale * 1.3, 0.05);
        cv::resize(print, source, cv::Size(), k, k, cv::INTER_AREA);
        const double sx = double(print.cols) / source.cols, sy = double(print.rows) / source.rows;
        // Pixel centres: x in the small picture is (x + 0.5) * s - 0.5 in the print.
        toFrame = h * cv::Matx33d(sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1);
    }
    cv::warpPerspective(source, frame, cv::Mat(toFrame), frame.size(), cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);
}

// A frame of the table with prints drawn on it through their homographies.
inline cv::Mat FrameShowing(const std::vector<std::pair<const cv::Mat*, cv::Matx33d>>& prints,
                            std::uint64_t tableSeed, cv::Size size = {640, 480}) {
    cv::Mat frame = ClutteredTable(tableSeed, size);
    for (const auto& [print, h] : prints) DrawPrintThrough(frame, *print, h);
    return frame;
}

inline std::array<cv::Point2f, 4> TrueCorners(cv::Size print, const cv::Matx33d& h) {
    std::array<cv::Point2f, 4> out;
    const cv::Point2f corners[4] = {{-0.5f, -0.5f},
                                    {float(print.width) - 0.5f, -0.5f},
                                    {float(print.width) - 0.5f, float(print.height) - 0.5f},
                                    {-0.5f, float(print.height) - 0.5f}};
    for (int i = 0; i < 4; ++i) {
        const cv::Vec3d p = h * cv::Vec3d(corners[i].x, corners[i].y, 1);
        out[std::size_t(i)] = {float(p[0] / p[2]), float(p[1] / p[2])};
    }
    return out;
}

}  // namespace kivo::vision::testing
