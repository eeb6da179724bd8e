// kivo-marker: the print designer's tool for recognition data.
//   build IMAGE --name NAME --width METRES -o OUT   writes recognition data
//   score IMAGE                                     0-100 with its reasons, a warning below 75
//   check-set DIR                                   pairs of prints too alike to tell apart
//   detect DATA_DIR IMAGE                           finds the prints of DATA_DIR in a still picture
//   track DATA_DIR FRAME...                         runs the live tracker over camera frames in order
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/desktop/desktop_file_system.h"
#include "platform/print_tracker/print_detector.h"
#include "platform/print_tracker/print_pose.h"
#include "platform/print_tracker/recognition_data_builder.h"
#include "platform/print_tracker/tracking_engine.h"

namespace fs = std::filesystem;
using namespace kivo::vision;

namespace {

// Builds, rates, compares and finds recognition data from the command line. main picks the command
// and hands it the remaining arguments; each command checks its own arguments, reports failures on
// stderr and returns one of these three exit codes. Scoring and comparing get their data through
// DataOf, which also accepts plain pictures, while detection loads recognition data files only.
// Comparing and detecting rely on positions: a print's number in the index or the detector is its
// place in the vector filled alongside.
constexpr int kOk = 0, kNothing = 1, kBadInput = 2;

int Usage() {
    std::cerr << "usage: kivo-marker build IMAGE --name NAME --width METRES -o OUT\n"
                 "       kivo-marker score IMAGE\n"
                 "       kivo-marker check-set DIR\n"
                 "       kivo-marker detect DATA_DIR IMAGE\n"
                 "       kivo-marker track DATA_DIR FRAME...\n";
    return kBadInput;
}

// A print's picture is a few megabytes at most; a larger file is no print and is refused unread.
constexpr std::size_t kMaxPictureBytes = 64 << 20;

// Decodes a picture file. Only a regular file is read, so a pipe or a device cannot hold the tool.
kivo::Result<cv::Mat> LoadPicture(const std::string& path) {
    kivo::Result<kivo::Bytes> bytes = kivo::DesktopFileSystem().ReadAll(path, kMaxPictureBytes);
    if (!bytes) return kivo::Result<cv::Mat>::Error(bytes.message());
    cv::Mat picture;
    if (!bytes->empty()) picture = cv::imdecode(*bytes, cv::IMREAD_COLOR);
    if (picture.empty()) return kivo::Result<cv::Mat>::Error(path + ": not a picture that can be read");
    return picture;
}

bool ReadPicture(const std::string& path, cv::Mat& picture) {
    kivo::Result<cv::Mat> read = LoadPicture(path);
    if (!read) {
        std::cerr << "kivo-marker: " << read.message() << "\n";
        return false;
    }
    picture = std::move(*read);
    return true;
}

// A picture's recognition data for scoring and comparing: a recognition-data file as it is, a picture built
// with a placeholder name.
kivo::Result<RecognitionData> DataOf(const std::string& path) {
    if (fs::path(path).extension() == ".kvrd") return ReadRecognitionDataFile(path);
    kivo::Result<cv::Mat> picture = LoadPicture(path);
    if (!picture) return kivo::Result<RecognitionData>::Error(picture.message());
    kivo::Result<RecognitionData> data = BuildRecognitionData(*picture, "print", 0.05f);
    if (!data) return kivo::Result<RecognitionData>::Error(path + ": " + data.message());
    data->name = fs::path(path).stem().string();
    return data;
}

int Build(const std::vector<std::string>& args) {
    std::string image, name, out;
    float width = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Takes the following argument and moves i past it, so the loop does not read the value as
        // an argument of its own. At the end of the list it gives an empty string, which the
        // checks further down refuse.
        auto next = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (args[i] == "--name")
            name = next();
        else if (args[i] == "--width") {
            const std::string w = next();
            char* end = nullptr;
            width = std::strtof(w.c_str(), &end);
            // strtof stops at the first character it cannot use: '0.2m' leaves end at the 'm' and
            // is refused. An empty text leaves end at the terminator and would pass as 0, hence
            // the separate test.
            if (w.empty() || *end != '\0') {
                std::cerr << "kivo-marker: --width needs a number of metres, got '" << w << "'\n";
                return kBadInput;
            }
        } else if (args[i] == "-o")
            out = next();
        else if (image.empty())
            image = args[i];
        else
            return Usage();
    }
    // A width of 0 stands for one that was not given, so '--width 0' ends in the usage text too.
    if (image.empty() || name.empty() || out.empty() || width == 0) return Usage();
    cv::Mat picture;
    if (!ReadPicture(image, picture)) return kBadInput;
    kivo::Result<RecognitionData> data = BuildRecognitionData(picture, name, width);
    if (!data) {
        std::cerr << "kivo-marker: " << image << ": " << data.message() << "\n";
        return kBadInput;
    }
    if (kivo::Status s = WriteRecognitionDataFile(*data, out); !s) {
        std::cerr << "kivo-marker: " << s.message() << "\n";
        return kBadInput;
    }
    std::cout << out << ": " << name << ", " << data->keypoints.size() << " keypoints, "
              << data->trackPoints.size() << " track points\n";
    return kOk;
}

