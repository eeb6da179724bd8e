// Test folders under the system's temporary folder.
#include "support/temp_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <vector>

namespace kivo {

// Makes a uniquely named folder on construction and deletes it on destruction.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivo-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp writes the final name into its argument, so it needs a writable, terminated copy.
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("cannot make a folder from " + pattern);
    path_ = buffer.data();
}

TempFolder::~TempFolder() {
    // Takes a removal error that would otherwise throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace kivo
