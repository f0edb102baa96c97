// TestWav: WAV files made in memory for the sound tests.
//
// The tests decode, play and package short sounds without files of their own:
// bytes() gives a complete 16-bit PCM WAV file holding the samples as given
// (interleaved when there is more than one channel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TestWav {
  public:
    static std::string bytes(int rate, int channels, const std::vector<int16_t>& samples);
};
