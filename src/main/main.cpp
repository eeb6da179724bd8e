// kivo: the desktop program.
#include <iostream>

#include "main/program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = kivo::ParseArguments(args);
    // The whole command line is parsed first, so a bad argument ends with exit code 2 even beside
    // --help; --help in turn wins over --version.
    if (!options) {
        std::cerr << "kivo: " << options.message() << "\n" << kivo::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << kivo::Usage();
        return 0;
    }
    if (options->version) {
        std::cout << "kivo " << kivo::ProgramVersion() << "\n";
        return 0;
    }
    return kivo::RunProgram(*options, std::cout, std::cerr);
}
