// Which clears a frame keeps: one row a frame's shape, with the clears the frame and each pass must make.
#include "platform/gfx/clear_plan.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host/mesh.h"
#include "host/texture.h"
#include "platform/gfx/projection.h"

namespace kivo::testing {
namespace {

constexpr Rect kWhole{0, 0, 100, 200};

const auto kCamera = std::make_shared<ImageTexture>(8, 6);  // no alpha: opaque
const auto kSheet = std::make_shared<RgbaTexture>(8, 6);    // alpha: may show through
const auto kMesh = std::make_shared<Mesh>("M", std::vector<Vec3>{{0, 0, 1}});

CameraPass Pass(Rect viewport, PassClear clear) {
    CameraPass pass;
    pass.viewport = viewport;
    pass.clear = clear;
    return pass;
}

CameraPass WithPicture(CameraPass pass, const Texture& picture) {
    pass.picture = BackgroundPicture{&picture};
    return pass;
}

CameraPass WithMesh(CameraPass pass) {
    MeshDraw mesh;
    mesh.mesh = kMesh.get();
    pass.meshes.push_back(mesh);
    return pass;
}

CameraPass WithWidget(CameraPass pass, const Texture* picture, Rect rect, float turn = 0, float alpha = 1) {
    WidgetDraw w;
    w.kind = WidgetKind::Picture;
    w.picture = picture;
    w.rect = rect;
    w.turn = turn;
    w.color.a = alpha;
    pass.interface.push_back(w);
    return pass;
}

// The card scanner's shape: the camera picture behind, then the models with a depth clear of their own.
std::vector<CameraPass> Scanner(const Texture& picture) {
    return {WithPicture(Pass(kWhole, PassClear::Color), picture), WithMesh(Pass(kWhole, PassClear::Depth))};
}

struct Row {
    const char* name;
    std::vector<CameraPass> passes;
    std::vector<bool> scaledMeshes;
    Clears frame;
    std::vector<Clears> expected;
};

class Planning : public ::testing::TestWithParam<Row> {};

TEST_P(Planning, KeepsOnlyTheClearsThatShow) {
    const Row& row = GetParam();
    DrawList list;
    list.cameras = row.passes;
    const ClearPlan plan = PlanClears(list, kWhole, row.scaledMeshes);
    auto text = [](Clears c) {
        return std::string(c.color ? "colour" : "-") + "/" + (c.depth ? "depth" : "-");
    };
    EXPECT_EQ(text(plan.frame), text(row.frame)) << "the frame's clear";
    ASSERT_EQ(plan.passes.size(), row.expected.size());
    for (std::size_t i = 0; i < row.expected.size(); ++i)
        EXPECT_EQ(text(plan.passes[i]), text(row.expected[i])) << "pass " << i;
}

const Rect kHalf{0, 0, 100, 100};
const Rect kNone{0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Frames, Planning,
    ::testing::Values(
        // The opaque camera picture covers its pass: neither the frame's colours nor the pass's are cleared,
        // and only the models' pass clears depth.
        Row{"ScannerOverOpaquePicture", Scanner(*kCamera), {}, {}, {{}, {false, true}}},
        // A picture with alpha may show what is under it.
        Row{"ScannerOverPictureWithAlpha", Scanner(*kSheet), {}, {}, {{true, false}, {false, true}}},
        // Models drawn into a frame of their own read none of the frame's depth.
        Row{"ScannerWithScaledModels", Scanner(*kCamera), {false, true}, {}, {{}, {}}},
        // A first pass over half the frame leaves the frame's colours to clear; the models of a later pass
        // that clears nothing read the depth as the frame's clear and the first pass's leave it.
        Row{"HalfThenModelsWithoutClear",
            {Pass(kHalf, PassClear::Color), WithMesh(Pass(kWhole, PassClear::Nothing))},
            {},
            {true, true},
            {{true, true}, {}}},
        // A pass that draws nothing is no first pass.
        Row{"EmptyFirstPass",
            {Pass(kNone, PassClear::Color), Pass(kWhole, PassClear::Color)},
            {},
            {},
            {{}, {true, false}}},
        // A full-screen opaque picture as the first widget covers its pass (the face screen's photo); turned,
        // or see-through, or cut short, it does not.
        Row{"OpaqueFullScreenWidget",
            {WithWidget(Pass(kWhole, PassClear::Color), kCamera.get(), kWhole)},
            {},
            {},
            {{}}},
        Row{"TurnedFullScreenWidget",
            {WithWidget(Pass(kWhole, PassClear::Color), kCamera.get(), kWhole, 10)},
            {},
            {},
            {{true, false}}},
        Row{"SeeThroughFullScreenWidget",
            {WithWidget(Pass(kWhole, PassClear::Color), kCamera.get(), kWhole, 0, 0.5f)},
            {},
            {},
            {{true, false}}},
        Row{"WidgetShortOfTheViewport",
            {WithWidget(Pass(kWhole, PassClear::Color), kCamera.get(), kHalf)},
            {},
            {},
            {{true, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a mesh can land: the box round its projected points inside the viewport, all of it for a point
// behind the eye.
TEST(ProjectedReach, BoxesThePointsInsideTheViewport) {
    const Mat4 ortho = Orthographic(-1, 1, -1, 1, -10, 10);
    const Rect vp{10, 20, 200, 100};
    const std::vector<Vec3> inside{{-0.5f, -0.5f, 0}, {0.5f, 0, 0}};
    EXPECT_EQ(ProjectedReach(inside, ortho, vp), (Rect{60, 45, 100, 25}));
    const std::vector<Vec3> pastTheRight{{0.5f, 0, 0}, {3, 0.5f, 0}};
    EXPECT_EQ(ProjectedReach(pastTheRight, ortho, vp), (Rect{160, 70, 50, 25}));
    const Mat4 perspective = Perspective(60, 2, 0.1f, 100);
    const std::vector<Vec3> behind{{0, 0, 1}, {0, 0, -1}};
    EXPECT_EQ(ProjectedReach(behind, perspective, vp), vp);
    EXPECT_EQ(ProjectedReach({}, ortho, vp).width, 0);
}

}  // namespace
}  // namespace kivo::testing
