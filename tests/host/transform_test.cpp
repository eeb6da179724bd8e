// World and local poses, reparenting and Euler angles.
#include <gtest/gtest.h>

#include "support/expect_near.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Sets poses on nodes and quaternions and compares what they read back within a small tolerance.
// Reparenting with true must rework the child's local pose so that its world pose holds; with
// false the local pose stays and the world pose changes. Turned and scaled parents make a mix-up
// of local and world values show.
TEST(Transform, ReparentingKeepsOrDropsTheWorldPose) {
    TestHost host;
    Node* parent = host.scene->CreateNode("parent");
    parent->localPosition = {10, 0, 0};
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->localScale = {2, 2, 2};
    Node* child = host.scene->CreateNode("child");
    child->localPosition = {1, 2, 3};

    child->SetParent(parent, true);
    ExpectNear(child->position(), {1, 2, 3});
    ExpectNear(child->lossyScale(), {1, 1, 1});

    Node* other = host.scene->CreateNode("other");
    other->localPosition = {1, 0, 0};
    other->SetParent(parent, false);
    // A quarter turn about y maps +x to -z, scaled by 2.
    ExpectNear(other->position(), {10, 0, -2});
}

TEST(Transform, EulerAnglesRoundTripInDegrees) {
    // The last set must come back as 350 and 270, not as the equal turns -10 and -90.
    for (Vec3 e : {Vec3{0, 180, 0}, Vec3{30, 45, 60}, Vec3{350, 10, 270}}) {
        Quat q = Quat::Euler(e);
        ExpectNear(q.EulerAngles(), e, 1e-2f);
    }
    Quat half = Quat::Euler(0, 180, 0);
    ExpectNear(half * Vec3{0, 0, 1}, {0, 0, -1});
}

TEST(Transform, WorldRotationSetUnderATurnedParent) {
    TestHost host;
    Node* parent = host.scene->CreateNode("p");
    parent->SetEulerAngles({0, 0, 90});
    Node* child = host.scene->CreateNode("c", parent);
    // Stored as the local rotation, this would leave the child 90 degrees off, because the parent
    // is turned about z.
    child->SetRotation(Quat::Euler(0, 180, 0));
    EXPECT_LT(Quat::Angle(child->rotation(), Quat::Euler(0, 180, 0)), 0.01f);
}

}  // namespace
}  // namespace kivo::testing
