// The allocation probe: this test program's operator new records request sizes while a probe is alive.
#include "collection/allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_probing{false};
std::atomic<std::size_t> g_largest{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_probing.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kivo::test {

AllocationProbe::AllocationProbe() {
    g_largest = 0;
    g_probing = true;
}

AllocationProbe::~AllocationProbe() {
    g_probing = false;
}

std::size_t AllocationProbe::largest() const {
    return g_largest;
}

}  // namespace kivo::test