int Score(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    kivo::Result<RecognitionData> data = DataOf(args[0]);
    if (!data) {
        std::cerr << "kivo-marker: " << data.message() << "\n";
        return kBadInput;
    }
    const PrintScore s = ScorePrint(*data);
    std::cout << "score " << s.score << "\n";
    for (const std::string& r : s.reasons) std::cout << "  " << r << "\n";
    // A low score only adds this line; the exit code stays kOk.
    if (s.score < kMinPrintScore)
        std::cout << "warning: below " << kMinPrintScore << ", the print will be hard to recognise\n";
    return kOk;
}

// Lists the folder itself without its subfolders and passes over names that start with a dot.
// Directory iteration has no set order, so the paths are sorted to keep print numbers and output
// the same from run to run.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

int CheckSet(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    std::error_code error;
    if (!fs::is_directory(args[0], error)) {
        std::cerr << "kivo-marker: " << args[0] << ": not a folder\n";
        return kBadInput;
    }
    std::vector<RecognitionData> set;
    // A file that yields no data is reported and left out, and the rest are still compared; it
    // does not change the exit code.
    for (const std::string& f : FilesIn(args[0])) {
        kivo::Result<RecognitionData> data = DataOf(f);
        if (!data)
            std::cerr << "kivo-marker: skipped " << data.message() << "\n";
        else
            set.push_back(std::move(*data));
    }
    // The index shortlists the pairs worth a geometric check, as the detector would.
    TargetIndex index;
    // Prints are added in the order of set, so target b in the matches and votes below is set[b].
    for (const RecognitionData& d : set) index.Add(d.descriptors, d.keypoints);
    int alike = 0;
    double worst = 0;
    std::vector<IndexMatch> matches;
    std::vector<int> votes;
    for (std::size_t a = 0; a < set.size(); ++a) {
        index.Query(set[a].descriptors, 64, matches, votes);
        for (std::size_t b = 0; b < set.size(); ++b) {
            // The index also holds the print being asked about, which is passed over here. Pairs
            // with fewer than 20 votes are dropped before the geometric check and so do not count
            // towards worst.
            if (b == a || votes[b] < 20) continue;
            std::vector<cv::Point2f> from, to;
            for (const IndexMatch& m : matches) {
                if (m.target != int(b)) continue;
                from.push_back(set[a].keypoints[std::size_t(m.query)].pt);
                to.push_back(set[b].keypoints[std::size_t(m.train)].pt);
            }
            // The share is measured against set[a]'s keypoints, so it depends on the direction: 60
            // inliers are 0.20 of 300 keypoints but 0.40 of 150. That is why b runs over the whole
            // set and not just the prints after a.
            const double share = SimilarityInliers(from, to) / double(set[a].keypoints.size());
            worst = std::max(worst, share);
            if (share > kTooAlikeShare) {
                std::printf("%s %s %.0f %% of features match\n", set[a].name.c_str(), set[b].name.c_str(),
                            share * 100);
                ++alike;
            }
        }
    }
    std::printf(
        "%zu prints, %d pairs too alike (above %.0f %% of features matching; the most alike pair: %.0f %%)\n",
        set.size(), alike, kTooAlikeShare * 100, worst * 100);
    // For this command kNothing means that at least one pair was too alike.
    return alike ? kNothing : kOk;
}

