// Share requests on the desktop: always logged; the file handed to the opener as one argument, never
// through a shell; nothing run when no opener is installed.
#include "platform/desktop/desktop_share_sheet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/services/debug_log.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace kivo {
namespace {

const ShareRequest RequestFor(const std::string& file) {
    return {file, "Share Kivo", "Download Brisko Brisko AR Tatoo"};
}

class DesktopShareSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetSink(&log);
        std::ofstream(photo) << "png";
    }
    void TearDown() override { Debug::SetSink(nullptr); }

    RecordingLog log;
    TempFolder folder;
    std::string photo = folder / "shared img.png";
    int lookups = 0;
};

TEST_F(DesktopShareSheetTest, WithoutAnOpenerTheRequestIsLoggedAndNothingRuns) {
    DesktopShareSheet sheet([&]() -> std::optional<std::string> {
        ++lookups;
        return std::nullopt;
    });
    const Status status = sheet.Share(RequestFor(photo));
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("no desktop opener"), std::string::npos) << status.message();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(
        log.Texts(LogLevel::Info),
        std::vector<std::string>{"Share: file \"" + photo +
                                 "\", subject \"Share Kivo\", text \"Download Brisko Brisko AR Tatoo\""});
}

TEST_F(DesktopShareSheetTest, AMissingFileIsAnErrorAndTheOpenerIsNotAskedFor) {
    DesktopShareSheet sheet([&]() -> std::optional<std::string> {
        ++lookups;
        return "/bin/true";
    });
    const Status status = sheet.Share(RequestFor(folder / "never written.png"));
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("never written.png"), std::string::npos) << status.message();
    EXPECT_EQ(lookups, 0);
    EXPECT_TRUE(log.Contains("Share: file"));
}

// The opener is a script that writes down the arguments it was given. A name with spaces and a ";" shows
// whether the path went through a shell or was split.
TEST_F(DesktopShareSheetTest, TheOpenerGetsTheAbsolutePathAsItsOnlyArgument) {
    const std::string tricky = folder / "shared img; touch injected.png";
    std::ofstream(tricky) << "png";
    const std::string record = folder / "arguments.txt";
    const std::string opener = folder / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << ".part'\nmv '"
                          << record << ".part' '" << record << "'\n";
    ::chmod(opener.c_str(), 0755);

    DesktopShareSheet sheet([&]() -> std::optional<std::string> { return opener; });
    const Status status = sheet.Share(RequestFor(tricky));
    ASSERT_TRUE(status.ok()) << status.message();

    // Share returns without waiting for the opener, which writes its record last.
    ASSERT_TRUE(kivo::testing::WaitUntil([&] { return std::filesystem::exists(record); }))
        << "the opener never ran";
    std::ifstream in(record);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), "1\n" + tricky + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "injected.png"));
    EXPECT_FALSE(std::filesystem::exists("injected.png"));
}

}  // namespace
}  // namespace kivo
