// Every shipped SVG picture draws with what the platform's rasteriser supports.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

#include "platform/image/image.h"

namespace {

namespace fs = std::filesystem;

// The stream is copied whole and in binary, so no byte is changed. A file that can't be opened
// gives an empty string, which then fails the size check below.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ShippedSvg, EveryPictureUsesOnlyWhatTheRasteriserDrawsAndShowsSomething) {
    // Elements and references the rasteriser ignores or gets wrong.
    const char* const refused[] = {"<text",      "<use",     "<clipPath", "<mask",
                                   "<filter",    "<pattern", "<image",    "<style",
                                   "clip-path=", "mask=",    "filter=",   "<foreignObject"};
    // The root element's width, height and view box, in any order.
    const std::regex width(R"re(<svg[^>]*\swidth="([0-9.]+)")re");
    const std::regex height(R"re(<svg[^>]*\sheight="([0-9.]+)")re");
    // The view box has to start at 0 0, and its numbers are captured in the order width, height.
    const std::regex view(R"re(<svg[^>]*\sviewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
    int seen = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(KV_SOURCE_DIR) / "assets" / "warehouse")) {
        if (entry.path().extension() != ".svg") continue;
        ++seen;
        const std::string name = entry.path().lexically_relative(KV_SOURCE_DIR).string();
        SCOPED_TRACE(name);
        const std::string text = slurp(entry.path());
        // A plain text search: a word counts even inside an XML comment, and "<use" also matches a
        // longer tag name that begins that way.
        for (const char* word : refused) EXPECT_EQ(text.find(word), std::string::npos) << word;
        std::smatch w, h, v;
        // The searches stop at the first failure, so w, h and v can be read together only when
        // sized is true.
        const bool sized = std::regex_search(text, w, width) &&
                           std::regex_search(text, h, height) && std::regex_search(text, v, view);
        EXPECT_TRUE(sized) << "width, height and viewBox";
        if (sized) {
            EXPECT_EQ(std::stod(w[1]), std::stod(v[1]));
            EXPECT_EQ(std::stod(h[1]), std::stod(v[2]));
        }
        const Image picture = Image::load_svg(entry.path().string());
        ASSERT_FALSE(picture.is_empty());
        bool shows = false;
        // Pixels take four bytes with alpha last, so the walk visits bytes 3, 7, 11 and stops at
        // the first one above zero.
        for (size_t i = 3; i < picture.data().size() && !shows; i += 4)
            shows = picture.data()[i] > 0;
        EXPECT_TRUE(shows);
    }
    // Without this, a folder holding no SVG would pass with nothing checked.
    EXPECT_GT(seen, 0);
}

} // namespace
