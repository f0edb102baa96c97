// KvData: where the game's packaged files are found, and the one way to read them.
//
// Model loaders name a file by its path under the data root ("data/casse-tete.json").
// The root is the environment variable KORVANE_DATA when set and not empty, else
// the current directory. The platform layer may install a reader that is asked
// first (for instance the files of a mounted update pack); when it has no such
// file, the file under the root is read. Beside it, an existence test may be
// installed the same way, so `exists` sees the files a pack adds. Meant for the
// main thread.
#pragma once

#include <functional>
#include <string>

class KvData {
  public:
    // Fills text and answers true when it supplies the file; false passes it on.
    using Reader = std::function<bool(const std::string& rel, std::string& text)>;
    // Answers true when it knows the file exists; false passes the question on.
    using Exists = std::function<bool(const std::string& rel)>;

    // KORVANE_DATA, or "." when unset or empty.
    static std::string root();
    // root() + "/" + rel; an absolute rel is returned as it is.
    static std::string path(const std::string& rel);
    // The whole file as bytes: the installed reader first, then the file at path(rel).
    // ok is false (and the text empty) when neither has it.
    static std::string read_text(const std::string& rel, bool& ok);
    // Reads one file from disk; ok is false when it cannot be opened or read.
    static std::string read_file(const std::string& file, bool& ok);

    // Installs a reader; an empty one reads only from disk. Returns the old reader.
    static Reader set_reader(Reader reader);

    // Whether the file exists: the installed test first, then a regular file at path(rel).
    static bool exists(const std::string& rel);
    // Installs the existence test; an empty one looks only on disk. Returns the old one.
    static Exists set_exists(Exists exists);
};
