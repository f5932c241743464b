// Whole-file writing: appends and new files, all or nothing.
#include "disk/file_write.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // less the user's umask, as fopen makes files

bool is_regular(const struct stat &status) { return S_ISREG(status.st_mode); }

long system_write(int fd, const void *bytes, size_t size) { return long(write(fd, bytes, size)); }

}  // namespace

file_writer file_write = system_write;

bool file_write_all(int fd, const void *data, size_t size) {
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    while (size > 0) {
        const long done = file_write(fd, bytes, size);
        if (done < 0 && errno == EINTR) continue;
        if (done == 0) errno = ENOSPC;  // no progress: the device takes no more
        if (done <= 0) return false;
        bytes += done;
        size -= size_t(done);
    }
    return true;
}

bool append_file_whole(const char *path, const void *bytes, size_t size) {
    struct stat status;
    const bool existed = stat(path, &status) == 0;
    // Only regular files: appending to a FIFO would wait, and one that is not a
    // file could not be cut back.
    if (existed && !is_regular(status)) return false;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (fstat(fd, &status) != 0 || !is_regular(status)) {
        close(fd);
        return false;
    }
    const off_t length_before = status.st_size;
    // fsync brings out a full disk that the writes themselves did not report; once
    // it succeeds the bytes are there, whatever close says.
    const bool whole = file_write_all(fd, bytes, size) && fsync(fd) == 0;
    // Nothing of a failed write-out may stay: the next one writes it all again.
    if (!whole && ftruncate(fd, length_before) != 0) {
        // Cannot happen to a regular file open for writing; if it did, what stays
        // is at most this write's beginning.
    }
    close(fd);
    if (!whole && !existed) unlink(path);
    return whole;
}

bool create_file_whole(const char *path, const void *bytes, size_t size) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool whole = file_write_all(fd, bytes, size) && fsync(fd) == 0;
    close(fd);
    if (!whole) unlink(path);
    return whole;
}


FILE *new_file_create(const char *path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0) return nullptr;
    FILE *file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        unlink(path);
        errno = error;
    }
    return file;
}

int new_file_finish(FILE *file, const char *path, int error) {
    if (std::ferror(file) && error == 0) error = EIO;
    if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
    if (error != 0) unlink(path);
    return error;
}

int new_file_write(const char *path, const std::string &bytes) {
    FILE *file = new_file_create(path);
    if (file == nullptr) return errno;
    const int error = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 0 : (errno ? errno : EIO);
    return new_file_finish(file, path, error);
}
