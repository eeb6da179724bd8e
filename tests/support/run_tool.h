// Runs a command-line tool of the build through the shell, keeping its exit status and both outputs.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kivo::testing {

struct ToolRun {
    int exit;
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A path as one shell word (the tests' paths hold no quote).
inline std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// `args` goes to the shell as it stands (quote paths); the outputs are kept in files of `dir`.
inline ToolRun RunTool(const std::filesystem::path& tool, const std::string& args,
                       const std::filesystem::path& dir) {
    const std::string command =
        tool.string() + " " + args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
}

}  // namespace kivo::testing
