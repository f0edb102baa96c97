// Services: the device services a tree runs with, owned together.
//
// The application fills it with the real implementations; TestApp with fakes.
// Game code reaches them through SceneTree (tree->clock(), tree->os(), ...).
#pragma once

#include <memory>

#include "platform/audio/audio_mixer.h"
#include "platform/device/clock.h"
#include "platform/device/display.h"
#include "platform/device/haptics.h"
#include "platform/device/keyboard.h"
#include "platform/device/os.h"

struct Services {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Display> display;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<Os> os;
    // The real one mixes on SDL's audio device; the fake records (AudioRecordingMixer).
    std::unique_ptr<AudioMixer> audio;

    // Every service faked; missing pieces of a partly filled set are faked too.
    static Services fakes();
    void fill_missing_with_fakes();
};
