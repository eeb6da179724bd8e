// kivo-picture: checks the colour of a saved picture around a point, makes a face sequence whose mouth
// opens (the portrait's jaw and lower lip warped downward through their landmarks) for the face journeys,
// a camera picture of a print lying flat on white paper for the scan journeys, and a video file of pictures
// for a browser's fake camera.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/camera/frame_source.h"
#include "platform/face_tracker/face_landmarks.h"

namespace {

using namespace kivo::vision;

// The frames are named frame-000 to frame-999, so that a folder's sorted listing keeps their order; a
// thousand frames are half a minute at 30 frames a second, far more than a journey plays.
constexpr int kMaxMouthFrames = 1000;

const std::string kUsage =
    "usage: kivo-picture colour FILE X Y RRGGBB [TOLERANCE]\n"
    "         exit 0 when the mean colour of the 5x5 pixels around X Y (from the picture's lower-left\n"
    "         corner, y up, as the scripts' points) lies within TOLERANCE (default 40) of RRGGBB per "
    "channel\n"
    "       kivo-picture not-colour FILE X Y RRGGBB [TOLERANCE]   the opposite\n"
    "       kivo-picture count FILE RRGGBB TOLERANCE MINIMUM\n"
    "         exit 0 when at least MINIMUM pixels lie within TOLERANCE of RRGGBB per channel (a thing that "
    "may\n"
    "         be anywhere in the picture, such as a mask on a moving face)\n"
    "       kivo-picture edges FILE\n"
    "         exit 0 when none of the four edge lines (top and bottom row, left and right column) is one\n"
    "         flat colour: a band or a fill beside a picture shows there as a line that never varies\n"
    "       kivo-picture mouth-open PORTRAIT FOLDER FRAMES [OPENING]\n"
    "         writes FOLDER/frame-000.png ... : the portrait with its jaw and lower lip moved down step by\n"
    "         step, closed first and open by OPENING (default 0.35) of the nose-to-chin distance last;\n"
    "         FRAMES from 2 to " +
    std::to_string(kMaxMouthFrames) +
    "\n"
    "       kivo-picture place PRINT OUT WIDTHxHEIGHT X Y PRINTWIDTH\n"
    "         writes OUT: a WIDTHxHEIGHT camera picture of white paper with PRINT on it, PRINTWIDTH pixels\n"
    "         wide, its centre at X Y (from the lower-left corner, y up); the print may reach past the "
    "edges\n"
    "       kivo-picture y4m OUT WIDTHxHEIGHT FRAMES PICTURE...\n"
    "         writes OUT: a YUV4MPEG2 video (4:2:0, 30 frames a second) of the pictures in turn, each\n"
    "         scaled to cover WIDTHxHEIGHT (even sides) around its centre and shown for FRAMES frames\n"
    "Exit status: 0 yes / written, 1 no, 2 bad input.\n";

int Fail(const std::string& message) {
    std::cerr << "kivo-picture: " << message << "\n";
    return 2;
}

// The length and digit tests come first, so stoul cannot throw here. The result is in red, green,
// blue order: 'FF8000' gives (255, 128, 0). On false rgb is left untouched.
bool ParseColour(const std::string& text, cv::Vec3d& rgb) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long v = std::stoul(text, nullptr, 16);
    rgb = cv::Vec3d(double((v >> 16) & 255), double((v >> 8) & 255), double(v & 255));
    return true;
}

int CheckColour(bool wanted, const std::vector<std::string>& args) {
    if (args.size() < 4 || args.size() > 5)
        return Fail(std::string("colour takes FILE X Y RRGGBB [TOLERANCE]\n") + kUsage);
    const cv::Mat picture = cv::imread(args[0], cv::IMREAD_COLOR);
    if (picture.empty()) return Fail(args[0] + " is not a readable picture");
    cv::Vec3d expected;
    if (!ParseColour(args[3], expected)) return Fail("colour " + args[3] + " is not RRGGBB");
    // The caller's y counts up from the bottom while rows count down from the top, so in a picture
    // 480 high a Y of 100 is row 479 - 100 = 379.
    const int x = std::stoi(args[1]), y = picture.rows - 1 - std::stoi(args[2]);
    const double tolerance = args.size() == 5 ? std::stod(args[4]) : 40.0;
    // The whole 5x5 block has to fit, not just its centre: a 640x480 picture takes X from 2 to 637
    // and Y from 2 to 477. Without this the Rect below could reach past the picture and OpenCV
    // would throw.
    if (x < 2 || y < 2 || x + 2 >= picture.cols || y + 2 >= picture.rows)
        return Fail("point " + args[1] + " " + args[2] + " lies outside the " + std::to_string(picture.cols) +
                    "x" + std::to_string(picture.rows) + " picture");
    const cv::Scalar bgr = cv::mean(picture(cv::Rect(x - 2, y - 2, 5, 5)));
    // OpenCV keeps pixels as blue, green, red; the order is turned round here to match
    // ParseColour.
    const cv::Vec3d seen(bgr[2], bgr[1], bgr[0]);
    bool near = true;
    // Each channel has to be within the tolerance, limits included. One channel too far off is
    // enough to make the colour not near, which is what not-colour asks for.
    for (int c = 0; c < 3; ++c) near = near && std::abs(seen[c] - expected[c]) <= tolerance;
    char line[128];
    std::snprintf(line, sizeof line, "%s %s %s: saw %02X%02X%02X, %s %s", args[0].c_str(), args[1].c_str(),
                  args[2].c_str(), int(std::lround(seen[0])), int(std::lround(seen[1])),
                  int(std::lround(seen[2])), wanted ? "wanted" : "not wanted", args[3].c_str());
    std::cout << line << (near == wanted ? "" : " (failed)") << "\n";
    return near == wanted ? 0 : 1;
}

