// AppOptions: the application's command line.
//
//   --headless          no window on screen (offscreen video, dummy audio)
//   --frames N          stop after N frames
//   --screenshot FILE   write a PNG of the last frame
//   --size WxH          window size in pixels
//   --data DIR          packaged data root
//   --user-dir DIR      user data folder
//   --seed N            fixed frame clock and random seed
// parse never throws; a bad argument gives ok false and a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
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
