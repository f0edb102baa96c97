// Random: the platform's generator, for randomness that need not repeat.
//
// Cosmetic choices (sound variants, idle timings, gestures) and the seeds of new
// games draw from it; draws that must repeat on every device use KvPrng. The
// tree's generator is seeded from the system's secure source, or from --seed.
#pragma once

#include <cstdint>

class Random {
  public:
    explicit Random(uint64_t seed = 0) { set_seed(seed); }
    // A seed from the secure source (the clock when that fails).
    static uint64_t secure_seed();

    void set_seed(uint64_t seed);
    uint64_t seed() const { return _seed; }
    uint32_t randi();
    // [0, 1)
    double randf();
    // Whole number in [lo, hi] (hi < lo gives lo).
    int64_t randi_range(int64_t lo, int64_t hi);
    double randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }

  private:
    uint64_t _seed = 0;
    uint64_t _state = 0;
    uint64_t _inc = 0;
};
