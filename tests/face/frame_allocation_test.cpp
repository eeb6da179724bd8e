// The face mask and the head-anchored model allocate nothing per frame.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "face/face_ar_manager.h"
#include "face_screen.h"

namespace kivo::testing {
namespace {

// With faceTracked false the surface still polls the tracker each frame but finds no face, which
// is a path of its own.
struct SteadyFrame {
    const char* name;
    const char* surface;
    bool faceTracked;
};

class FrameAllocations : public ::testing::TestWithParam<SteadyFrame> {};

TEST_P(FrameAllocations, NoneInASteadyFrame) {
    FaceScreen f;
    if (GetParam().faceTracked) f.tracker.ShowFace(Landmarks(100, 50));
    f.Open({GetParam().surface});
    f.host.Get<FaceARManager>("ARCamera/HeadAnchor/FaceARManager")->SelectedFaceAR("Zephra_2");
    f.host.Run(1);  // past the start-up, the first picture and the picker's button preparations
    const int readsBefore = f.tracker.landmarkReads;

    // The number is copied out while the counter is alive and checked after it is gone, so the
    // assertions' own allocations stay out of it.
    long allocations = 0;
    {
        AllocationCounter counter;
        f.host.Step(5);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // Without this check a surface that had stopped working would pass with zero allocations.
    EXPECT_EQ(f.tracker.landmarkReads, readsBefore + 5) << "the frames did follow the face";
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameAllocations,
                         ::testing::Values(SteadyFrame{"MaskTracked", "MaskSurface", true},
                                           SteadyFrame{"MaskLost", "MaskSurface", false},
                                           SteadyFrame{"HeadTracked", "HeadSurface", true},
                                           SteadyFrame{"HeadLost", "HeadSurface", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// This shows that the replaced operator new is in effect; if it were not, the zeros above would
// prove nothing. The count is read before the assertion, which may allocate.
TEST(FrameAllocationCounter, SeesAnAllocation) {
    AllocationCounter counter;
    auto* p = new int(7);
    const long seen = counter.count();
    delete p;
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace kivo::testing