int CountColour(const std::vector<std::string>& args) {
    if (args.size() != 4) return Fail(std::string("count takes FILE RRGGBB TOLERANCE MINIMUM\n") + kUsage);
    const cv::Mat picture = cv::imread(args[0], cv::IMREAD_COLOR);
    if (picture.empty()) return Fail(args[0] + " is not a readable picture");
    cv::Vec3d rgb;
    if (!ParseColour(args[1], rgb)) return Fail("colour " + args[1] + " is not RRGGBB");
    const double tolerance = std::stod(args[2]);
    const long minimum = std::stol(args[3]);
    // The bounds are in OpenCV's blue, green, red order, so rgb is read backwards. For FF8000 with
    // tolerance 40 they run from (-40, 88, 215) to (40, 168, 295), and inRange counts both ends as
    // inside.
    const cv::Scalar low(rgb[2] - tolerance, rgb[1] - tolerance, rgb[0] - tolerance);
    const cv::Scalar high(rgb[2] + tolerance, rgb[1] + tolerance, rgb[0] + tolerance);
    cv::Mat near;
    cv::inRange(picture, low, high, near);
    const long count = cv::countNonZero(near);
    std::cout << args[0] << ": " << count << " pixels near " << args[1] << ", wanted at least " << minimum
              << (count >= minimum ? "" : " (failed)") << "\n";
    return count >= minimum ? 0 : 1;
}

// The spread of a line of pixels: the largest of its three channels' standard deviations. A camera picture
// varies along any line (light, texture, noise); a fill colour does not.
double Spread(const cv::Mat& line) {
    cv::Scalar mean, deviation;
    cv::meanStdDev(line, mean, deviation);
    return std::max({deviation[0], deviation[1], deviation[2]});
}

int CheckEdges(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail(std::string("edges takes FILE\n") + kUsage);
    const cv::Mat picture = cv::imread(args[0], cv::IMREAD_COLOR);
    if (picture.empty()) return Fail(args[0] + " is not a readable picture");
    // Below this a line reads as flat: a plain fill gives 0.
    constexpr double kFlat = 1.0;
    const struct {
        const char* name;
        cv::Mat line;
    } edges[] = {{"top row", picture.row(0)},
                 {"bottom row", picture.row(picture.rows - 1)},
                 {"left column", picture.col(0)},
                 {"right column", picture.col(picture.cols - 1)}};
    bool varied = true;
    for (const auto& edge : edges) {
        const double spread = Spread(edge.line);
        const bool flat = spread < kFlat;
        std::cout << args[0] << ": " << edge.name << " spread " << spread << (flat ? " (flat: failed)" : "")
                  << "\n";
        varied = varied && !flat;
    }
    return varied ? 0 : 1;
}

