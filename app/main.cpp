// The game's entry point: parses the command line, starts the shell and opens
// the first screen.
#include <cstdio>
#include <memory>

#include "platform/app.h"
#include "platform/app_options.h"
#include "platform/scene_renderer.h"

int main(int argc, char** argv) {
    AppOptions options = AppOptions::parse(argc, argv);
    if (!options.ok) {
        std::fprintf(stderr, "korvane: %s\n%s\n", options.error.c_str(), AppOptions::usage());
        return 2;
    }
    App app(options);
    SceneRenderer::install(app);
    if (!app.start()) return 1;
    // The start-up screen; an empty one until the screens exist.
    app.tree().set_screen_now(std::make_unique<Node>("Empty"));
    return app.run();
}
