// The bark bubble: how a text fits (with a font of fixed advance), where a bubble goes
// over its face, its tail, its life on screen and the touches it keeps from the board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/bark_bubble.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "ui/ui.h"

namespace {

// Every character is half the font size wide; lines break between words, inside a word
// wider than the width, and at "\n".
struct FixedFont {
    float advance(int size) const { return float(size) * 0.5f; }
    float string_width(std::string_view text, int size) const {
        return float(text.size()) * advance(size);
    }
    float line_height(int size) const { return float(size) * 1.25f; }
    std::vector<std::string> break_lines(std::string_view text, float width, int size) const {
        const size_t per_line = std::max<size_t>(1, size_t(width / advance(size)));
        std::vector<std::string> lines;
        std::string line;
        auto put_word = [&](std::string word) {
            while (!word.empty()) {
                const size_t room =
                    line.empty() ? per_line : per_line - std::min(per_line, line.size() + 1);
                if (word.size() <= room) {
                    line += (line.empty() ? "" : " ") + word;
                    return;
                }
                if (!line.empty()) {
                    lines.push_back(line);
                    line.clear();
                    continue;
                }
                lines.push_back(word.substr(0, per_line));
                word = word.substr(per_line);
            }
        };
        std::string word;
        for (const char ch : text) {
            if (ch == ' ' || ch == '\n') {
                put_word(word);
                word.clear();
                if (ch == '\n') {
                    lines.push_back(line);
                    line.clear();
                }
            } else {
                word += ch;
            }
        }
        put_word(word);
        if (!line.empty()) lines.push_back(line);
        return lines;
    }
};

std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string("abcd");
    return s;
}

TEST(BarkFit, ShortTextsTakeOneLineAndLongerOnesTheTriesInOrder) {
    const FixedFont font;
    struct Case {
        std::string text;
        float w;
        int size;
        int lines;
    };
    // At T_SM a character is 7.5 wide: one line holds up to (220 - 22) / 7.5 = 26 of them.
    const std::vector<Case> cases = {
        {"Ha", 15.0f + 22.0f, UI::T_SM, 1},
        {std::string(26, 'a'), 195.0f + 22.0f, UI::T_SM, 1},
        // 27 characters no longer fit one line: two lines in the 220 bubble.
        {words(8), 220.0f, UI::T_SM, 2},
        // Two lines of 26 no longer hold them; two of 34 in the wide bubble do.
        {words(12), 280.0f, UI::T_SM, 2},
        // Too long for two lines at T_SM: the small size in the wide bubble, 40 a line.
        {words(16), 280.0f, UI::T_XS, 2},
        // Still too long: the last try stands with every line it takes.
        {words(40), 280.0f, UI::T_XS, 5},
    };
    for (const Case& c : cases) {
        const BarkFit fit = BarkBubble::bark_fit(font, c.text, 20.0f);
        EXPECT_FLOAT_EQ(fit.w, c.w) << c.text;
        EXPECT_EQ(fit.size, c.size) << c.text;
        EXPECT_EQ(fit.lines, c.lines) << c.text;
    }
}

TEST(BarkFit, OddWidthsRoundUpBeforeThePadding) {
    struct HalfFont : FixedFont {
        float string_width(std::string_view, int) const { return 100.2f; }
    };
    EXPECT_FLOAT_EQ(BarkBubble::bark_fit(HalfFont{}, "x", 20.0f).w, 101.0f + 22.0f);
}

TEST(BarkLines, CountsLineEndsWordBreaksAndOverlongWords) {
    const FixedFont font;
    struct Case {
        std::string text;
        float width;
        int lines;
    };
    const std::vector<Case> cases = {
        {"", 100.0f, 1},                          // nothing still takes a line
        {"abcd abcd", 100.0f, 1},                 // 9 characters of 13
        {"abcd abcd abcd", 75.0f, 2},             // 10 a line
        {"abcd\nabcd", 200.0f, 2},                // a line end always breaks
        {std::string(30, 'w'), 75.0f, 3},         // a word wider than the line is cut
        {"ab " + std::string(25, 'w'), 75.0f, 4}, // the short word keeps its own line
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarkBubble::bark_lines(font, c.text, c.width, UI::T_SM), c.lines) << c.text;
}

