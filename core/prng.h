// KvPrng: the seeded 32-bit generator behind every random draw that must repeat.
//
// A mulberry32 step over one 32-bit state. The same seed gives the same
// outputs, draw for draw and bit for bit, on every device and build, so
// boards, first players, slips, names and rewards replay exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class KvPrng {
  public:
    static constexpr uint64_t MASK = 4294967295ull;

    uint32_t a = 0;

    static KvPrng make(int64_t seed);
    // A real in [0, 1).
    double next();
    // floor(next() * n); in 0..n - 1 for n >= 1.
    int64_t below(int64_t n);
    template <typename T>
    void shuffle(std::vector<T>& list) {
        if (list.size() < 2) return;
        for (size_t i = list.size() - 1; i >= 1; --i) {
            size_t j = static_cast<size_t>(below(static_cast<int64_t>(i) + 1));
            std::swap(list[i], list[j]);
        }
    }
    static uint32_t u32(int64_t x) { return static_cast<uint32_t>(static_cast<uint64_t>(x)); }
    static uint32_t imul32(uint32_t x, uint32_t y) { return x * y; }
};
