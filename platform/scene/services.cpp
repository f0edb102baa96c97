/*
 * Completes a service set with fakes: a slot already filled is left alone, so a caller can install
 * its own clock first and keep it through the call.
 */
#include "platform/scene/services.h"

#include "platform/audio/audio_recording_mixer.h"

Services Services::fakes() {
    Services s;
    s.fill_missing_with_fakes();
    return s;
}

void Services::fill_missing_with_fakes() {
    if (!clock) clock = std::make_unique<FakeClock>();
    if (!display) display = std::make_unique<FakeDisplay>();
    if (!keyboard) keyboard = std::make_unique<FakeKeyboard>();
    if (!haptics) haptics = std::make_unique<FakeHaptics>();
    if (!os) os = std::make_unique<FakeOs>();
    if (!audio) audio = std::make_unique<AudioRecordingMixer>();
}
