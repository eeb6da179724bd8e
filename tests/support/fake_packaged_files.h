// Packaged-file extraction for tests: each copy completes a set number of frames after it starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/services/packaged_files.h"

namespace kivo::testing {

class FakePackagedFileExtractor : public PackagedFileExtractor {
  public:
    explicit FakePackagedFileExtractor(std::string persistentDataPath)
        : folder_(std::move(persistentDataPath)) {}

    Routine Extract(std::string fileName, std::function<void(const std::string& path)> done) override {
        started.push_back(fileName);
        for (int i = 0; i < framesToComplete; ++i) co_await WaitForFrame{};
        done(folder_ + "/" + fileName);
    }

    int framesToComplete = 3;
    std::vector<std::string> started;

  private:
    std::string folder_;
};

}  // namespace kivo::testing
