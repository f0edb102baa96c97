/*
 * Steps a 32-bit state, mixes a copy of it into a fraction below one, and scales that fraction
 * into bounded whole numbers.
 */
#include "core/prng.h"

#include <cmath>

KvPrng KvPrng::make(int64_t seed) {
    KvPrng r;
    r.a = u32(seed);
    return r;
}

double KvPrng::next() {
    a = a + 1831565813u;
    uint32_t t = a;
    t = imul32(t ^ (t >> 15), t | 1u);
    t = t ^ (t + imul32(t ^ (t >> 7), t | 61u));
    return static_cast<double>(t ^ (t >> 14)) / 4294967296.0;
}

int64_t KvPrng::below(int64_t n) {
    return static_cast<int64_t>(std::floor(next() * static_cast<double>(n)));
}
