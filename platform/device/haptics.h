// Haptics: vibration of a handheld device.
//
// Desktops have none (NoHaptics); FakeHaptics records each request for tests.
#pragma once

#include <vector>

class Haptics {
  public:
    virtual ~Haptics() = default;
    // strength in [0, 1]
    virtual void vibrate(int ms, float strength) = 0;
};

class NoHaptics : public Haptics {
  public:
    void vibrate(int, float) override {}
};

class FakeHaptics : public Haptics {
  public:
    struct Pulse {
        int ms;
        float strength;
    };
    void vibrate(int ms, float strength) override { pulses.push_back({ms, strength}); }
    std::vector<Pulse> pulses;
};