// The recognition data of a folder, files that cannot be read skipped with a message; false (with a
// message) when the folder is missing or holds none.
bool ReadDataFolder(const std::string& dir, std::vector<RecognitionData>& set) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        std::cerr << "kivo-marker: " << dir << ": not a folder\n";
        return false;
    }
    for (const std::string& f : FilesIn(dir)) {
        kivo::Result<RecognitionData> data = ReadRecognitionDataFile(f);
        if (!data)
            std::cerr << "kivo-marker: skipped " << data.message() << "\n";
        else
            set.push_back(std::move(*data));
    }
    if (set.empty()) std::cerr << "kivo-marker: " << dir << ": no recognition data\n";
    return !set.empty();
}

// Corners of a print, origin at the picture's top-left corner (the tracker puts pixel centres at whole
// numbers), each divided by `scale`.
void PrintCorners(const Quad& corners, double scale) {
    for (const cv::Point2f& c : corners) std::printf(" %.2f %.2f", (c.x + 0.5) / scale, (c.y + 0.5) / scale);
    std::printf("\n");
}

int Detect(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage();
    std::vector<RecognitionData> set;
    if (!ReadDataFolder(args[0], set)) return kBadInput;
    PrintDetector detector;
    std::vector<Target> targets;
    for (RecognitionData& data : set) {
        targets.push_back(MakeTarget(std::move(data)));
        detector.Add(targets.back());
    }
    cv::Mat picture;
    if (!ReadPicture(args[1], picture)) return kBadInput;
    // Detection works at a camera's size; a large photo is searched at a reduced copy.
    const double scale = std::min(1.0, 960.0 / std::max(picture.cols, picture.rows));
    cv::Mat gray;
    cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
    if (scale < 1) cv::resize(gray, gray, cv::Size(), scale, scale, cv::INTER_AREA);
    kivo::TrackingHint reason = kivo::TrackingHint::None;
    const std::vector<Detection> found = detector.Detect(targets, gray, {}, 4, true, reason);
    for (const Detection& d : found) {
        std::printf("%s", targets[std::size_t(d.target)].data.name.c_str());
        PrintCorners(ProjectOutline(targets[std::size_t(d.target)], d.homography), scale);
    }
    if (found.empty() && reason != kivo::TrackingHint::None)
        std::cerr << "kivo-marker: nothing found (" << ToString(reason) << ")\n";
    return found.empty() ? kNothing : kOk;
}

// The live tracker over the frames in order, one frame a thirtieth of a second after the other, as the
// tracker's step mode runs it: per frame, each print it reports as `INDEX NAME` and its four corners.
int Track(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    std::vector<RecognitionData> set;
    if (!ReadDataFolder(args[0], set)) return kBadInput;
    TrackingEngine engine;
    for (RecognitionData& data : set) engine.AddTarget(std::move(data));
    bool any = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        cv::Mat picture;
        if (!ReadPicture(args[i], picture)) return kBadInput;
        const EngineFrame out =
            engine.Process(picture, double(i - 1) / 30, DefaultIntrinsics(picture.cols, picture.rows));
        for (const EngineItem& item : out.items) {
            std::printf("%zu %s", i - 1, item.name.c_str());
            PrintCorners(item.corners, 1);
            any = true;
        }
    }
    return any ? kOk : kNothing;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "build") return Build(args);
        if (command == "score") return Score(args);
        if (command == "check-set") return CheckSet(args);
        if (command == "detect") return Detect(args);
        if (command == "track") return Track(args);
    } catch (const std::exception& e) {
        std::cerr << "kivo-marker: " << e.what() << "\n";
        return kBadInput;
    }
    return Usage();
}
