// The host's tracker parts and small widgets: a marker's content switched with its tracking, its pose from
// the tracked item's matrix, animator states and sprites by name.
#include <gtest/gtest.h>

#include "host/collider.h"
#include "host/image_target.h"
#include "host/mesh_renderer.h"
#include "host/sprite_sheet.h"
#include "host/ui/animator.h"
#include "host/ui/audio_player.h"
#include "host/ui/sprite_image.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Builds small scenes on a fresh TestHost, calls a component directly, then reads back its state,
// its node or the host's log. The marker test depends on its order: the content is switched off
// first, so that ShowAt has something to switch on while it places the node. The animator and
// sprite tests pair known names with unknown ones, since an unknown name is reported in the log
// and does not stop the caller.
TEST(ImageTargets, ContentOnTheNodeAndEverythingBelowFollowsTracking) {
    TestHost host;
    Node* rig = host.scene->CreateNode("rig");
    rig->localPosition = {5, 0, 0};
    rig->SetLocalEulerAngles({0, 90, 0});
    rig->localScale = {2, 2, 2};
    Node* markerNode = host.scene->CreateNode("marker", rig);
    auto* target = markerNode->AddComponent<ImageTarget>();
    auto* own = markerNode->AddComponent<MeshRenderer>();
    Node* hidden = host.scene->CreateNode("hidden", markerNode);
    hidden->SetActive(false);
    // This collider sits below an inactive node, so a search that skips inactive children would
    // leave it enabled after HideContent.
    auto* deep = host.scene->CreateNode("deep", hidden)->AddComponent<BoxCollider>();
    auto* sound = host.scene->CreateNode("sound", markerNode)->AddComponent<AudioPlayer>();

    target->HideContent();
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(deep->enabled()) << "inactive children are switched too";
    EXPECT_TRUE(sound->enabled()) << "only renderers and colliders belong to the content";

    const Vec3 at{0.5f, -1, 3};
    const Quat turn = Quat::Euler(10, 200, 30);
    // The parent is moved, turned and scaled by 2, so the tracked matrix written straight into the
    // local pose would put the marker elsewhere. The checks below read the world pose.
    target->ShowAt(Trackable{"7", "Kartu_Zephra_1", Mat4::TRS(at, turn, {1, 1, 1})});
    EXPECT_TRUE(own->enabled());
    EXPECT_TRUE(deep->enabled());
    Vec3 p = markerNode->position();
    EXPECT_NEAR(p.x, at.x, 1e-4f);
    EXPECT_NEAR(p.y, at.y, 1e-4f);
    EXPECT_NEAR(p.z, at.z, 1e-4f);
    EXPECT_LT(Quat::Angle(markerNode->rotation(), turn), 0.1f) << "the world rotation, under a turned parent";
}

TEST(Animators, PlayNamedStatesPerLayerAndRefuseUnknownOnes) {
    TestHost host;
    auto* animator = host.scene->CreateNode("panel")->AddComponent<Animator>();
    animator->states = {"ScanFound", "ScanNotFound"};
    host.Step(2);
    animator->Play("ScanFound", 0, 0.25f);
    EXPECT_EQ(animator->currentState(0), "ScanFound");
    EXPECT_FLOAT_EQ(animator->startNormalizedTime(0), 0.25f);
    EXPECT_DOUBLE_EQ(animator->startTime(0), host.scene->time());
    EXPECT_EQ(animator->currentState(1), "");

    // A refused name changes nothing: layer 0 stays on ScanFound and the play count stays at 1.
    animator->Play("ScanLost");
    EXPECT_EQ(animator->currentState(0), "ScanFound");
    EXPECT_EQ(animator->playCount(), 1);
    EXPECT_TRUE(host.log.Contains("animator on 'panel' has no state 'ScanLost'"));
}

TEST(Animators, ShowOrHideTheirNodeForStatesWithAPose) {
    TestHost host;
    Node* drawer = host.scene->CreateNode("drawer");
    auto* animator = drawer->AddComponent<Animator>();
    animator->states = {"Open", "Close", "Wiggle"};
    animator->showStates = {"Open"};
    animator->hideStates = {"Close"};
    drawer->SetActive(false);
    host.Step(1);
    // The order matters: Wiggle is in neither list, so it is played once while the node is shown
    // and once while it is hidden, and must leave both as they are. The first step also needs Play
    // to work on an inactive node.
    for (auto [state, shown] :
         {std::pair{"Open", true}, {"Wiggle", true}, {"Close", false}, {"Wiggle", false}}) {
        animator->Play(state);
        EXPECT_EQ(drawer->activeSelf(), shown) << state;
    }
}

TEST(SpriteImages, ShowSpritesOfTheirSheetByName) {
    TestHost host;
    auto* image = host.scene->CreateNode("portrait")->AddComponent<SpriteImage>();
    image->sheet = SpriteSheet::StandIn("Portraits", std::vector<Sprite>{{"PP_Zephra", 120, 80}});
    image->SetSprite("PP_Zephra");
    ASSERT_NE(image->FindSprite(), nullptr);
    EXPECT_EQ(image->FindSprite()->width, 120);
    EXPECT_TRUE(host.log.Texts(LogLevel::Warning).empty());

    // Only the case of one letter differs, so the look-up is case-sensitive. The image still keeps
    // the name it was given.
    image->SetSprite("PP_zephra");
    EXPECT_EQ(image->FindSprite(), nullptr);
    EXPECT_EQ(image->sprite, "PP_zephra");
    EXPECT_TRUE(host.log.Contains("sprite sheet 'Portraits' has no sprite 'PP_zephra'"));
}

}  // namespace
}  // namespace kivo::testing
