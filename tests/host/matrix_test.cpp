// 4 × 4 matrices: the product, the turn about z, and setting a node from a matrix.
#include <gtest/gtest.h>

#include "support/expect_near.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

TEST(Matrix, TheProductAppliesTheRightHandMatrixFirst) {
    const Mat4 turn = Mat4::RotationZ(90);
    const Mat4 move = Mat4::TRS({5, 0, 0}, Quat::Identity(), {1, 1, 1});
    ExpectNear((turn * move).MultiplyPoint({1, 0, 0}), {0, 6, 0});
    ExpectNear((move * turn).MultiplyPoint({1, 0, 0}), {5, 1, 0});
    EXPECT_EQ(Mat4::FromColumns((turn * move).m.data()).m[13], (turn * move)(1, 3)) << "column by column";
}

TEST(Matrix, ANodeSetFromAMatrixTakesItsTranslationRotationAndColumnLengths) {
    TestHost host;
    Node* node = host.scene->CreateNode("anchor");
    const Quat turn = Quat::Euler(10, 200, 35);
    SetLocalFromMatrix(*node, Mat4::TRS({1, -2, 30}, turn, {2, 0.5f, 3}));
    ExpectNear(node->localPosition, {1, -2, 30});
    EXPECT_LT(Quat::Angle(node->localRotation, turn), 0.1f);
    ExpectNear(node->localScale, {2, 0.5f, 3});

    // A column's length counts its fourth entry too, and the up axis only has to come nearest to column 1.
    Mat4 m = Mat4::Identity();
    m(3, 0) = 1;     // column 0: (1, 0, 0, 1)
    m(0, 1) = 0.2f;  // column 1 leans towards x
    SetLocalFromMatrix(*node, m);
    EXPECT_NEAR(node->localScale.x, std::sqrt(2.f), 1e-5f);
    ExpectNear(node->localRotation * Vec3{0, 0, 1}, {0, 0, 1});
    ExpectNear(node->localRotation * Vec3{0, 1, 0}, Vec3{0.2f, 1, 0}.Normalized());
}

}  // namespace
}  // namespace kivo::testing
