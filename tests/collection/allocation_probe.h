// Measures the largest single heap allocation made while a probe is alive, to show a reader never sizes
// a buffer from an untrusted count.
#pragma once

#include <cstddef>

namespace kivo::test {

class AllocationProbe {
  public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;
    std::size_t largest() const;
};

}  // namespace kivo::test
