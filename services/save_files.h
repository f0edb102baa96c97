// SaveFiles: the file operations of the save document, behind one seam.
//
// Save reaches the disk only through an instance of this class. The default
// one calls the POSIX functions; tests derive from it to make a single open,
// write, sync, close or rename fail and check what is left on disk. Files are
// created readable by the user only and folders open to the user only,
// because the document holds the account credential.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

class SaveFiles {
  public:
    enum class ReadResult { OK, MISSING, FAILED };

    virtual ~SaveFiles() = default;

    // Reads a whole file into out; MISSING when there is no such file.
    virtual ReadResult read(const std::string& path, std::string& out);
    virtual bool exists(const std::string& path);
    // Creates path anew for writing (mode 0600, never through a link); -1 on failure.
    virtual int create(const std::string& path);
    // Like write(2): the number of bytes written, or -1.
    virtual ssize_t write(int fd, const char* data, size_t size);
    // Flushes the file to stable storage.
    virtual bool sync(int fd);
    virtual bool close(int fd);
    virtual bool remove(const std::string& path);
    // Renames from to to, replacing to.
    virtual bool rename(const std::string& from, const std::string& to);
    // Creates the folder and its missing parents (mode 0700); true when it exists.
    virtual bool make_folder(const std::string& path);
    // Flushes a folder's entries (after renames); failures are not fatal.
    virtual bool sync_folder(const std::string& path);

    // Writes all of text to a new file at path, synced and closed; false on
    // any failure, a short write included.
    bool write_whole(const std::string& path, const std::string& text);
};
