/*
 * Writes the RIFF header fields byte by byte, low byte first, so the result doesn't depend on the
 * machine's byte order.
 */
#include "platform/testing/test_wav.h"

namespace {
void put_u32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; i++) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_u16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
} // namespace

std::string TestWav::bytes(int rate, int channels, const std::vector<int16_t>& samples) {
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. Two samples give 40.
    put_u32(s, 36 + data);
    s += "WAVEfmt ";
    put_u32(s, 16);
    put_u16(s, 1);
    put_u16(s, static_cast<uint16_t>(channels));
    put_u32(s, static_cast<uint32_t>(rate));
    put_u32(s, static_cast<uint32_t>(rate * channels * 2));
    put_u16(s, static_cast<uint16_t>(channels * 2));
    put_u16(s, 16);
    s += "data";
    put_u32(s, data);
    for (int16_t v : samples) put_u16(s, static_cast<uint16_t>(v));
    return s;
}
