// Pictures served from memory to Assets, with a count of every read, and small picture helpers.
#pragma once

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

#include "platform/image/image.h"
#include "platform/testing/temp_dir.h"
#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"

// PNG bytes of an image, through a temporary file.
inline std::string png_bytes(const Image& image) {
    TempDir dir("kv-png");
    const std::string file = dir.path + "/p.png";
    EXPECT_TRUE(image.save_png(file));
    // Binary mode keeps the PNG bytes as they are on platforms that translate line ends.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An image from rows of RGBA pixels.
inline Image pixels(int w, int h, std::initializer_list<std::array<int, 4>> rgba) {
    // Pixels are listed left to right, then top to bottom, and there must be no more than w * h of
    // them.
    Image image(w, h);
    size_t i = 0;
    for (const auto& p : rgba) {
        for (int c = 0; c < 4; ++c) image.data()[i * 4 + c] = uint8_t(p[c]);
        ++i;
    }
    return image;
}

// Widened to int so that a failed comparison prints numbers instead of characters.
inline std::array<int, 4> at(const Image& image, int x, int y) {
    const uint8_t* p = &image.data()[(size_t(y) * image.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Assets holds its reader and caches globally, and the reader captures this fixture, so TearDown
// must remove it before the fixture is destroyed.
class MemoryPictures : public ::testing::Test {
  protected:
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;

    void SetUp() override {
        Assets::reset();
        GhostPieces::reset_tiles();
        Assets::set_debug(false);
        Assets::set_reader([this](const std::string& path, std::string& out) {
            // Counted before the search, so a path that is not there counts as a read too.
            ++reads[path];
            auto it = files.find(path);
            if (it == files.end()) return false;
            out = it->second;
            return true;
        });
    }
    void TearDown() override {
        Assets::set_reader(nullptr);
        Assets::reset();
        GhostPieces::reset_tiles();
    }

    // Call it before the first request for the name: Assets remembers hits and misses until it is
    // reset.
    void put_png(const std::string& name, const Image& image) {
        files[Assets::path(Assets::WAREHOUSE, name)] = png_bytes(image);
    }
    int total_reads() const {
        int n = 0;
        for (const auto& [path, count] : reads) n += count;
        return n;
    }
};
