// Counts the heap allocations this test program makes while a counter is alive; at other times the
// program's operator new only allocates, so other tests are not disturbed.
#pragma once

namespace kivo::testing {

class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    long count() const;
};

}  // namespace kivo::testing
