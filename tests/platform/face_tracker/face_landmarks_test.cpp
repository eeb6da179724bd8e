// The landmark model on the shared portrait: one face found (not the badge), its thirty points in the
// documented order, the mouth closed; and a model that is missing or wrong is a named error.
#include "platform/face_tracker/face_landmarks.h"

#include <gtest/gtest.h>

#include <fstream>

#include "face_fixture.h"
#include "support/temp_folder.h"

namespace kivo::vision {
namespace {

using testing::Grey;
using testing::Portrait;
using testing::SharedLandmarker;

TEST(FaceLandmarks, ThePortraitHasOneFaceWithItsThirtyPointsInOrder) {
    ASSERT_FALSE(Portrait().empty()) << testing::PortraitPath();
    const std::vector<FoundFace> faces = SharedLandmarker().FindFaces(Grey(Portrait()));
    ASSERT_EQ(faces.size(), 1u);
    const cv::Rect box = faces[0].box;
    // The face lies at about x 180–265, y 85–170.
    EXPECT_GT((box & cv::Rect(180, 85, 85, 85)).area(), 0.7 * 85 * 85) << box;

    const TrackShape p = ToTrackShape(faces[0].shape);
    const cv::Rect2f around(box.x - 0.15f * box.width, box.y - 0.15f * box.height, 1.3f * box.width,
                            1.3f * box.height);
    for (int i = 0; i < kTrackPointCount; ++i)
        EXPECT_TRUE(around.contains(p[i])) << "point " << i << " " << p[i];
    auto above = [&](int a, int b) { EXPECT_LT(p[a].y, p[b].y) << a << " above " << b; };
    auto leftOf = [&](int a, int b) { EXPECT_LT(p[a].x, p[b].x) << a << " left of " << b; };
    // The person's right is the picture's left (the picture is not mirrored).
    for (int i = 0; i < 8; ++i) leftOf(i, i + 1);         // jaw, right ear to left ear
    for (int i : {9, 10, 11, 12, 13}) leftOf(i, i + 1);   // brows, right outer to left outer
    for (int i : {18, 19, 20}) leftOf(i, i + 1);          // eye corners
    for (int eye = 18; eye <= 21; ++eye) above(eye, 16);  // eyes above the nose tip
    for (int brow = 9; brow <= 14; ++brow) above(brow, 18 + (brow - 9) * 4 / 6);
    above(15, 16), above(16, 17);                         // nose: bridge, tip, below
    for (int lip = 22; lip <= 29; ++lip) above(17, lip);  // the nose above the mouth
    for (int lip = 22; lip <= 29; ++lip) above(lip, 4);   // the mouth above the chin
    leftOf(0, 18), leftOf(21, 8);                         // ears outside the eyes
    leftOf(22, 28), leftOf(28, 25);                       // mouth corners either side
    // The mouth pair reads closed by the app's rule (open above 13 picture pixels): the smile parts the
    // lips by a tenth of the eye distance, well short of an open mouth.
    const float eyes = float(cv::norm(p[21] - p[18]));
    const float gap = float(cv::norm(p[kMouthLower] - p[kMouthUpper]));
    EXPECT_LE(p[kMouthUpper].y, p[kMouthLower].y);
    EXPECT_LE(gap, 13) << "lip gap " << gap << " px, eyes " << eyes << " px apart";
    EXPECT_LT(gap / eyes, 0.15f) << "lip gap " << gap << " px, eyes " << eyes << " px apart";
}

// The detector also fires on the round badge of the suit (on the portrait as it is, 512 pixels wide); the
// face check tells the badge from the face, and hands back the face's shape refitted on its own axes.
TEST(FaceLandmarks, TheFaceCheckTellsTheBadgeFromTheFace) {
    const cv::Mat grey = Grey(Portrait());
    const struct {
        const char* what;
        cv::Rect2f box;
        bool face;
    } cases[] = {{"face", {179, 83, 88, 88}, true},
                 {"badge", {123, 330, 105, 105}, false},
                 {"suit", {269, 333, 73, 73}, false},
                 {"background", {50, 50, 100, 100}, false}};
    for (const auto& c : cases) {
        const FaceShape shape = SharedLandmarker().Fit(grey, c.box);
        const std::optional<FaceShape> confirmed = SharedLandmarker().ConfirmFace(grey, shape);
        ASSERT_EQ(confirmed.has_value(), c.face) << c.what;
        if (!confirmed) continue;
        double moved = 0;
        for (int i = 0; i < kShapePointCount; ++i) moved += cv::norm((*confirmed)[i] - shape[i]);
        EXPECT_LT(moved / kShapePointCount, 3) << c.what << ": the refit wandered off the face";
    }
}

TEST(FaceLandmarks, AMissingOrWrongModelIsANamedError) {
    TempFolder dir;
    std::ofstream(dir / "notes.dat") << "not a landmark model";
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{dir / "missing.dat", "no such file"},
                 {dir.path(), "no such file"},
                 {dir / "notes.dat", "not a landmark model"}};
    for (const auto& c : cases) {
        auto model = FaceLandmarker::Load(c.path);
        ASSERT_FALSE(model.ok()) << c.path;
        EXPECT_NE(model.message().find(c.path), std::string::npos) << model.message();
        EXPECT_NE(model.message().find(c.reason), std::string::npos) << model.message();
    }
}

}  // namespace
}  // namespace kivo::vision
