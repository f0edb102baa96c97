// The packaged sounds: every file decodes, every effect name without a fallback has a
// sound, "win" has two variants, levels are normalised and the loops join cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/audio/audio_buffer.h"
#include "platform/testing/test_app.h"
#include "save_fixture.h"
#include "services/sfx.h"

namespace {
std::string folder() {
    return std::string(KV_SOURCE_DIR) + "/assets/sfx";
}

int peak(const AudioBuffer& b) {
    int p = 0;
    for (int16_t s : b.samples()) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}
} // namespace

TEST(SoundsContent, EveryPackagedFileDecodes) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        std::string path = entry.path().string();
        std::string name = entry.path().filename().string();
        auto buf = AudioBuffer::load(path);
        ASSERT_TRUE(buf) << name << " does not decode";
        files++;
        EXPECT_GT(buf->frames(), 0) << name;
        EXPECT_EQ(buf->rate(), 44100) << name;
        // Peak-normalised to about -3 dBFS: loud enough, never clipped.
        double db = 20.0 * std::log10(peak(*buf) / 32768.0);
        EXPECT_GT(db, -7.0) << name;
        EXPECT_LT(db, -0.5) << name;
        bool loop = name.rfind("ambiance-", 0) == 0;
        if (!loop) {
            EXPECT_LT(buf->length_seconds(), 1.5) << name << " is not a short effect";
            // Faded in and out: an effect starts and stops without a click.
            EXPECT_LT(std::abs(buf->at(0, 0)), 330) << name << " starts with a click";
            EXPECT_LT(std::abs(buf->at(buf->frames() - 1, 0)), 330) << name << " ends with a click";
        }
    }
    EXPECT_EQ(files, 22);
}

class SoundsPackaged : public SaveFolder {};

TEST_F(SoundsPackaged, EveryNameWithoutAFallbackHasItsOwnSound) {
    TestApp app;
    auto* sfx = static_cast<Sfx*>(app.root()->add_child(std::make_unique<Sfx>()));
    for (std::string_view n : Sfx::NAMES) {
        std::string name(n);
        bool has_fallback = std::any_of(Sfx::FALLBACK.begin(), Sfx::FALLBACK.end(),
                                        [&](const auto& f) { return f.first == n; });
        if (has_fallback) {
            EXPECT_NE(sfx->resolve(name), name) << name << " should play its fallback";
        } else {
            EXPECT_TRUE(sfx->has_sound(name)) << name << " has no sound";
        }
    }
    EXPECT_EQ(sfx->variant_count("win"), 2);
    for (std::string_view a : Sfx::AMBIANCES) {
        auto loop = sfx->sound(std::string(a));
        ASSERT_TRUE(loop) << a;
        EXPECT_GT(loop->length_seconds(), 8.0) << a;
        // The end runs into the start without a jump: no click at the join.
        const int64_t n = loop->frames();
        int jump = std::abs(loop->at(n - 1, 0) - loop->at(0, 0));
        int step = 0;
        for (int64_t i = 1; i < n; i++)
            step = std::max(step, std::abs(loop->at(i, 0) - loop->at(i - 1, 0)));
        EXPECT_LE(jump, step) << a << " jumps by " << jump << " at the join";
        EXPECT_LT(jump, peak(*loop) / 8) << a;
    }
}
