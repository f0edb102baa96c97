// svg-png: the PNG of an SVG picture, drawn by the game's own rasteriser.
//
//   svg-png IN.svg OUT.png [WIDTH HEIGHT]   writes the picture (its own size without a size)
//   svg-png --same IN.svg PNG [WIDTH HEIGHT] exits 0 when PNG holds exactly those pixels
//
// The art generator uses it for the pictures the game reads only as PNG (masks, marks), so
// they stay made from their SVG. Exit status 1 on any failure, 2 on bad arguments.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/image/image.h"
#include "tools/cli_args.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: svg-png [--same] IN.svg PNG [WIDTH HEIGHT]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int at = 1;
    const bool same = argc > 1 && std::strcmp(argv[1], "--same") == 0;
    if (same) ++at;
    const int left = argc - at;
    if (left != 2 && left != 4) return usage();
    int64_t w = 0, h = 0;
    if (left == 4 &&
        (!CliArgs::parse_int(argv[at + 2], w) || !CliArgs::parse_int(argv[at + 3], h) || w <= 0 ||
         h <= 0 || w > Image::MAX_SIDE || h > Image::MAX_SIDE))
        return usage();
    const std::string in = argv[at], out = argv[at + 1];
    const Image picture = Image::load_svg(in, int(w), int(h));
    if (picture.is_empty()) {
        std::fprintf(stderr, "svg-png: cannot draw %s\n", in.c_str());
        return 1;
    }
    if (same) {
        const Image committed = Image::load(out);
        return committed.width() == picture.width() && committed.height() == picture.height() &&
                       committed.data() == picture.data()
                   ? 0
                   : 1;
    }
    if (!picture.save_png(out)) return 1;
    return 0;
}
