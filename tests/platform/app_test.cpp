// The command line, the viewport and the operating-system checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/os.h"
#include "platform/device/random.h"
#include "platform/scene/viewport.h"
#include "platform/shell/app_options.h"

TEST(AppOptions, ParsesEveryOption) {
    AppOptions o =
        AppOptions::parse({"--headless", "--frames", "10", "--screenshot", "out.png", "--size",
                           "1280x720", "--data", "/d", "--user-dir", "/u", "--seed", "42"});
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.data_dir, "/d");
    EXPECT_EQ(o.user_dir, "/u");
    EXPECT_TRUE(o.has_seed);
    EXPECT_EQ(o.seed, 42u);
    // An empty command line is valid. Here frames stays at -1, a value that --frames itself cannot
    // give, since negative counts are refused; it can therefore mean "not asked for".
    AppOptions none = AppOptions::parse(std::vector<std::string>{});
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.headless);
    EXPECT_FALSE(none.help);
    EXPECT_EQ(none.frames, -1);
    EXPECT_TRUE(none.screenshot.empty()) << "the default picture is the shell's, not the parser's";
    // Both spellings of the help flag are tried after another option, so help must be seen
    // wherever it stands and must not count as an error.
    for (const char* flag : {"--help", "-h"}) {
        AppOptions help = AppOptions::parse({"--frames", "5", flag});
        EXPECT_TRUE(help.ok) << flag;
        EXPECT_TRUE(help.help) << flag;
    }
    AppOptions one = AppOptions::parse({"--frames", "1"});
    EXPECT_TRUE(one.ok) << "one frame is the smallest count";
    EXPECT_EQ(one.frames, 1);
}

// The expected words are built from the constants themselves, so changing a default without the
// usage text following it fails here.
TEST(AppOptions, UsageTellsTheHeadlessDefaults) {
    const std::string usage = AppOptions::usage();
    EXPECT_NE(usage.find("--help"), std::string::npos);
    EXPECT_NE(usage.find(AppOptions::DEFAULT_SCREENSHOT), std::string::npos);
    EXPECT_NE(usage.find(std::to_string(AppOptions::HEADLESS_FRAMES) + " frames"),
              std::string::npos);
}

// Each list breaks one rule: a value is missing, is not a number, is below one, has trailing
// characters ("3x"), is an empty path, lacks a height, has a zero or far too large side, or the
// option's name is only nearly right. A parser that stops at the first non-digit would wrongly
// read "3x" as 3.
TEST(AppOptions, BadArgumentsAreReportedNotGuessed) {
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--frames"},
                                               {"--frames", "ten"},
                                               {"--frames", "-3"},
                                               {"--frames", "0"},
                                               {"--frames", "3x"},
                                               {"--screenshot", ""},
                                               {"--size", "800"},
                                               {"--size", "0x10"},
                                               {"--size", "99999x10"},
                                               {"--seed", "x"},
                                               {"--frame", "10"}}) {
        AppOptions o = AppOptions::parse(args);
        EXPECT_FALSE(o.ok) << args[0];
        // A refusal must also carry a message, as ok alone would leave the user without a reason.
        EXPECT_FALSE(o.error.empty());
    }
}

// The scale is the smaller of the two ratios to 844 x 390, and the side with room to spare grows
// in units. For 1688 x 1560 the ratios are 2 and 4, so the scale is 2 and the size 844 x 780.
TEST(Viewport, ExpandsAlongTheLongerSide) {
    struct Case {
        Vec2 window;
        float scale;
        Vec2 size;
    };
    for (const Case& c :
         {Case{{844, 390}, 1.0f, {844, 390}}, Case{{1688, 780}, 2.0f, {844, 390}},
          Case{{1688, 1560}, 2.0f, {844, 780}}, Case{{2532, 780}, 2.0f, {1266, 390}}}) {
        Viewport v = Viewport::fit(c.window);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_EQ(v.size, c.size);
        // The window's far corner must map to the far corner in units, which holds only if the
        // conversion divides by the scale and adds no offset.
        EXPECT_EQ(v.to_units(c.window), c.size);
    }
}

