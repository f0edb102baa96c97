// TempDir: a fresh folder under $TMPDIR (or /tmp) that is removed with everything in it.
//
// Tests that write files make one, named from a prefix so a left-over folder
// shows which test made it; `path` is empty when the folder could not be made.
#pragma once

#include <string>

class TempDir {
  public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path;
};