TEST(BarkRect, TheBubbleLeansTowardTheMiddleInsideTheSafeArea) {
    const Vec2 vs(844, 390);
    const SafeInsets none{};
    const SafeInsets notch{47, 10, 47, 21};
    const Vec2 need(120, 40);
    struct Case {
        const char* what;
        Rect2 face;
        SafeInsets safe;
        Rect2 want;
    };
    const std::vector<Case> cases = {
        {"face on the left: starts 22 left of its centre", Rect2(100, 100, 32, 32), none,
         Rect2(94, 52, 120, 40)},
        {"face on the right: ends 22 right of its centre", Rect2(700, 100, 32, 32), none,
         Rect2(716 + 22 - 120, 52, 120, 40)},
        {"face at the left edge: kept 4 inside the notch", Rect2(0, 100, 32, 32), notch,
         Rect2(51, 52, 120, 40)},
        {"face at the right edge: kept 4 inside the notch", Rect2(830, 100, 14, 32), notch,
         Rect2(844 - 47 - 4 - 120, 52, 120, 40)},
        {"face near the top: never above the safe top + 4, over the face", Rect2(100, 20, 32, 32),
         notch, Rect2(94, 14, 120, 40)},
        {"a band with no size at the corner stays in the safe area", Rect2(0, 0, 0, 0), notch,
         Rect2(51, 14, 120, 40)},
    };
    for (const Case& c : cases) {
        const Rect2 r = BarkBubble::bark_rect(need, c.face, vs, c.safe);
        EXPECT_EQ(r.position, c.want.position) << c.what;
        EXPECT_EQ(r.size, c.want.size) << c.what;
    }
    // A bubble wider than the safe width starts at its left edge.
    EXPECT_FLOAT_EQ(
        BarkBubble::bark_rect(Vec2(900, 40), Rect2(700, 100, 32, 32), vs, notch).position.x, 51.0f);
}

TEST(BarkTail, KeepsFourteenInsideTheBubble) {
    struct Case {
        float anchor, x, w, want;
    };
    for (const Case& c : std::vector<Case>{
             {150, 100, 120, 50}, {90, 100, 120, 14}, {400, 100, 120, 106}, {100, 100, 20, 14}})
        EXPECT_FLOAT_EQ(BarkBubble::tail_for(c.anchor, c.x, c.w), c.want) << c.anchor;
}

// A bubble over a face at the top left, and a control behind it that counts what reaches it.
class BarkScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        Save::set_folder(app.user_dir());
        auto s = std::make_unique<Control>("Screen");
        s->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        screen = app.open_screen(std::move(s));
        auto under = std::make_unique<Control>("Board");
        under->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        under->set_mouse_filter(Control::MouseFilter::STOP);
        under->input_observed.connect([this](const InputEvent&) { ++reached; });
        board = screen->add(std::move(under));
        auto holder = std::make_unique<Control>("FaceSlot");
        holder->set_rect(Rect2(600, 200, 32, 32));
        auto f = std::make_unique<Control>("Face");
        f->set_size(Vec2(32, 32));
        face = holder->add(std::move(f));
        slot = screen->add(std::move(holder));
        bubble = screen->add(std::make_unique<BarkBubble>());
        app.step();
    }
    void TearDown() override { Save::set_folder("/tmp/kv-bark-gone"); }

    TestApp app;
    Control* screen = nullptr;
    Control* board = nullptr;
    Control* slot = nullptr;
    Control* face = nullptr;
    BarkBubble* bubble = nullptr;
    int reached = 0;
};

TEST_F(BarkScreen, NothingShowsWithoutATextOrAFace) {
    EXPECT_FALSE(bubble->bark("", face));
    EXPECT_FALSE(bubble->bark("Tu vas voir !", nullptr));
    EXPECT_FALSE(bubble->is_visible());
}

TEST_F(BarkScreen, ShowsOverTheFaceForTwoSecondsAndTheFaceJumps) {
    ASSERT_TRUE(bubble->bark("Tu vas voir !", face));
    app.step(2);
    const Rect2 r = bubble->global_rect();
    EXPECT_LE(r.position.y + r.size.y, 200.0f - BarkBubble::BARK_TAIL + 0.5f) << "over the face";
    EXPECT_LT(r.position.x + r.size.x, 616.0f + 23.0f) << "a face on the right leans left";
    EXPECT_GE(bubble->tail_x, BarkBubble::TAIL_INSET);
    app.run_for(0.08);
    EXPECT_LT(face->position().y, -5.0f) << "the face is up after the quick rise";
    EXPECT_GT(face->scale().x, 1.1f);
    app.run_for(0.3);
    EXPECT_FLOAT_EQ(face->position().y, 0.0f) << "and back down after the bounce";
    app.run_for(1.4);
    EXPECT_TRUE(bubble->is_visible());
    app.run_for(0.2);
    EXPECT_FALSE(bubble->is_visible()) << "gone after 2.0 s";
}

TEST_F(BarkScreen, ATouchHidesItAndNeverReachesTheBoard) {
    ASSERT_TRUE(bubble->bark("Tu vas voir !", face));
    app.step(2);
    const Vec2 on = bubble->global_rect().position + Vec2(10, 10);
    reached = 0;
    app.send(InputEvent::touch(0, on, true));
    EXPECT_FALSE(bubble->is_visible()) << "the press hid the bark";
    EXPECT_EQ(reached, 0) << "the press reached the board";
}

TEST_F(BarkScreen, TheFaceShakesSidewaysAndComesBack) {
    BarkBubble::face_shake(*face);
    std::vector<float> seen;
    for (int i = 0; i < 20; ++i) {
        app.run_for(1.0 / 60.0);
        seen.push_back(face->position().x);
    }
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), -2.0f);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 2.0f);
    EXPECT_FLOAT_EQ(seen.back(), 0.0f);
}

} // namespace
