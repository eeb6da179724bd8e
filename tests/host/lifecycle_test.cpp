// The order of component callbacks, deferred destruction and creation during a walk.
#include <gtest/gtest.h>

#include "spy.h"
#include "support/test_host.h"

namespace kivo::testing {

// Puts recording components through creation, switching, stepping and destruction, then compares
// the exact sequence of callbacks they leave behind. The records share this one static list, which
// outlives a test, so the fixture empties it before each one. The host belongs to the fixture, so
// nodes and frames start afresh.
std::vector<std::string> Spy::events;

namespace {

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override { Spy::events.clear(); }
    TestHost host;
};

TEST_F(Lifecycle, CallbacksRunInOrderFromCreationToDestruction) {
    Node* n = host.scene->CreateNode("n");
    n->SetActive(false);
    AddSpy(n, "a");
    EXPECT_TRUE(Spy::events.empty()) << "a component on an inactive node is not awoken";
    n->SetActive(true);
    host.Step(2);
    n->SetActive(false);
    host.Step();
    n->SetActive(true);
    // No frame is stepped after this, so the closing OnDisable and OnDestroy have to come from
    // within this call.
    host.scene->Destroy(n);
    EXPECT_EQ(Spy::events,
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update",
                                        "a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateAndOnlyWhileEnabled) {
    Node* n = host.scene->CreateNode("n");
    Spy* s = AddSpy(n, "s");
    // Switched off before its first frame, the spy gets neither Start nor Update from the next
    // step; Start waits for the first frame that finds it enabled.
    s->SetEnabled(false);
    host.Step();
    s->SetEnabled(true);
    host.Step();
    s->SetEnabled(false);
    s->SetEnabled(true);
    host.Step();
    EXPECT_EQ(Spy::events,
              (std::vector<std::string>{"s:Awake", "s:OnEnable", "s:OnDisable", "s:OnEnable", "s:Start",
                                        "s:Update", "s:OnDisable", "s:OnEnable", "s:Update"}));
}

class Spawner : public Component {
  public:
    void Start() override { AddSpy(scene().CreateNode("spawned"), "child"); }
};

TEST_F(Lifecycle, ANodeCreatedDuringTheStartWalkStartsExactlyOnce) {
    host.scene->CreateNode("spawner")->AddComponent<Spawner>();
    // Three frames give a child passed over by the running walk time to start later, and let a
    // repeated Start show up.
    host.Step(3);
    std::vector<std::string> starts;
    for (auto& e : Spy::events)
        if (e == "child:Start") starts.push_back(e);
    EXPECT_EQ(starts.size(), 1u);
    ASSERT_NE(host.Find("spawned"), nullptr);
}

TEST_F(Lifecycle, DestructionTakesEffectAtTheEndOfTheFrame) {
    Node* victim = host.scene->CreateNode("victim");
    Ref<Node> weak = victim;
    Ref<Spy> spy = AddSpy(victim, "v");
    class Killer : public Component {
      public:
        Ref<Node> target;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!target) return;
            scene().Destroy(target.get());
            // Read in the same Update as the Destroy call, so true means the reference still finds
            // its node until the frame ends.
            sawAliveAfterDestroy = static_cast<bool>(target);
        }
    };
    auto* killer = host.scene->CreateNode("killer")->AddComponent<Killer>();
    killer->target = victim;
    host.Step();
    EXPECT_TRUE(killer->sawAliveAfterDestroy);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(spy);
    EXPECT_EQ(host.Find("victim"), nullptr);
}

TEST_F(Lifecycle, DeactivatingAParentDisablesEveryActiveDescendantOnce) {
    Node* parent = host.scene->CreateNode("parent");
    Node* child = host.scene->CreateNode("child", parent);
    Node* hidden = host.scene->CreateNode("hidden", parent);
    AddSpy(child, "c");
    hidden->SetActive(false);
    AddSpy(hidden, "h");
    // Drops c's Awake and OnEnable, which came from AddSpy; h has recorded nothing, since its node
    // was already inactive.
    Spy::events.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Spy::events, (std::vector<std::string>{"c:OnDisable", "c:OnEnable"}));
    EXPECT_FALSE(hidden->activeInHierarchy());
}

}  // namespace
}  // namespace kivo::testing
