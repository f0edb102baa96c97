/*
 * Wraps the POSIX file calls and builds one whole-file write from them. write_whole goes through
 * the virtual create, write, sync and close in that order, so overriding one of them changes its
 * outcome too. It returns false on failure without removing the file, so what becomes of a partial
 * one is up to the caller.
 */
#include "services/save_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SaveFiles::ReadResult SaveFiles::read(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only ENOENT means there is no file; a permission error, for instance, gives FAILED, so an
    // unreadable file is not taken for an absent one.
    if (fd < 0) return errno == ENOENT ? ReadResult::MISSING : ReadResult::FAILED;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out.clear();
            return ReadResult::FAILED;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::OK;
}

bool SaveFiles::exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

int SaveFiles::create(const std::string& path) {
    // A stale file of that name may carry wider permissions: start from nothing.
    ::unlink(path.c_str());
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t SaveFiles::write(int fd, const char* data, size_t size) {
    ssize_t n;
    do {
        n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool SaveFiles::sync(int fd) {
    return ::fsync(fd) == 0;
}

bool SaveFiles::close(int fd) {
    return ::close(fd) == 0;
}

bool SaveFiles::remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool SaveFiles::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SaveFiles::make_folder(const std::string& path) {
    if (path.empty()) return true;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    // Parents come first: with only "a" present, "a/b/c" recurses to make "a/b", then makes "c".
    // The slash > 0 test ends the recursion below the root.
    if (slash != std::string::npos && slash > 0 && !make_folder(path.substr(0, slash)))
        return false;
    // EEXIST covers a folder that appeared between the stat above and this call.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool SaveFiles::sync_folder(const std::string& path) {
    int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool SaveFiles::write_whole(const std::string& path, const std::string& text) {
    int fd = create(path);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        // Zero counts as failure because it would make no progress, and a count above left would
        // wrap the unsigned subtraction. A smaller count goes on: 10 of 30 bytes leaves 20 for the
        // next pass.
        if (n <= 0 || static_cast<size_t>(n) > left) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ok = ok && sync(fd);
    // The close is checked on every path: some file systems report a lost write only there.
    ok = close(fd) && ok;
    return ok;
}
