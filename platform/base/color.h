// Color: an RGBA colour with float channels in 0..1 (sRGB, straight alpha).
//
// The colour operations of the game ("darkened", "lightened", "at alpha") are
// here so every drawer means the same thing by them. +, - and x scalar work
// channel by channel on the straight values (alpha included), so a tween can
// drive a colour as `from + (to - from) * k`; values outside 0..1 on the way
// (an overshooting ease) are clamped only when packed. std::hash<Color> lets
// colours key a cache.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // From 0xRRGGBB (opaque).
    static constexpr Color hex(uint32_t rgb) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                1.0f};
    }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }

    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    constexpr Color operator*(double k) const { return *this * static_cast<float>(k); }

    // Each of red, green and blue multiplied by 1 - k.
    constexpr Color darkened(float k) const { return {r * (1 - k), g * (1 - k), b * (1 - k), a}; }
    // Each of red, green and blue moved toward 1 by k.
    constexpr Color lightened(float k) const {
        return {r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color lerp(const Color& p, const Color& q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
                p.a + (q.a - p.a) * t};
    }

    // Packed as bytes R, G, B, A in memory order (little-endian uint32).
    uint32_t to_rgba8() const {
        auto q = [](float v) {
            return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        return q(r) | (q(g) << 8) | (q(b) << 16) | (q(a) << 24);
    }
    static constexpr Color from_rgba8(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
};

inline constexpr Color operator*(float k, const Color& c) {
    return c * k;
}

template <>
struct std::hash<Color> {
    size_t operator()(const Color& c) const noexcept {
        // Equal colours hash alike: + 0.0f turns -0 into +0, as == sees them.
        const float ch[4] = {c.r + 0.0f, c.g + 0.0f, c.b + 0.0f, c.a + 0.0f};
        uint64_t h = 1469598103934665603ull;
        for (float f : ch) {
            uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};
