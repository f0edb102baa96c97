// AppOptions: the application's command line.
//
//   --headless          no window on screen (offscreen video, dummy audio); runs
//                       HEADLESS_FRAMES frames unless --frames says otherwise and
//                       writes the last one to DEFAULT_SCREENSHOT unless --screenshot
//   --frames N          stop after N frames (N >= 1)
//   --screenshot FILE   write a PNG of the last frame
//   --size WxH          window size in pixels
//   --data DIR          packaged data root
//   --user-dir DIR      user data folder
//   --seed N            fixed frame clock and random seed
//   --help              print the usage text (help true) and do nothing else
// parse never throws; a bad argument gives ok false and a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AppOptions {
    // Frames of a headless run without --frames (asked for, or because no display was found).
    static constexpr int HEADLESS_FRAMES = 60;
    // Where a headless run without --screenshot writes its last frame (the current folder).
    static constexpr const char* DEFAULT_SCREENSHOT = "korvane-headless.png";

    bool headless = false;
    bool help = false;
    int frames = -1;
    std::string screenshot;
    int width = 844;
    int height = 390;
    std::string data_dir;
    std::string user_dir;
    bool has_seed = false;
    uint64_t seed = 0;
    // Everything after the program name, as given.
    std::vector<std::string> args;

    bool ok = true;
    std::string error;

    static AppOptions parse(const std::vector<std::string>& args);
    static AppOptions parse(int argc, char** argv);
    static const char* usage();
};
