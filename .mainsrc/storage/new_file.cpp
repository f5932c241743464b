/*
 * Makes a file that did not exist before and either completes it or removes it. new_file_write
 * chains both steps; a caller that writes through the FILE itself passes its errno value, or 0, to
 * new_file_finish, which closes the stream in every case.
 */
#include "storage/new_file.h"
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // less the user's umask, as fopen makes files

}  // namespace

FILE *new_file_create(const char *path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0) return nullptr;
    FILE *file = fdopen(fd, "wb");
    if (file == nullptr) {
        // close and unlink may change errno, which the caller reads.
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
