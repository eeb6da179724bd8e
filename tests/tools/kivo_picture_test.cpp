// The kivo-picture tool as a program: a face sequence's frame count is checked before anything is read or
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(KIVO_BINARY_DIR) / "tools" / "kivo-picture" / "kivo-picture";

TEST(KivoPicture, MouthOpenRefusesAFrameCountOutside2To1000AndWritesNothing) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    TempFolder dir;
    const std::string portrait = std::string(KIVO_SOURCE_DIR) + "/content/faces/astronaut.png";
    for (const std::string frames : {"100000", "1001", "1", "8x", "-3"}) {
        const ToolRun run =
            RunTool(kTool, "mouth-open '" + portrait + "' '" + dir / "sequence" + "' " + frames, dir.path());
        EXPECT_EQ(run.exit, 2) << frames;
        EXPECT_EQ(run.err,
                  "kivo-picture: FRAMES must be a whole number from 2 to 1000, got '" + frames + "'\n");
        EXPECT_FALSE(fs::exists(dir / "sequence")) << frames;
    }
}

}  // namespace
}  // namespace kivo::testing