// Moves the pixels below the mouth down: each row under the upper lip's line is read from higher up, by a
// shift growing from nothing at the inner upper lip to `drop` at the lower lip and holding to the chin, then
// fading back to nothing below the chin; sideways the shift fades out past the jaw's sides. The gap opened
// between the lips is filled dark, as an open mouth shows.
cv::Mat OpenMouth(const cv::Mat& portrait, const FaceShape& shape, double drop) {
    // The numbers are places in the 68-point face shape. They are read once from the unwarped
    // portrait, so all positions below are those of the closed mouth until drop is added.
    const float lipTop = shape[62].y, lipLow = shape[66].y, chin = shape[8].y;
    const float left = shape[4].x, right = shape[12].x, mouthLeft = shape[48].x, mouthRight = shape[54].x;
    const float fadeBelow = std::max(1.0f, (chin - lipTop) * 0.6f);
    cv::Mat mapX(portrait.size(), CV_32F), mapY(portrait.size(), CV_32F);
    for (int y = 0; y < portrait.rows; ++y) {
        // With lipTop 200, lipLow 204, chin 280 and drop 20, row 212 gets 12 / 24 = 0.5, rows 225
        // to 300 get 1, and row 324 gets 1 - 24 / 48 = 0.5. The inner max with 1.0 keeps the
        // division sound when the lips touch and drop is 0.
        float vertical = 0;
        if (y > lipTop && y <= lipLow + drop)
            vertical = float(std::min(1.0, (y - lipTop) / std::max(1.0, lipLow + drop - lipTop)));
        else if (y > lipLow + drop && y <= chin + drop)
            vertical = 1;
        else if (y > chin + drop)
            vertical = std::max(0.0f, 1 - float(y - chin - drop) / fadeBelow);
        for (int x = 0; x < portrait.cols; ++x) {
            const float halfWidth = (right - left) / 2, centre = (right + left) / 2;
            // The fourth power keeps the shift nearly whole across the face and drops it quickly
            // near the jaw's sides: halfway out it is 1 - 0.0625 = 0.94, at the side 0.
            const float across = std::max(0.0f, 1 - std::pow(std::abs(x - centre) / halfWidth, 4.0f));
            mapX.at<float>(y, x) = float(x);
            // remap asks for each output pixel where to read it from, so moving the picture down
            // means subtracting. In the example above, row 224 reads row 204, the lower lip's old
            // place.
            mapY.at<float>(y, x) = float(y - drop * vertical * across);
        }
    }
    cv::Mat opened;
    cv::remap(portrait, opened, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // Below one pixel there is no gap to fill, so the first frame, with drop 0, keeps the closed
    // mouth.
    if (drop >= 1) {
        // The inside of the mouth: an ellipse between the corners, from the upper lip to the moved lower lip.
        const cv::Point2f centre((mouthLeft + mouthRight) / 2,
                                 lipTop + float(drop) / 2 + (lipLow - lipTop) / 2);
        const cv::Size2f size((mouthRight - mouthLeft) * 0.72f, float(drop));
        cv::ellipse(opened, cv::RotatedRect(centre, size, 0), cv::Scalar(30, 20, 60), cv::FILLED,
                    cv::LINE_AA);
    }
    return opened;
}

// A whole number from `low` to `high`, written as nothing else.
bool ParseWhole(const std::string& text, int low, int high, int& value) {
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    return error == std::errc() && end == last && value >= low && value <= high;
}

// A whole number of frames from 2 to kMaxMouthFrames.
bool ParseFrameCount(const std::string& text, int& frames) {
    return ParseWhole(text, 2, kMaxMouthFrames, frames);
}

int MouthOpen(const std::vector<std::string>& args) {
    if (args.size() < 3 || args.size() > 4)
        return Fail(std::string("mouth-open takes PORTRAIT FOLDER FRAMES [OPENING]\n") + kUsage);
    int frames = 0;
    if (!ParseFrameCount(args[2], frames))
        return Fail("FRAMES must be a whole number from 2 to " + std::to_string(kMaxMouthFrames) + ", got '" +
                    args[2] + "'");
    const double opening = args.size() == 4 ? std::stod(args[3]) : 0.35;
    const cv::Mat portrait = cv::imread(args[0], cv::IMREAD_COLOR);
    if (portrait.empty()) return Fail(args[0] + " is not a readable picture");
    auto landmarker = FaceLandmarker::Load(kDefaultFaceModelPath);
    if (!landmarker) return Fail(landmarker.message());
    cv::Mat grey;
    cv::cvtColor(portrait, grey, cv::COLOR_BGR2GRAY);
    const std::vector<FoundFace> faces = (*landmarker)->FindFaces(grey);
    if (faces.empty()) return Fail("no face in " + args[0]);
    const FaceShape& shape = faces.front().shape;
    const double full = opening * (shape[8].y - shape[33].y);
    std::error_code error;
    std::filesystem::create_directories(args[1], error);
    if (error) return Fail("cannot make " + args[1] + ": " + error.message());
    for (int i = 0; i < frames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03d.png", i);
        const cv::Mat frame = OpenMouth(portrait, shape, full * i / (frames - 1));
        if (!cv::imwrite(args[1] + name, frame)) return Fail("cannot write " + args[1] + name);
    }
    std::cout << frames << " frames in " << args[1] << ", the mouth opening by up to " << std::lround(full)
              << " pixels\n";
    return 0;
}

// A whole number from 1 to the largest camera picture side.
bool ParseSide(const std::string& text, int& side) {
    return ParseWhole(text, 1, kMaxPictureSide, side);
}

// WIDTHxHEIGHT, each side from kMinPictureSide to kMaxPictureSide.
bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t by = text.find('x');
    return by != std::string::npos && ParseSide(text.substr(0, by), width) &&
           ParseSide(text.substr(by + 1), height) && width >= kMinPictureSide && height >= kMinPictureSide;
}

