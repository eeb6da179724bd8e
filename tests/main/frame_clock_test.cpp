// The window's frame clock: steps follow the wall clock (so a slow machine shows the splash for its real
// 1.6 s), stalls are cut short, a pause is not played; headless and scripted runs keep their fixed step.
#include "main/frame_clock.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace kivo::testing {
namespace {

using Clock = FrameClock::Clock;

Clock::time_point At(double seconds) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

// The wall time at which the main menu's splash gives way, on a machine that draws 15 frames a second of
// the 30 asked for.
double SplashEndsAtWallTime(bool followWallClock) {
    TestHost host;
    host.AddShippedScreens();
    host.Open("KivoMainMenu");
    FrameClock clock(1.0f / 30, followWallClock);
    for (int frame = 0; frame < 150; ++frame) {
        const double wall = frame / 15.0;
        host.dt = clock.Step(At(100 + wall));
        host.Step();
        Node* splash = host.At("Canvas/SplashScreen");
        if (frame > 0 && splash && !splash->activeInHierarchy()) return wall;
    }
    return -1;
}

TEST(FrameClock, ASlowedWindowStillShowsTheSplashFor1_6SecondsOfWallTime) {
    EXPECT_NEAR(SplashEndsAtWallTime(true), 1.6, 1.0 / 15 + 1e-9) << "within a frame of the real 1.6 s";
    EXPECT_GT(SplashEndsAtWallTime(false), 3.1) << "a fixed step at half the frame rate runs at half speed";
}

TEST(FrameClock, StepsAreTheTimeSinceTheLastFrameCutAtAStallAndFixedAfterARestart) {
    FrameClock clock(1.0f / 30, true);
    EXPECT_FLOAT_EQ(clock.Step(At(10)), 1.0f / 30) << "the first frame has no last one";
    EXPECT_FLOAT_EQ(clock.Step(At(10.05)), 0.05f);
    EXPECT_FLOAT_EQ(clock.Step(At(12)), float(FrameClock::kMaxStepSeconds)) << "a 2 s stall";
    clock.Restart();
    EXPECT_FLOAT_EQ(clock.Step(At(60)), 1.0f / 30) << "the paused minute is not played";
    EXPECT_FLOAT_EQ(clock.Step(At(60.02)), 0.02f);

    FrameClock fixed(0.1f, false);
    for (double wall : {0.0, 0.5, 7.0}) EXPECT_FLOAT_EQ(fixed.Step(At(wall)), 0.1f) << wall;
}

}  // namespace
}  // namespace kivo::testing
