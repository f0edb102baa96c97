// One player of an online duel, as its own process: the real screens in a TestApp with
// their own user folder and KV_URL. It taps "En ligne" on the launcher, plays its side
// only by dragging column handles (moves chosen from its own model), sends one quick
// phrase by tapping the chat, and prints its history, the phrase it received and its
// end card. With --abandon it gives the match up from the pause sheet after its second
// move instead. Every line it prints starts with a word the test reads.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/launcher.h"
#include "core/ai.h"
#include "core/game.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "match/quick_chat.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/online.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "ui/sheet.h"

namespace {

Vec2 centre(const Control& c) {
    const Rect2 r = c.global_rect();
    return r.position + r.size * 0.5f;
}

// Every label text under a node, in tree order, joined by " | ".
void texts(const Node& n, std::string& out) {
    if (const auto* l = dynamic_cast<const Label*>(&n);
        l && l->is_visible_in_tree() && !l->text().empty())
        out += (out.empty() ? "" : " | ") + l->text();
    if (const auto* b = dynamic_cast<const Button*>(&n);
        b && b->is_visible_in_tree() && !b->text().empty())
        out += (out.empty() ? "" : " | ") + b->text();
    for (const auto& c : n.children()) texts(*c, out);
}

} // namespace

int main(int argc, char** argv) {
    std::string url, phrase = "0";
    bool abandon = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--url" && i + 1 < argc) url = argv[++i];
        if (a == "--phrase" && i + 1 < argc) phrase = argv[++i];
        if (a == "--abandon") abandon = true;
    }
    if (url.empty()) {
        std::fprintf(stderr, "usage: duel_player --url ws://... [--phrase i] [--abandon]\n");
        return 2;
    }
    TestApp app;
    app.os().env["KV_URL"] = url;
    Save::set_files(nullptr);
    Save::set_clock(nullptr);
    Save::set_folder(app.user_dir());
    Save::set_tutorial_done(true);
    Session::reset();
    Launcher::install();
    Screens::set_factory(Screens::PLAY, [] { return std::make_unique<Play>(); });
    Screens::go(&app.tree(), Screens::HOME);
    app.step(3);
    auto* home = app.find<Launcher>("Launcher");
    if (!home || !home->button("En ligne")) {
        std::printf("error no launcher\n");
        return 1;
    }
    app.tap(centre(*home->button("En ligne")));

    int received = -1, winner = -9, mine = 0;
    bool chatted = false, quit = false, linked = false;
    std::string card;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (std::chrono::steady_clock::now() < end) {
        app.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto* play = dynamic_cast<Play*>(app.tree().current_screen());
        if (!play || !play->game || !play->hud || !play->board) continue;
        Game& g = *play->game;
        Hud& hud = *play->hud;
        if (!linked && g.online) {
            linked = true;
            g.online->quick.connect(play, [&received](int i) { received = i; });
            g.game_over.connect(play, [&winner](int w) { winner = w; });
        }
        if (hud.sheet->is_open() && hud.sheet->card) {
            app.step(30);
            texts(*hud.sheet, card);
            break;
        }
        if (g.phase != "select" || play->board->is_animating() || hud.sheet->is_open()) continue;
        if (abandon && mine >= 2 && !quit) {
            quit = true;
            app.tap(centre(*hud.menu_btn));
            app.step(40);
            if (auto* b = dynamic_cast<Button*>(hud.sheet->find("Abandon"))) app.tap(centre(*b));
            app.step(20);
            if (auto* b = dynamic_cast<Button*>(hud.sheet->find("ConfirmAbandon")))
                app.tap(centre(*b));
            continue;
        }
        if (quit) continue;
        if (mine >= 1 && !chatted && hud.quick_chat && hud.quick_chat->button()->is_visible()) {
            chatted = true;
            app.tap(centre(*hud.quick_chat->button()));
            app.step(20);
            if (auto* b =
                    dynamic_cast<Button*>(hud.quick_chat->panel()->find("QuickPhrase" + phrase)))
                app.tap(centre(*b));
            app.step(5);
            continue;
        }
        const std::optional<HistoryEntry> m = KvAi::choose(*g.state, "easy");
        if (!m || m->col < 0) continue;
        BoardView& b = *play->board;
        const Vec2 handle =
            b.global_rect().position + Vec2(b.column_center(m->col), b.strip_y + b.strip_h / 2.0f);
        const float dy = (m->up ? -2.0f : 2.0f) * b.cell_h;
        app.drag(handle, handle + Vec2(0, dy), 4, 0);
        ++mine;
        app.step(2);
    }
    auto* play = dynamic_cast<Play*>(app.tree().current_screen());
    std::string history;
    if (play && play->game && play->game->state)
        for (const HistoryEntry& h : play->game->state->history)
            history += std::to_string(h.col) + (h.up ? "u " : "d ");
    std::printf("history %s\n", history.c_str());
    std::printf("received %d\n", received);
    std::printf("winner %d\n", winner);
    std::printf("card %s\n", card.c_str());
    std::fflush(stdout);
    Session::reset();
    return card.empty() ? 1 : 0;
}
