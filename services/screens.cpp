/*
 * Keeps one factory per screen, indexed by the enum value, and builds the arriving screen before
 * the tree is asked to change, so a failed build leaves the current one in place.
 */
#include "services/screens.h"

#include <array>

#include "core/log.h"

namespace {
std::array<Screens::Factory, 2>& factories() {
    // Built on first use, so registration works even during static initialisation.
    static std::array<Screens::Factory, 2> f;
    return f;
}

bool known(Screens::Screen s) {
    return s == Screens::HOME || s == Screens::PLAY;
}
} // namespace

void Screens::set_factory(Screen screen, Factory factory) {
    if (!known(screen)) return;
    factories()[screen] = std::move(factory);
}

bool Screens::has_factory(Screen screen) {
    // known runs first, which keeps the array index in range.
    return known(screen) && static_cast<bool>(factories()[screen]);
}

std::unique_ptr<Node> Screens::make(Screen screen) {
    if (!has_factory(screen)) {
        KvLog::errorf("Screens: no screen %d", static_cast<int>(screen));
        return nullptr;
    }
    std::unique_ptr<Node> node = factories()[screen]();
    if (!node) KvLog::errorf("Screens: screen %d was not built", static_cast<int>(screen));
    return node;
}

bool Screens::go(SceneTree* tree, Screen screen) {
    if (!tree) return false;
    tree->set_paused(false);
    std::unique_ptr<Node> next = make(screen);
    if (!next) return false;
    tree->change_screen(std::move(next));
    return true;
}
