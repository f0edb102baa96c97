/*
 * Steps a 64-bit state and mixes it into 32-bit numbers; randf and randi_range draw through randi,
 * so each call moves the one shared sequence on.
 */
#include "platform/device/random.h"

#include <chrono>

#include "platform/device/files.h"

uint64_t Random::secure_seed() {
    uint64_t s = 0;
    if (Files::secure_random_bytes(reinterpret_cast<uint8_t*>(&s), sizeof s)) return s;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// PCG32 (XSH RR).
void Random::set_seed(uint64_t seed) {
    _seed = seed;
    _state = 0;
    // The increment must be odd for the state to pass through all 2^64 values.
    _inc = (seed << 1u) | 1u;
    randi();
    _state += 0x853c49e6748fea9bULL ^ seed;
    randi();
}

uint32_t Random::randi() {
    uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Random::randf() {
    return static_cast<double>(randi()) / 4294967296.0;
}

int64_t Random::randi_range(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    // Rejection keeps every value equally likely.
    uint64_t draw = (static_cast<uint64_t>(randi()) << 32) | randi();
    if (span == 0) return static_cast<int64_t>(draw);
    // The limit is a multiple of span: for span 6 the remainder is 3, so the top four draws are
    // redrawn.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    while (draw >= limit) draw = (static_cast<uint64_t>(randi()) << 32) | randi();
    return lo + static_cast<int64_t>(draw % span);
}