// An address passes with an http or https scheme in either case, a host that is not empty, and no
// space or line break anywhere. The last rule matters because the text is handed on to the system.
TEST(Os, OnlyWebAddressesOpen) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (const Case& c : {Case{"https://example.org/korvane/auth/start?n=abc", true},
                          Case{"HTTP://example.org", true}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"ftp://example.org", false},
                          Case{"https://", false}, Case{"https:///path", false},
                          Case{"https://exa mple.org", false}, Case{"https://a.org/\n--x", false},
                          Case{"example.org", false}, Case{"", false}}) {
        EXPECT_EQ(Os::is_web_url(c.url), c.ok) << c.url;
        // A new fake for each case, so that opened holds this address or nothing: a refused
        // address must not only return false but also never be recorded as opened.
        FakeOs os;
        EXPECT_EQ(os.open_url(c.url), c.ok) << c.url;
        EXPECT_EQ(os.opened.size(), c.ok ? 1u : 0u);
    }
}

// The language is what stands before the underscore, or the whole locale when there is none. The
// real system's answers depend on the machine, so they are only checked for not being empty.
TEST(Os, LanguageIsTheLocaleLanguagePart) {
    FakeOs os;
    os.set_locale("es_ES");
    EXPECT_EQ(os.language(), "es");
    os.set_locale("fr");
    EXPECT_EQ(os.language(), "fr");
    SdlOs real;
    EXPECT_FALSE(real.locale().empty());
    EXPECT_FALSE(real.platform_name().empty());
}

TEST(Os, NamesAndVersions) {
    SdlOs real;
    EXPECT_FALSE(real.platform_version().empty()) << "the system's own version";
    const PlatformVersion v = Os::build_version();
    EXPECT_EQ(Os::engine_title(), std::string(Os::ENGINE_NAME) + " " + std::to_string(v.major) +
                                      "." + std::to_string(v.minor) + "." +
                                      std::to_string(v.patch));
}

TEST(Os, LicenceTextNamesEveryLinkedLibraryAndFont) {
    const std::string text = Os::licence_text();
    struct Notice {
        const char* section;
        const char* says; // a phrase of its notice
    };
    for (const Notice& n :
         {Notice{"SDL2", "Sam Lantinga"}, Notice{"SDL2_image", "Sam Lantinga"},
          Notice{"FreeType", "FreeType"}, Notice{"HarfBuzz", "HarfBuzz"},
          Notice{"libcurl", "Daniel Stenberg"}, Notice{"Boost", "Boost Software License"},
          Notice{"OpenSSL", "OpenSSL"}, Notice{"mpg123", "mpg123"},
          Notice{"libzip", "Dieter Baron"}, Notice{"nlohmann-json", "Niels Lohmann"},
          Notice{"libepoxy", "epoxy"}, Notice{"ICU", "Unicode"},
          Notice{"SQLite (the game's server)", "sqlite"},
          Notice{"Fredoka", "SIL Open Font License"}, Notice{"Inter", "SIL Open Font License"},
          Notice{"DejaVu Sans (the built-in font)", "Bitstream"}}) {
        // The closing marks and line break are part of the search, so "SDL2" cannot match the
        // heading of "SDL2_image".
        const std::string head = std::string("==== ") + n.section + " ====\n";
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << n.section;
        // For the last section nothing is found and next is npos; the length computed from it is
        // then huge, and substr cuts it at the end of the text.
        const size_t next = text.find("\n==== ", at + head.size());
        const std::string body = text.substr(at + head.size(), next - at - head.size());
        // The game's fonts come with the set-up step; without it their place says so.
        if (body.find("missing at build time") != std::string::npos &&
            std::string(n.says) == "SIL Open Font License" &&
            !std::filesystem::exists(std::string(KV_SOURCE_DIR) + "/fonts/" + n.section +
                                     "-OFL.txt"))
            continue;
        EXPECT_NE(body.find(n.says), std::string::npos) << n.section << ": " << body.substr(0, 200);
    }
    EXPECT_LT(text.size(), 400000u) << "large notices keep their licence texts only";
}

// Two generators with one seed must stay in step, so each draw made on a is also made on b even
// where its result is dropped. Leaving one out would shift b and break the next comparison.
// randi_range includes both ends, while randf never reaches 1.
TEST(Random, SameSeedSameDrawsAndRangesHold) {
    Random a(7), b(7);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(a.randi(), b.randi());
        int64_t r = a.randi_range(1, 6);
        b.randi_range(1, 6);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 6);
        double f = a.randf();
        b.randf();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
    EXPECT_EQ(a.randi_range(5, 5), 5);
    // With the bounds the wrong way round the first one is returned, so a caller with an empty
    // range gets a value and no failure.
    EXPECT_EQ(a.randi_range(5, 1), 5);
}