std::string SizeError(const std::string& text) {
    return "the picture's size must be WIDTHxHEIGHT, " + std::to_string(kMinPictureSide) + " to " +
           std::to_string(kMaxPictureSide) + " pixels a side, got '" + text + "'";
}

int Place(const std::vector<std::string>& args) {
    if (args.size() != 6)
        return Fail(std::string("place takes PRINT OUT WIDTHxHEIGHT X Y PRINTWIDTH\n") + kUsage);
    int width = 0, height = 0, printWidth = 0;
    if (!ParseSize(args[2], width, height)) return Fail(SizeError(args[2]));
    if (!ParseSide(args[5], printWidth))
        return Fail("PRINTWIDTH must be a whole number of pixels, got '" + args[5] + "'");
    const cv::Mat print = cv::imread(args[0], cv::IMREAD_COLOR);
    if (print.empty()) return Fail(args[0] + " is not a readable picture");
    const double x = std::stod(args[3]), y = height - 1 - std::stod(args[4]);
    // Paper a little short of pure white, as a camera sees it, the print scaled onto it around its centre.
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(244, 246, 246));
    const double scale = double(printWidth) / print.cols;
    const cv::Matx23d place(scale, 0, x - scale * print.cols / 2, 0, scale, y - scale * print.rows / 2);
    cv::warpAffine(print, picture, place, picture.size(), cv::INTER_AREA, cv::BORDER_TRANSPARENT);
    if (!cv::imwrite(args[1], picture)) return Fail("cannot write " + args[1]);
    return 0;
}

// The picture scaled to cover the size and cut to it around its centre, as a camera's frame is filled.
cv::Mat Cover(const cv::Mat& picture, cv::Size size) {
    const double scale = std::max(double(size.width) / picture.cols, double(size.height) / picture.rows);
    const cv::Matx23d cover(scale, 0, (size.width - scale * picture.cols) / 2, 0, scale,
                            (size.height - scale * picture.rows) / 2);
    cv::Mat frame;
    cv::warpAffine(picture, frame, cover, size, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    return frame;
}

// A browser's fake camera plays such a file in a loop. The header gives no colour range; the planes are
// BT.601 with the video range (16 to 235), which is what OpenCV's 4:2:0 conversion writes and what a
// browser assumes.
int WriteY4m(const std::vector<std::string>& args) {
    if (args.size() < 4) return Fail(std::string("y4m takes OUT WIDTHxHEIGHT FRAMES PICTURE...\n") + kUsage);
    int width = 0, height = 0, frames = 0;
    if (!ParseSize(args[1], width, height) || width % 2 || height % 2)
        return Fail(SizeError(args[1]) + " (both sides even)");
    if (!ParseWhole(args[2], 1, kMaxMouthFrames, frames))
        return Fail("FRAMES must be a whole number from 1 to " + std::to_string(kMaxMouthFrames) + ", got '" +
                    args[2] + "'");
    std::vector<cv::Mat> planes;
    for (std::size_t i = 3; i < args.size(); ++i) {
        const cv::Mat picture = cv::imread(args[i], cv::IMREAD_COLOR);
        if (picture.empty()) return Fail(args[i] + " is not a readable picture");
        cv::Mat yuv;
        cv::cvtColor(Cover(picture, {width, height}), yuv, cv::COLOR_BGR2YUV_I420);
        planes.push_back(std::move(yuv));
    }
    const std::string temporary = args[0] + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "YUV4MPEG2 W" << width << " H" << height << " F30:1 Ip A1:1 C420\n";
        for (const cv::Mat& yuv : planes)
            for (int i = 0; i < frames; ++i) {
                out << "FRAME\n";
                out.write(reinterpret_cast<const char*>(yuv.data), std::streamsize(yuv.total()));
            }
        if (!out.flush()) return Fail("cannot write " + temporary);
    }
    std::error_code error;
    std::filesystem::rename(temporary, args[0], error);
    if (error) return Fail("cannot write " + args[0] + ": " + error.message());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Fail(std::string("no command\n") + kUsage);
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "colour") return CheckColour(true, args);
        if (command == "not-colour") return CheckColour(false, args);
        if (command == "count") return CountColour(args);
        if (command == "edges") return CheckEdges(args);
        if (command == "mouth-open") return MouthOpen(args);
        if (command == "place") return Place(args);
        if (command == "y4m") return WriteY4m(args);
        if (command == "--help" || command == "-h") {
            std::cout << kUsage;
            return 0;
        }
    } catch (const std::exception& e) {  // std::stoi and friends on a malformed number
        return Fail(std::string("bad number: ") + e.what());
    }
    return Fail("unknown command " + command + "\n" + kUsage);
}
