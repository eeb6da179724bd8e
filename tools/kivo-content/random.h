// A small seeded generator whose sequence is fixed by this file alone (the standard distributions are not
// the same on every library), so the same seed text draws the same picture everywhere.
#pragma once

#include <cstdint>
#include <string_view>

namespace kivo::content {

class Random {
  public:
    explicit Random(std::string_view seed) {
        uint64_t h = 1469598103934665603ull;  // FNV-1a of the seed text
        for (unsigned char c : seed) h = (h ^ c) * 1099511628211ull;
        state_ = h;
    }
    uint64_t Next() {  // splitmix64
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return int(Next() % uint64_t(n)); }
    bool Chance(double p) { return Unit() < p; }

  private:
    uint64_t state_;
};

}  // namespace kivo::content
