// The built-in files and whole-file reading.
#include "storage/files.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include "storage/builtin_files.h"
#include "text/cp866.h"

namespace {

constexpr size_t READ_CHUNK = 32768;

bool is_regular(const struct stat &status) { return S_ISREG(status.st_mode); }

// builtin_files is constant data, ready before any dynamic initialisation, so the
// table can be built from it before main.
std::map<std::string, std::string> build_file_table() {
    std::map<std::string, std::string> table;
    for (int i = 0; i < builtin_file_count; i++) {
        const builtin_file &file = builtin_files[i];
        table.emplace(file.name, std::string(reinterpret_cast<const char *>(file.data), size_t(file.size)));
    }
    return table;
}

}  // namespace

const std::map<std::string, std::string> file_table = build_file_table();
std::string files_directory;

const std::string *file_table_lookup(const std::string &name) {
    auto found = file_table.find(name);
    return found == file_table.end() ? nullptr : &found->second;
}

namespace {

file_refusal refusal_for_errno(int error) {
    return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG ? file_refusal::missing : file_refusal::unreadable;
}

// The regular file at path opened for reading, its status in status; -1 with the
// refusal set for anything else. stat first, so that a device is never even opened
// (opening some has effects); the open itself must not wait for a FIFO's writer,
// and fstat then checks what was really opened, in case the name changed between.
int open_regular(const char *path, struct stat &status, file_refusal &refusal) {
    refusal = file_refusal::none;
    if (stat(path, &status) != 0) {
        refusal = refusal_for_errno(errno);
        return -1;
    }
    if (!is_regular(status)) {
        refusal = file_refusal::not_regular;
        return -1;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        refusal = refusal_for_errno(errno);
        return -1;
    }
    if (fstat(fd, &status) != 0 || !is_regular(status)) {
        refusal = file_refusal::not_regular;
        close(fd);
        return -1;
    }
    return fd;
}

// Up to wanted bytes from fd onto bytes; false when a read failed.
bool read_up_to(int fd, size_t wanted, std::string &bytes) {
    char chunk[READ_CHUNK];
    while (bytes.size() < wanted) {
        const ssize_t got = read(fd, chunk, std::min(READ_CHUNK, wanted - bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(chunk, size_t(got));
    }
    return true;
}

}  // namespace

file_contents read_file_limited(const char *path, size_t limit) {
    file_contents result = {std::string(), FILE_UNREADABLE};
    struct stat status;
    file_refusal refusal;
    const int fd = open_regular(path, status, refusal);
    if (fd < 0) {
        if (refusal == file_refusal::not_regular) result.outcome = FILE_NOT_REGULAR;
        return result;
    }
    // One byte past the limit tells a file that is too long from one that fits.
    const size_t wanted = limit + 1;
    result.bytes.reserve(std::min(wanted, size_t(status.st_size)));
    // A failed read stops like the end of the file; what came so far stays.
    read_up_to(fd, wanted, result.bytes);
    close(fd);
    result.outcome = FILE_READ;
    if (result.bytes.size() > limit) {
        result.bytes.resize(limit);
        result.outcome = FILE_TOO_LONG;
    }
    return result;
}

file_opened file_open(const std::string &path, int64_t limit) {
    file_opened file;
    struct stat status;
    file.fd = open_regular(path.c_str(), status, file.refusal);
    if (file.fd < 0) return file;
    file.size = int64_t(status.st_size);
    if (file.size == 0) file.refusal = file_refusal::empty;
    else if (file.size > limit) file.refusal = file_refusal::too_large;
    if (file.refusal != file_refusal::none) {
        close(file.fd);
        file.fd = -1;
    }
    return file;
}

file_read_result file_read(const std::string &path, size_t limit) {
    file_read_result result;
    const file_opened file = file_open(path, int64_t(limit));
    result.refusal = file.refusal;
    if (file.fd < 0) return result;
    result.bytes.reserve(size_t(file.size));
    // The size is what fstat saw; the file may have grown or shrunk since.
    const bool read_whole = read_up_to(file.fd, limit + 1, result.bytes);
    close(file.fd);
    if (!read_whole) result.refusal = file_refusal::unreadable;
    else if (result.bytes.empty()) result.refusal = file_refusal::empty;
    else if (result.bytes.size() > limit) result.refusal = file_refusal::too_large;
    if (result.refusal != file_refusal::none) result.bytes.clear();
    return result;
}

std::string file_refusal_text(file_refusal refusal, int64_t limit) {
    struct entry {
        file_refusal refusal;
        const char *text;
    };
    static const entry texts[] = {
        {file_refusal::missing, "нет такого файла"},
        {file_refusal::not_regular, "это не обычный файл"},
        {file_refusal::empty, "файл пуст"},
        {file_refusal::unreadable, "файл не читается"},
    };
    if (refusal == file_refusal::too_large) {
        constexpr int64_t KB = 1024, MB = KB * KB;
        const std::string size = limit >= MB && limit % MB == 0   ? std::to_string(limit / MB) + " МБ"
                                 : limit >= KB && limit % KB == 0 ? std::to_string(limit / KB) + " КБ"
                                                                  : std::to_string(limit) + " байт";
        return utf8_to_cp866("больше " + size + ", чем можно взять");
    }
    for (const entry &e : texts)
        if (e.refusal == refusal) return cp866(e.text);
    return std::string();
}


std::string read_file(const char *path) {
    file_contents file = read_file_limited(path, READ_FILE_LIMIT);
    return file.outcome == FILE_READ ? file.bytes : std::string();
}

std::string read_file_or_builtin(const std::string &name) {
    std::string contents = read_file(name.c_str());
    if (!contents.empty()) return contents;
    const std::string *builtin = file_table_lookup(name);
    return builtin ? *builtin : std::string();
}


std::string files_directory_for(const char *argv0) {
    std::string path = argv0 ? argv0 : "";
    size_t separator = path_last_separator(path);
    std::string directory = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    return directory + "files";
}
