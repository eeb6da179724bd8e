// Routines: the first step inside the starting call, later steps on the right frames, and their end.
#include <gtest/gtest.h>

#include "spy.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

class Stepper : public Component {
  public:
    // Not owned. It must point to a vector before a routine starts, because Note dereferences it
    // unchecked and the first step already runs inside StartRoutine.
    std::vector<std::string>* log = nullptr;
    // Entries pair a text with the frame it was logged in, such as "first@1", so one comparison
    // checks both order and timing.
    void Note(const std::string& s) { log->push_back(s + "@" + std::to_string(scene().frameCount())); }
    Routine Timed() {
        Note("first");
        co_await WaitForSeconds{0.6};
        Note("after 0.6");
        co_await WaitForFrame{};
        Note("next frame");
        co_await WaitForEndOfFrame{};
        Note("end of frame");
    }
    // Never returns by itself, so a tick missing from the log means the host ended the routine.
    Routine Forever() {
        for (;;) {
            Note("tick");
            co_await WaitForFrame{};
        }
    }
};

class Routines : public ::testing::Test {
  protected:
    // With dt at 0.1, frame n falls at t = n * 0.1. The draw step writes to the same log as the
    // routines, so an entry's place before or after "draw@n" tells on which side of drawing it
    // ran.
    Routines() {
        host.dt = 0.1f;
        host.registry.Register<Spy>();
        node = host.scene->CreateNode("n");
        stepper = node->AddComponent<Stepper>();
        stepper->log = &log;
        host.scene->SetDrawStep(
            [this](Scene& s) { log.push_back("draw@" + std::to_string(s.frameCount())); });
    }
    TestHost host;
    Node* node;
    Stepper* stepper;
    std::vector<std::string> log;
};

TEST_F(Routines, StepsRunInsideTheStartingCallThenOnTheirFrames) {
    host.Step();  // frame 1, t = 0.1
    stepper->StartRoutine(stepper->Timed());
    EXPECT_EQ(log, (std::vector<std::string>{"draw@1", "first@1"}));
    log.clear();
    // Frames 2 to 8. In frame 8 the WaitForFrame step comes before the draw, and the
    // WaitForEndOfFrame step after it in the same frame.
    host.Step(7);  // t = 0.8: 0.6 s after 0.1 is reached on frame 7 (t = 0.7)
    EXPECT_EQ(log, (std::vector<std::string>{"draw@2", "draw@3", "draw@4", "draw@5", "draw@6", "after 0.6@7",
                                             "draw@7", "next frame@8", "draw@8", "end of frame@8"}));
}

TEST_F(Routines, DeactivationEndsTheRoutineForGood) {
    stepper->StartRoutine(stepper->Forever());
    host.Step(2);
    node->SetActive(false);
    host.Step(2);
    node->SetActive(true);
    // The node is active again here, so a routine that was merely paused would add ticks and push
    // the count past 3.
    host.Step(2);
    int ticks = 0;
    // Searching from position 0 matches only at the start of an entry, so the "draw@" entries are
    // not counted.
    for (auto& e : log) ticks += e.rfind("tick", 0) == 0;
    EXPECT_EQ(ticks, 3) << "one inside the call, two frames, none after deactivation";
}

TEST_F(Routines, StartingOnAnInactiveNodeDoesNothingButLogs) {
    node->SetActive(false);
    stepper->StartRoutine(stepper->Forever());
    // No frame has been stepped, so there are no draw entries either; an empty log means that not
    // even the first step ran.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(host.log.Contains("inactive"));
}

class SelfHider : public Component {
  public:
    // 1 once the first step has finished; 2 would mean the routine was resumed after hiding its
    // node.
    int after = 0;
    Routine HideThenContinue() {
        node().SetActive(false);
        ++after;  // the current step runs to its end
        co_await WaitForFrame{};
        ++after;
    }
};

TEST_F(Routines, ARoutineThatHidesItsOwnNodeFinishesItsStepAndStops) {
    auto* s = host.scene->CreateNode("self")->AddComponent<SelfHider>();
    s->StartRoutine(s->HideThenContinue());
    host.Step(3);
    EXPECT_EQ(s->after, 1);
}

TEST_F(Routines, AScreenChangeEndsTheRoutinesOfTheOldScreen) {
    host.AddScreen("A", R"({"nodes":[{"name":"holder","components":[{"type":"Spy","label":"a"}]}]})");
    host.AddScreen("B", R"({"nodes":[]})");
    host.Open("A");
    // This Stepper sits on a node of screen A, unlike the fixture's own, so its routine is tied to
    // that screen.
    auto* holderStepper = host.At("holder")->AddComponent<Stepper>();
    holderStepper->log = &log;
    holderStepper->StartRoutine(holderStepper->Forever());
    host.scene->LoadScreen("B");
    host.Step();  // the change happens at the end of this frame
    // Drops what the starting call and frame 1 logged, leaving only frames after the change. The
    // draw step belongs to the scene and goes on logging.
    log.clear();
    host.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"draw@2", "draw@3", "draw@4"}));
    EXPECT_EQ(host.scene->activeScreen(), "B");
}

TEST_F(Routines, AGatedScreenChangeWaitsWhileTheOldScreenRunsOnAndHappensOnceTheGateOpens) {
    host.AddScreen("A", R"({"nodes":[{"name":"holder"}]})");
    host.AddScreen("B", R"({"nodes":[]})");
    host.Open("A");
    auto* holderStepper = host.At("holder")->AddComponent<Stepper>();
    holderStepper->log = &log;
    holderStepper->StartRoutine(holderStepper->Forever());
    std::vector<std::string> asked;
    bool ready = false;
    // The gate is asked once in each frame while the change is pending. It reads ready by
    // reference, so setting the flag later changes its next answer.
    host.scene->SetScreenGate([&](const std::string& name) {
        asked.push_back(name);
        return ready;
    });
    host.scene->LoadScreen("B");
    host.Step(2);
    EXPECT_EQ(host.scene->activeScreen(), "A");
    EXPECT_EQ(log, (std::vector<std::string>{"tick@0", "tick@1", "draw@1", "tick@2", "draw@2"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"B", "B"}));
    ready = true;
    log.clear();
    // Frame 3 asks a third time and gets true; frame 4 has nothing pending and asks no more, hence
    // three calls in all.
    host.Step(2);
    // The old screen's routine runs in the frame the gate opens and ends with the change after it.
    EXPECT_EQ(host.scene->activeScreen(), "B");
    EXPECT_EQ(log, (std::vector<std::string>{"tick@3", "draw@3", "draw@4"}));
    EXPECT_EQ(asked.size(), 3u);
}

class Thrower : public Component {
  public:
    Routine Fails() {
        // Waiting first moves the throw out of the StartRoutine call and into a step resumed by
        // the host.
        co_await WaitForFrame{};
        throw std::runtime_error("boom");
    }
};

TEST_F(Routines, AFailureInsideARoutineIsLoggedWhereTheHostResumesIt) {
    auto* t = host.scene->CreateNode("t")->AddComponent<Thrower>();
    t->StartRoutine(t->Fails());
    // The exception must not escape Step, or the check below would not be reached.
    host.Step(2);
    EXPECT_TRUE(host.log.Contains("boom"));
}

}  // namespace
}  // namespace kivo::testing
