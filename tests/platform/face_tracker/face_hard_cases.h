// Hard faces and round non-faces made from the shared pictures: the portrait rolled, smiling, looking
// down, in the dark and pasted on the shared photographs; a clock face, a ball and a shirt button drawn
// beside the suit's badge. Shared by the face-check tests and the measurement that compares the face
// finder with the bare detector.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "face_fixture.h"
#include "platform/camera/face_demo_feed.h"

namespace kivo::vision::testing {

inline const cv::Size kHardFrame(640, 480);

// Moves the picture's content near each point by its offset, fading over the radius (a Gaussian): how a
// landmark-driven expression is made from the still portrait.
struct Pull {
    cv::Point2f at, by;
    float radius;
};

inline cv::Mat Pulled(const cv::Mat& picture, const std::vector<Pull>& pulls) {
    cv::Mat mapX(picture.size(), CV_32F), mapY(picture.size(), CV_32F);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x) {
            cv::Point2f from{float(x), float(y)};
            for (const Pull& p : pulls) {
                const cv::Point2f d = cv::Point2f(float(x), float(y)) - p.at;
                from -= p.by * std::exp(-(d.x * d.x + d.y * d.y) / (2 * p.radius * p.radius));
            }
            mapX.at<float>(y, x) = from.x;
            mapY.at<float>(y, x) = from.y;
        }
    cv::Mat out;
    cv::remap(picture, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// The portrait's own 68 points, fitted in a box set by hand on its face.
inline const FaceShape& PortraitShape() {
    static const FaceShape shape = SharedLandmarker().Fit(Grey(Portrait()), cv::Rect2f(179, 83, 88, 88));
    return shape;
}

// A broad smile: the mouth corners drawn up and out, the cheeks lifted with them, the lower lip lowered.
inline const cv::Mat& SmilingPortrait() {
    static const cv::Mat smile = [] {
        const FaceShape& s = PortraitShape();
        return Pulled(Portrait(), {{s[48], {-3, -5}, 5},
                                   {s[54], {3, -5}, 5},
                                   {(s[48] + s[31]) * 0.5f, {-1, -3}, 6},
                                   {(s[54] + s[35]) * 0.5f, {1, -3}, 6},
                                   {s[57], {0, 2}, 5}});
    }();
    return smile;
}

// Eyes lowered: the upper lids drawn down over the eyes and the irises moved down with them.
inline const cv::Mat& DownwardGazePortrait() {
    static const cv::Mat down = [] {
        const FaceShape& s = PortraitShape();
        std::vector<Pull> pulls;
        for (int lid : {37, 38, 43, 44}) pulls.push_back({s[std::size_t(lid)], {0, 3.5f}, 3});
        for (cv::Point2f eye : {RightEyeCentre(s), LeftEyeCentre(s)}) pulls.push_back({eye, {0, 2}, 3});
        return Pulled(Portrait(), pulls);
    }();
    return down;
}

// A shared photograph as the frame's background.
inline cv::Mat Background(const std::string& name) {
    cv::Mat photo = cv::imread(kivo::testing::TestDataPath("photos/" + name), cv::IMREAD_COLOR);
    if (photo.empty()) throw std::runtime_error(name + ": cannot read the photograph");
    cv::resize(photo, photo, kHardFrame, 0, 0, cv::INTER_AREA);
    return photo;
}

// The portrait's head, cut out along an oval with a soft edge, pasted over a background (of any size: the
// placement is in its pixels).
inline void DrawHeadOn(const cv::Mat& portrait, const cv::Mat& background, const PortraitPlacement& place,
                       cv::Mat& out) {
    static const cv::Mat oval = [] {
        cv::Mat m(Portrait().size(), CV_8UC1, cv::Scalar::all(0));
        cv::ellipse(m, cv::Point(222, 122), cv::Size(66, 88), 0, 0, 360, cv::Scalar::all(255), cv::FILLED);
        return m;
    }();
    cv::Mat head, mask;
    DrawPortrait(portrait, background.size(), place, head);
    DrawPortrait(oval, background.size(), place, mask);
    // The placement's flat grey outside the oval's picture is no part of the head.
    cv::threshold(mask, mask, 180, 255, cv::THRESH_BINARY);
    cv::GaussianBlur(mask, mask, cv::Size(9, 9), 0);
    cv::Mat weight, rest;
    mask.convertTo(weight, CV_32F, 1 / 255.0);
    cv::subtract(cv::Scalar::all(1), weight, rest);
    cv::blendLinear(head, background, weight, rest, out);
}

struct HardFace {
    std::string name;
    // The frame of a sequence: the face wanders a little, and its placement is returned.
    std::function<PortraitPlacement(int frame, cv::Mat& out)> draw;
};

// The wander every hard case has on top of its own difficulty: slow shifts, a slight change of size and
// of roll, as a hand-held front camera gives.
inline PortraitPlacement Wander(int frame, float rollDegrees = 0) {
    const float t = float(frame);
    PortraitPlacement p;
    p.shift = {24 * std::sin(t / 7), 12 * std::sin(t / 5)};
    p.scale = 1 + 0.08f * std::sin(t / 9);
    p.turnDegrees = rollDegrees + 3 * std::sin(t / 6);
    return p;
}

inline std::vector<HardFace> HardFaces() {
    std::vector<HardFace> cases;
    // ±40° in steps of 10, and ±55°, beyond the detector's own range.
    for (int roll : {-55, -40, -30, -20, -10, 0, 10, 20, 30, 40, 55})
        cases.push_back({"roll " + std::to_string(roll), [roll](int i, cv::Mat& out) {
                             const PortraitPlacement p = Wander(i, float(roll));
                             DrawPortrait(Portrait(), kHardFrame, p, out);
                             return p;
                         }});
    // Close to the camera: the face 45 % of the frame's width, upright and rolled.
    for (int roll : {0, 30})
        cases.push_back({"close roll " + std::to_string(roll), [roll](int i, cv::Mat& out) {
                             PortraitPlacement p = Wander(i, float(roll));
                             p.scale *= 0.45f / 0.22f;
                             DrawPortrait(Portrait(), kHardFrame, p, out);
                             return p;
                         }});
    cases.push_back({"smile", [](int i, cv::Mat& out) {
                         const PortraitPlacement p = Wander(i);
                         DrawPortrait(SmilingPortrait(), kHardFrame, p, out);
                         return p;
                     }});
    cases.push_back({"gaze down", [](int i, cv::Mat& out) {
                         const PortraitPlacement p = Wander(i);
                         DrawPortrait(DownwardGazePortrait(), kHardFrame, p, out);
                         return p;
                     }});
    cases.push_back({"dark x0.4", [](int i, cv::Mat& out) {
                         PortraitPlacement p = Wander(i);
                         p.gain = 0.4f;
                         DrawPortrait(Portrait(), kHardFrame, p, out);
                         return p;
                     }});
    for (const char* photo : {"chelsea.png", "coffee.png", "rocket.jpg"})
        cases.push_back({std::string("on ") + photo, [background = Background(photo)](int i, cv::Mat& out) {
                             const PortraitPlacement p = Wander(i);
                             DrawHeadOn(Portrait(), background, p, out);
                             return p;
                         }});
    return cases;
}

// Whether a box is the face of a placed portrait: its centre within half a face width of the face's, its
// width within ×0.6–×1.8 of the face's.
inline bool IsThePortraitsFace(const cv::Rect2f& box, const PortraitPlacement& place) {
    const float width = 0.22f * float(kHardFrame.width) * place.scale;  // DrawPortrait's face share
    const cv::Point2f centre(box.x + box.width / 2, box.y + box.height / 2);
    return cv::norm(centre - PortraitFaceCentre(kHardFrame, place)) < 0.5 * width &&
           box.width > 0.6f * width && box.width < 1.8f * width;
}

// A group photo: the portrait's head pasted on the rocket photograph at each of the face widths (pixels),
// side by side; the faces' centres are returned.
inline std::vector<cv::Point2f> DrawGroup(const std::vector<float>& faceWidths, cv::Mat& out) {
    const cv::Mat rocket = cv::imread(kivo::testing::TestDataPath("photos/rocket.jpg"), cv::IMREAD_COLOR);
    if (rocket.empty()) throw std::runtime_error("rocket.jpg: cannot read the photograph");
    out = rocket.clone();
    std::vector<cv::Point2f> centres;
    for (std::size_t i = 0; i < faceWidths.size(); ++i) {
        PortraitPlacement p;
        p.scale = faceWidths[i] / (0.22f * float(out.cols));  // DrawPortrait's face share
        const float x = float(out.cols) * (float(i) + 0.5f) / float(faceWidths.size());
        p.shift = {x - out.cols / 2.f, float(i % 2 ? 60 : -40)};
        DrawHeadOn(Portrait(), out, p, out);
        centres.push_back(PortraitFaceCentre(out.size(), p));
    }
    return centres;
}

// Round things that are not faces, drawn about as large as a face, centred at `centre`.
struct RoundThing {
    std::string name;
    std::function<void(cv::Mat& picture, cv::Point centre, int radius)> draw;
};

inline std::vector<RoundThing> RoundThings() {
    const auto clock = [](cv::Mat& m, cv::Point c, int r) {
        cv::circle(m, c, r, cv::Scalar(245, 245, 240), cv::FILLED, cv::LINE_AA);
        cv::circle(m, c, r, cv::Scalar(40, 40, 40), std::max(2, r / 12), cv::LINE_AA);
        for (int h = 0; h < 12; ++h) {
            const double a = h * std::numbers::pi / 6;
            const cv::Point2d u(std::sin(a), -std::cos(a));
            cv::line(m, c + cv::Point(u * r * 0.78), c + cv::Point(u * r * 0.9), cv::Scalar(20, 20, 20),
                     h % 3 == 0 ? 4 : 2, cv::LINE_AA);
        }
        cv::line(m, c, c + cv::Point(int(r * 0.35), int(-r * 0.3)), cv::Scalar(20, 20, 20), 5, cv::LINE_AA);
        cv::line(m, c, c + cv::Point(int(-r * 0.1), int(-r * 0.7)), cv::Scalar(20, 20, 20), 3, cv::LINE_AA);
        cv::circle(m, c, 4, cv::Scalar(20, 20, 180), cv::FILLED, cv::LINE_AA);
    };
    const auto ball = [](cv::Mat& m, cv::Point c, int r) {
        // A football: a shaded white sphere with a black pentagon in the middle and five around it.
        for (int k = r; k > 0; --k) {
            const double shade = 150 + 100 * (1 - double(k) / r);
            cv::circle(m, c + cv::Point(-(r - k) / 4, -(r - k) / 4), k, cv::Scalar::all(shade), cv::FILLED);
        }
        auto pentagon = [&](cv::Point2d at, double size, double turn) {
            std::vector<cv::Point> p;
            for (int i = 0; i < 5; ++i) {
                const double a = turn + i * 2 * std::numbers::pi / 5;
                p.emplace_back(at + size * cv::Point2d(std::sin(a), -std::cos(a)));
            }
            cv::fillConvexPoly(m, p, cv::Scalar(25, 25, 25), cv::LINE_AA);
        };
        pentagon(c, 0.28 * r, 0);
        for (int i = 0; i < 5; ++i) {
            const double a = std::numbers::pi / 5 + i * 2 * std::numbers::pi / 5;
            pentagon(cv::Point2d(c) + 0.78 * r * cv::Point2d(std::sin(a), -std::cos(a)), 0.2 * r, a);
        }
        cv::circle(m, c, r, cv::Scalar(60, 60, 60), 2, cv::LINE_AA);
    };
    const auto button = [](cv::Mat& m, cv::Point c, int r) {
        // A shirt button: a disc with a raised rim and four holes, two of them where eyes would be.
        cv::circle(m, c, r, cv::Scalar(120, 150, 190), cv::FILLED, cv::LINE_AA);
        cv::circle(m, c, int(r * 0.82), cv::Scalar(90, 115, 150), std::max(2, r / 10), cv::LINE_AA);
        for (const cv::Point2d h : {cv::Point2d(-1, -1), {1, -1}, {-1, 1}, {1, 1}})
            cv::circle(m, c + cv::Point(h * r * 0.22), r / 9, cv::Scalar(30, 35, 45), cv::FILLED,
                       cv::LINE_AA);
    };
    return {{"clock face", clock}, {"ball", ball}, {"button", button}};
}

}  // namespace kivo::vision::testing
