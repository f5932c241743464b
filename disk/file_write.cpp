// Whole-file writing: appends and new files, all or nothing.
#include "disk/file_write.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include "text/cp866.h"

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

namespace {

std::string directory_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The new file's bytes, on the disk: 0 or an errno value.
int write_synced(int fd, const void *bytes, size_t size) {
    errno = 0;
    if (!file_write_all(fd, bytes, size)) return errno ? errno : EIO;
    return fsync(fd) == 0 ? 0 : errno;
}

// The rename or link made lasting too.
void sync_directory(const std::string &directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A file with no name yet, in the folder: a kill leaves nothing behind. -1 where
// the file system has none (the caller then uses a named one).
int open_unnamed(const std::string &directory) {
#ifdef O_TMPFILE
    return open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, NEW_FILE_MODE & ~0111);
#else
    errno = EOPNOTSUPP;
    return -1;
#endif
}

bool unnamed_unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The named file at temporary moved or linked to path.
int give_name(const std::string &temporary, const std::string &path, file_put_mode mode) {
    if (mode == file_put_mode::replace) return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    // link never replaces: a name taken meanwhile is refused, not overwritten.
    const int error = link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    unlink(temporary.c_str());
    return error;
}

}  // namespace

int file_put_whole(const std::string &path, const void *bytes, size_t size, file_put_mode mode) {
    const std::string directory = directory_of(path);
    const std::string temporary = path + ".partial-" + std::to_string(getpid());
    int fd = open_unnamed(directory);
    const bool unnamed = fd >= 0;
    if (!unnamed) {
        if (errno != 0 && !unnamed_unsupported(errno)) return errno;
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE);
        if (fd < 0) return errno;
    }
    int error = write_synced(fd, bytes, size);
    if (error == 0 && unnamed) {
        // Named through /proc: under new_only straight at path, else beside it first.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const std::string &target = mode == file_put_mode::new_only ? path : temporary;
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) error = errno;
        else if (mode == file_put_mode::replace) error = give_name(temporary, path, mode);
        if (error != 0 && mode == file_put_mode::replace) unlink(temporary.c_str());
    } else if (error == 0) {
        error = give_name(temporary, path, mode);
    } else if (!unnamed) {
        unlink(temporary.c_str());
    }
    close(fd);
    if (error == 0) sync_directory(directory);
    return error;
}

std::string file_error_text(int error) {
    struct entry {
        int error;
        const char *text;
    };
    static const entry texts[] = {
        {ENOSPC, "нет места на диске"},
        {EDQUOT, "превышена квота диска"},
        {EROFS, "диск только для чтения"},
        {EACCES, "нет прав на запись"},
        {EPERM, "нет прав на запись"},
        {ENOENT, "нет такого каталога"},
        {ENOTDIR, "нет такого каталога"},
        {EEXIST, "файл уже есть"},
        {EIO, "ошибка ввода-вывода"},
        {EFBIG, "файл слишком велик"},
        {ENAMETOOLONG, "слишком длинное имя"},
    };
    for (const entry &e : texts)
        if (e.error == error) return cp866(e.text);
    return utf8_to_cp866("ошибка " + std::to_string(error));
}

size_t path_last_separator(const std::string &path) {
    size_t separator = path.rfind('/');
    return separator != std::string::npos ? separator : path.rfind('\\');
}
