// The kivo-save tool, run as a program on files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_tool.h"

namespace {

namespace fs = std::filesystem;

// Runs the built kivo-save program through RunTool and checks its exit status, its printed text
// and the files it leaves. The fixture makes a fresh folder before a test and removes it
// afterwards, so the tests share no files. A command is one string with quoted paths from In,
// while the checks open the same files directly through dir. An ASSERT on a preparing write ends
// the test early, because the later steps read that file.
const fs::path kTool = fs::path(KIVO_BINARY_DIR) / "tools" / "kivo-save" / "kivo-save";

using kivo::testing::Slurp;

class KivoSaveTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/kivo-save-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    using Run = kivo::testing::ToolRun;

    Run Tool(const std::string& args) { return kivo::testing::RunTool(kTool, args, dir); }

    std::string In(const std::string& name) const {
        std::string quoted = "'";
        quoted += (dir / name).string();
        quoted += '\'';
        return quoted;
    }

    fs::path dir;
};

TEST_F(KivoSaveTest, WriteThenDumpShowsEntriesAndBookkeeping) {
    ASSERT_EQ(Tool("write " + In("s.dat") + " Kartu_Boni Kartu_Cici Tattoo_Dodo Tattoo_Eko Kartu_Fifi").exit,
              0);
    const Run dump = Tool("dump " + In("s.dat"));
    EXPECT_EQ(dump.exit, 0) << dump.err;
    // Five names give capacity 8, so a dump that printed the entry count in its place would fail.
    EXPECT_EQ(
        dump.out,
        "Kartu_Boni\nKartu_Cici\nTattoo_Dodo\nTattoo_Eko\nKartu_Fifi\nentries=5 capacity=8 version=5\n");

    ASSERT_EQ(Tool("write " + In("empty.dat")).exit, 0);
    EXPECT_EQ(fs::file_size(dir / "empty.dat"), 455u);
}

TEST_F(KivoSaveTest, ResaveReproducesTheFileAndStartsMissingOnesEmpty) {
    ASSERT_EQ(Tool("write " + In("s.dat") + " a b c").exit, 0);
    ASSERT_EQ(Tool("resave " + In("s.dat") + " " + In("r.dat")).exit, 0);
    EXPECT_EQ(Slurp(dir / "r.dat"), Slurp(dir / "s.dat"));

    ASSERT_EQ(Tool("resave " + In("missing.dat") + " " + In("new.dat")).exit, 0);
    EXPECT_EQ(fs::file_size(dir / "new.dat"), 455u);
}

TEST_F(KivoSaveTest, CheckAndResaveRejectDamagedFilesWithTheReason) {
    ASSERT_EQ(Tool("write " + In("s.dat") + " a b").exit, 0);
    EXPECT_EQ(Tool("check " + In("s.dat")).exit, 0);
    // Even an empty save takes 455 bytes, so a cut at 300 falls inside the structure whatever
    // names were written.
    fs::resize_file(dir / "s.dat", 300);

    const Run check = Tool("check " + In("s.dat"));
    EXPECT_NE(check.exit, 0);
    EXPECT_NE(check.err.find("byte 273: the stream ends inside the list's class"), std::string::npos)
        << check.err;
    EXPECT_NE(Tool("check " + In("missing.dat")).exit, 0);

    const Run resave = Tool("resave " + In("s.dat") + " " + In("r.dat"));
    EXPECT_NE(resave.exit, 0);
    // A refused input must leave no output file behind, not even a partial one.
    EXPECT_FALSE(fs::exists(dir / "r.dat"));
    EXPECT_EQ(Tool("frobnicate").exit, 2);
}

// A device or a pipe is no save file: the tool says so at once instead of reading forever or aborting.
TEST_F(KivoSaveTest, DevicesAndPipesAreRefusedWithoutWaiting) {
    // Nothing opens this pipe for writing, so a plain blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::string& path : {std::string("'/dev/zero'"), In("pipe")}) {
        const Run dump = Tool("dump " + path);
        EXPECT_EQ(dump.exit, 1) << path;
        EXPECT_NE(dump.err.find("not a regular file"), std::string::npos) << dump.err;
    }
}

}  // namespace
