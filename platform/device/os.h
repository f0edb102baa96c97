// Os: what the game asks of the operating system and of the build.
//
// Opening a web page (http and https only, through the system's handler), the
// device language, the build's feature tags and debug flag, the environment,
// the command line, and the system's name and version. SdlOs asks SDL and
// the process; FakeOs is set by tests and records the pages it was asked to open.
// The platform layer itself has a name and version (ENGINE_NAME, build_version)
// and a licence notice text: the notices of every library linked in and of the
// fonts, gathered at build time from the installed copyright files into
// licences.txt (cmake/gather_licences.cmake).
#pragma once

#include <map>
#include <string>
#include <vector>

struct PlatformVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

class Os {
  public:
    virtual ~Os() = default;
    // Opens an http or https address in the browser; anything else is refused (false).
    virtual bool open_url(const std::string& url) = 0;
    // The preferred locale, "fr_FR" or "fr" style; "en" when the system says nothing.
    virtual std::string locale() const = 0;
    // The language part of the locale ("fr").
    std::string language() const;
    virtual bool has_feature(const std::string& tag) const = 0;
    virtual bool is_debug_build() const = 0;
    // Empty when unset.
    virtual std::string get_env(const std::string& name) const = 0;
    virtual const std::vector<std::string>& args() const = 0;
    // The operating system ("Linux", "Android"...) and its own version ("6.1.0-18-amd64").
    virtual std::string platform_name() const = 0;
    virtual std::string platform_version() const = 0;
    // The platform layer's version (the build's).
    virtual PlatformVersion version() const = 0;

    // The platform layer's name, and with its version ("Korvane platform 1.0.0").
    static constexpr const char* ENGINE_NAME = "Korvane platform";
    static std::string engine_title();
    // The licence notices: res://licences.txt when packaged, else the file this build
    // made; a line saying they are missing (and a log line) when neither is there.
    static std::string licence_text();

    // The address checks shared by every implementation.
    static bool is_web_url(const std::string& url);
    // The build's own values.
    static std::vector<std::string> build_feature_tags();
    static bool build_is_debug();
    static PlatformVersion build_version();
};

class SdlOs : public Os {
  public:
    explicit SdlOs(std::vector<std::string> args = {}) : _args(std::move(args)) {}
    bool open_url(const std::string& url) override;
    std::string locale() const override;
    bool has_feature(const std::string& tag) const override;
    bool is_debug_build() const override { return build_is_debug(); }
    std::string get_env(const std::string& name) const override;
    const std::vector<std::string>& args() const override { return _args; }
    std::string platform_name() const override;
    std::string platform_version() const override;
    PlatformVersion version() const override { return build_version(); }

  private:
    std::vector<std::string> _args;
};

class FakeOs : public Os {
  public:
    bool open_url(const std::string& url) override {
        if (!is_web_url(url)) return false;
        opened.push_back(url);
        return true;
    }
    std::string locale() const override { return _locale; }
    bool has_feature(const std::string& tag) const override {
        for (const auto& t : features)
            if (t == tag) return true;
        return false;
    }
    bool is_debug_build() const override { return debug; }
    std::string get_env(const std::string& name) const override {
        auto it = env.find(name);
        return it == env.end() ? std::string() : it->second;
    }
    const std::vector<std::string>& args() const override { return arguments; }
    std::string platform_name() const override { return "Test"; }
    std::string platform_version() const override { return "1.0"; }
    PlatformVersion version() const override { return build_version(); }

    void set_locale(const std::string& l) { _locale = l; }

    std::vector<std::string> opened;
    std::vector<std::string> features;
    std::map<std::string, std::string> env;
    std::vector<std::string> arguments;
    bool debug = false;

  private:
    std::string _locale = "fr_FR";
};
