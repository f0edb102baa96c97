/*
 * Turns the command line into an AppOptions value in one pass from left to right. Problems are
 * reported through ok and error in the returned value, not by exceptions or printing, and the
 * first one ends the parse. Numbers go through two strict helpers that accept a string only as a
 * whole. When an option is repeated, the later value replaces the earlier one.
 */
#include "platform/shell/app_options.h"

#include <charconv>

namespace {
// from_chars stops at the first character it cannot use, so the end pointer is compared too: "12x"
// is refused rather than read as 12. Empty and overflowing text fails through the error code. out
// is written only on success, and lo and hi are both allowed values.
bool to_int(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Separate from to_int so that seeds can use the full unsigned 64-bit range; a minus sign does not
// parse here.
bool to_u64(const std::string& s, uint64_t& out) {
    uint64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}
} // namespace

const char* AppOptions::usage() {
    return "usage: korvane [--headless] [--frames N] [--screenshot FILE] [--size WxH]\n"
           "               [--data DIR] [--user-dir DIR] [--seed N] [--help]\n"
           "  --headless         run without a window (also when no display can be opened):\n"
           "                     60 frames unless --frames N, then the last frame is written\n"
           "                     to korvane-headless.png in the current folder unless\n"
           "                     --screenshot FILE, and its path is printed\n"
           "  --frames N         stop after N frames (at least 1)\n"
           "  --screenshot FILE  write a PNG of the last frame to FILE\n"
           "  --size WxH         window size in pixels (default 844x390)\n"
           "  --data DIR         packaged data root (else KORVANE_DATA, else found upwards)\n"
           "  --user-dir DIR     save folder (else KORVANE_USER, else $XDG_DATA_HOME/korvane)\n"
           "  --seed N           fixed 1/60 s frames and a fixed random seed\n"
           "  --help             print this text";
}

AppOptions AppOptions::parse(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program name, not an option.
    for (int i = 1; i < argc; i++) args.emplace_back(argv[i]);
    return parse(args);
}

AppOptions AppOptions::parse(const std::vector<std::string>& args) {
    AppOptions o;
    o.args = args;
    // Returns a copy of the options as read so far, so fields set before the bad argument keep
    // their values and callers must look at ok first.
    auto fail = [&o](const std::string& msg) {
        o.ok = false;
        o.error = msg;
        return o;
    };
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        bool has_value = i + 1 < args.size();
        // Moves i onto the value so the loop does not read it as an option. It must run once per
        // option and only after has_value was checked, or it would index past the end.
        auto value = [&]() -> const std::string& { return args[++i]; };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames" || a == "--screenshot" || a == "--size" || a == "--data" ||
                   a == "--user-dir" || a == "--seed") {
            if (!has_value) return fail(a + " needs a value");
            // The next argument is taken whatever it looks like: "--data --headless" sets the
            // folder to "--headless" and leaves headless off.
            const std::string& v = value();
            if (a == "--frames") {
                int64_t n = 0;
                if (!to_int(v, 1, 1000000000, n)) return fail("--frames: not a frame count: " + v);
                o.frames = static_cast<int>(n);
            } else if (a == "--screenshot") {
                if (v.empty()) return fail("--screenshot needs a file");
                o.screenshot = v;
            } else if (a == "--size") {
                // Splits at the first x: "1280x720" gives 1280 and 720, while "800x600x2" fails
                // because "600x2" is not wholly a number.
                size_t x = v.find_first_of("xX");
                int64_t w = 0, h = 0;
                if (x == std::string::npos || !to_int(v.substr(0, x), 1, 16384, w) ||
                    !to_int(v.substr(x + 1), 1, 16384, h))
                    return fail("--size: expected WxH, got " + v);
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
            } else if (a == "--data") {
                o.data_dir = v;
            } else if (a == "--user-dir") {
                o.user_dir = v;
            } else {
                if (!to_u64(v, o.seed)) return fail("--seed: not a number: " + v);
                // A separate flag lets 0 be a seed like any other number.
                o.has_seed = true;
            }
        } else {
            return fail("unknown argument: " + a);
        }
    }
    return o;
}
