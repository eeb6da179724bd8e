// kivo-face: prints every face of a picture, largest first, with its thirty landmark points; can draw them.
// `kivo-face compact-model` writes the compact landmark model from the full one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/face_tracker/compact_landmark_model.h"
#include "platform/face_tracker/face_landmarks.h"

namespace {

using namespace kivo::vision;

// Goes to standard output for --help, and to standard error through Fail, after the reason, when
// the arguments are wrong.
constexpr const char* kUsage =
    "usage: kivo-face [--face-model PATH] [--small] [--draw OUT.png] PICTURE\n"
    "  Prints one line per face, largest first: its box (x y w h) and its thirty points (sixty numbers),\n"
    "  in pixels of the picture with the origin at its top-left corner.\n"
    "  --face-model PATH  the 68-point landmark model (default "
    "/usr/share/dlib/shape_predictor_68_face_landmarks.dat)\n"
    "  --small            also finds faces down to 36 pixels wide (a group photo), looking at the picture\n"
    "                     enlarged up to 6000 pixels on its long side: slower and more memory\n"
    "  --draw OUT.png     also writes the picture with the boxes and the numbered points drawn\n"
    "Exit status: 0 a face was found, 1 none, 2 bad input.\n"
    "usage: kivo-face compact-model FULL_MODEL OUT\n"
    "  Writes the compact landmark model (docs/face.md) made from the full 68-point model: the same bytes\n"
    "  every time. --face-model takes either file.\n";

// Small pictures are searched enlarged, so faces down to about 50 pixels are found; --small enlarges
// further, for the detector's 80 pixels to meet faces of 36, as far as the enlarged picture stays a size
// the detector can take.
double SearchScale(cv::Size size, bool small) {
    // The long side must not be zero, which main ensures by refusing an empty picture first. A
    // 320-pixel picture gives 640 / 320 = 2; from 640 pixels up the scale stays 1, so nothing is
    // ever shrunk.
    const double longSide = std::max(size.width, size.height);
    const double scale = std::max(1.0, 640.0 / longSide);
    if (!small) return scale;
    constexpr double kSmallestFace = 36, kDetectorFace = 80, kLongestLook = 6000;
    // With --small, a long side of 1000 gives min(2.22, 6) = 2.22, and 4000 gives min(2.22, 1.5) =
    // 1.5. At 8000 the limit would be 0.75, so the outer max holds the scale at 1. Below 288
    // pixels the ordinary scale is already the larger, and --small changes nothing.
    return std::max(scale, std::min(kDetectorFace / kSmallestFace, kLongestLook / longSide));
}

// Returns the bad-input exit status, so callers can report and leave in one return statement.
int Fail(const std::string& message) {
    std::cerr << "kivo-face: " << message << "\n";
    return 2;
}

// Paints into the given picture itself, so its pixels are no longer the original afterwards.
void Draw(cv::Mat& picture, const std::vector<FoundFace>& faces) {
    // Marks grow with the picture: a long side of 4000 gives size 4, so box lines are 8 pixels
    // thick and dots have radius 10. The max(1, ...) keeps both visible on small pictures, where
    // the int cast would give 0.
    const double size = std::max(picture.cols, picture.rows) / 1000.0;
    for (const FoundFace& face : faces) {
        cv::rectangle(picture, face.box, cv::Scalar(255, 160, 0), std::max(1, int(2 * size)));
        const TrackShape points = ToTrackShape(face.shape);
        for (int i = 0; i < kTrackPointCount; ++i) {
            const cv::Point2f p = points[std::size_t(i)];
            // Colours are in BGR order: the two mouth points come out red, the others green.
            const bool mouthPair = i == kMouthUpper || i == kMouthLower;
            cv::circle(picture, p, std::max(1, int(2.5 * size)),
                       mouthPair ? cv::Scalar(0, 0, 255) : cv::Scalar(0, 255, 0), cv::FILLED, cv::LINE_AA);
            cv::putText(picture, std::to_string(i), p + cv::Point2f(3, -3), cv::FONT_HERSHEY_PLAIN,
                        0.6 * size + 0.3, cv::Scalar(0, 255, 255), 1, cv::LINE_AA);
        }
    }
}

// Written beside the destination first, so a failed write never leaves a partial model under its name.
int WriteCompactModel(const std::string& fullPath, const std::string& outPath) {
    auto model = CompactLandmarkModelFromFull(fullPath);
    if (!model) return Fail(model.message());
    const std::vector<std::uint8_t> bytes = EncodeCompactLandmarkModel(*model);
    const std::string partPath = outPath + ".part";
    std::ofstream out(partPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the stream state
    // before the rename. A failed open also ends up there, since writing to a failed stream does
    // nothing.
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(partPath, outPath, ec);
    if (!out || ec) {
        std::filesystem::remove(partPath, ec);
        return Fail(outPath + ": cannot write the compact model");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Recognised only as the first argument; a picture of that name needs a path such as
    // ./compact-model.
    if (argc >= 2 && std::string(argv[1]) == "compact-model") {
        if (argc != 4)
            return Fail(std::string("compact-model needs the full model and the output\n") + kUsage);
        return WriteCompactModel(argv[2], argv[3]);
    }
    std::string picturePath, drawPath, modelPath = kDefaultFaceModelPath;
    bool small = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--small") {
            small = true;
        } else if (a == "--draw" || a == "--face-model") {
            // The bound is checked before ++i steps onto the value. The value is taken as it
            // stands, even with a leading dash, and a repeated option keeps the last one.
            if (i + 1 >= argc) return Fail(a + " needs a value\n" + kUsage);
            (a == "--draw" ? drawPath : modelPath) = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return Fail("unknown option " + a + "\n" + kUsage);
        } else if (picturePath.empty()) {
            picturePath = a;
        } else {
            return Fail(std::string("one picture at a time\n") + kUsage);
        }
    }
    if (picturePath.empty()) return Fail(std::string("no picture given\n") + kUsage);

    cv::Mat picture;
    try {
        picture = cv::imread(picturePath, cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
    }
    // Catches both an empty result from imread and an exception swallowed above; the grey
    // conversion below needs a picture with pixels.
    if (picture.empty()) return Fail(picturePath + ": not a picture that decodes");
    auto model = FaceLandmarker::Load(modelPath);
    if (!model) return Fail(model.message());

    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    // The boxes and points are used below without scaling back, so FindFaces has to return them in
    // the coordinates of the picture as loaded.
    const std::vector<FoundFace> faces =
        (*model)->FindFaces(grey, {.scale = SearchScale(picture.size(), small)});
    for (const FoundFace& face : faces) {
        std::printf("%d %d %d %d", face.box.x, face.box.y, face.box.width, face.box.height);
        for (const cv::Point2f& p : ToTrackShape(face.shape)) std::printf(" %.1f %.1f", p.x, p.y);
        std::printf("\n");
    }
    // Runs after the faces are printed and even when there are none, so a failed write gives
    // status 2 with the output already out, and takes precedence over status 1.
    if (!drawPath.empty()) {
        Draw(picture, faces);
        bool written = false;
        try {
            written = cv::imwrite(drawPath, picture);
        } catch (const cv::Exception&) {
        }
        if (!written) return Fail(drawPath + ": cannot write the drawn picture");
    }
    if (faces.empty()) {
        std::cerr << "kivo-face: " << picturePath << ": no face found\n";
        return 1;
    }
    return 0;
}
