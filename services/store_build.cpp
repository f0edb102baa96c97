#include "services/store_build.h"

#include "platform/device/os.h"

namespace {
const Os* g_os = nullptr;

// SdlOs answers tags and the debug flag from the build alone, without SDL.
const Os& source() {
    static const SdlOs build;
    return g_os ? *g_os : build;
}
} // namespace

bool StoreBuild::feature(const std::string& tag) {
    return source().has_feature(tag);
}

bool StoreBuild::debug() {
    return source().is_debug_build();
}

bool StoreBuild::store() {
    return feature("store");
}

bool StoreBuild::updates() {
    return debug() && !store();
}

bool StoreBuild::guest_only() {
    return store() && feature("ios");
}

bool StoreBuild::google() {
    return !guest_only();
}

void StoreBuild::set_os(const Os* os) {
    g_os = os;
}
