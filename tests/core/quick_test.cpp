/*
 * Table-driven checks of three questions: which JSON values count as an index, which phrase or
 * face belongs to an index, and whether enough time has passed to send again. The KvQuick
 * functions are called directly with the row's inputs, so the tests build no shared state and need
 * no order. The loops use EXPECT, so one failing row prints its input and the rest still run.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/quick.h"

TEST(KvQuick, Valid) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Json value;
        bool valid;
    } cases[] = {
        {3, true},
        {3.0, true},
        {0, true},
        {-0.0, true},
        {13, true},
        {13.0, true},
        {Json(static_cast<uint64_t>(7)), true},
        {3.5, false},
        {13.5, false},
        {14, false},
        {14.0, false},
        {-1, false},
        {-0.5, false},
        {inf, false},
        {-inf, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {1e300, false},
        {Json(std::numeric_limits<uint64_t>::max()), false},
        {"3", false},
        {true, false},
        {false, false},
        {nullptr, false},
        {Json::array({3}), false},
        {Json::object({{"i", 3}}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvQuick::valid(c.value), c.valid) << KvJson::dump(c.value);
}

// The rows sit on both sides of the change from phrases to faces, between 7 and 8. Outside 0 to 13
// both getters give an empty text.
TEST(KvQuick, PhrasesAndFaces) {
    EXPECT_EQ(KvQuick::count(), 14);
    struct Case {
        int i;
        std::string phrase, face;
        bool is_face;
    } cases[] = {
        {0, "Bien joué !", "", false}, {4, "Je réfléchis…", "", false},
        {7, "Au revoir !", "", false}, {8, "", "content", true},
        {12, "", "fache", true},       {13, "", "endormi", true},
        {14, "", "", false},           {-1, "", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KvQuick::phrase(c.i), c.phrase) << "index " << c.i;
        EXPECT_EQ(KvQuick::face(c.i), c.face) << "index " << c.i;
        EXPECT_EQ(KvQuick::is_face(c.i), c.is_face) << "index " << c.i;
    }
}

// A last time of -1 stands for nothing sent yet: at time 0.0 plain subtraction gives a gap of 1,
// yet sending is allowed. A gap exactly as long as required is enough, so 10.0 to 13.0 passes and
// 12.9 does not.
TEST(KvQuick, SendGap) {
    struct Case {
        double last, now, gap;
        bool may;
    } cases[] = {
        {-1.0, 0.0, KvQuick::SEND_GAP_S, true},   {-1.0, 1e9, KvQuick::SEND_GAP_S, true},
        {10.0, 12.9, KvQuick::SEND_GAP_S, false}, {10.0, 13.0, KvQuick::SEND_GAP_S, true},
        {10.0, 10.0, KvQuick::SEND_GAP_S, false}, {0.0, 3.0, KvQuick::SEND_GAP_S, true},
        {0.0, 2.9, KvQuick::SEND_GAP_S, false},   {5.0, 7.0, KvQuick::SERVER_GAP_S, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvQuick::may_send(c.last, c.now, c.gap), c.may)
            << "last " << c.last << " now " << c.now << " gap " << c.gap;
}
