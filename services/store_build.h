// StoreBuild: which flavour of the app is running, from the build's feature tags.
//
// An app-store build has the tag "store"; an iOS store build has "ios" too and
// offers no account sign-in. Only a debug build that is not a store build may
// update itself. The answers come from the build's own tags and debug flag;
// tests put a fake Os in their place.
#pragma once

#include <string>

class Os;

class StoreBuild {
  public:
    // Whether the build has that feature tag.
    static bool feature(const std::string& tag);
    static bool debug();
    // An app-store build.
    static bool store();
    // A debug build that is not a store build: the only kind that updates itself.
    static bool updates();
    // A store build with the tag "ios": no account sign-in.
    static bool guest_only();
    // The account sign-in is offered.
    static bool google();

    // Tests: answers from os instead of the build (null restores the build's
    // own); os must outlive its use.
    static void set_os(const Os* os);
};
