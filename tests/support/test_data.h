// The shared test pictures: the folder the test command names in KIVO_TESTDATA, else the one beside the
// project.
#pragma once

#include <cstdlib>
#include <string>

namespace kivo::testing {

inline std::string TestDataPath(const std::string& name) {
    const char* folder = std::getenv("KIVO_TESTDATA");
    return std::string(folder && *folder ? folder : KIVO_SOURCE_DIR "/../shared/testdata") + "/" + name;
}

}  // namespace kivo::testing
