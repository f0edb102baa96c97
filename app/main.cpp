// The game's entry point: parses the command line, starts the shell and opens
// the first screen.
#include <cstdio>
#include <memory>

#include "app/launcher.h"
#include "match/play.h"
#include "platform/device/files.h"
#include "platform/shell/app.h"
#include "platform/shell/app_options.h"
#include "platform/shell/scene_renderer.h"
#include "rendering/ghost_pieces.h"
#include "services/boot.h"
#include "services/save.h"
#include "services/screens.h"

int main(int argc, char** argv) {
    AppOptions options = AppOptions::parse(argc, argv);
    if (!options.ok) {
        std::fprintf(stderr, "korvane: %s\n%s\n", options.error.c_str(), AppOptions::usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", AppOptions::usage());
        return 0;
    }
    App app(options);
    SceneRenderer::install(app);
    if (!app.start()) return 1;
    Save::set_folder(Files::user_root());
    // Sheet bakes queued by the screens run from the tree's frames.
    GhostPieces::attach(&app.tree());
    // The stand-in home with the match launcher until the home screen exists; the real play screen.
    Launcher::install();
    Screens::set_factory(Screens::PLAY, [] { return std::make_unique<Play>(); });
    app.tree().set_screen_now(std::make_unique<Boot>());
    const int status = app.run();
    if (!app.screenshot_written().empty())
        std::printf("korvane: last frame written to %s\n", app.screenshot_written().c_str());
    return status;
}
