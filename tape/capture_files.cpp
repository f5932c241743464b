// Growing capture files, their final names, what a failed write-out keeps, and
// what a killed program left.
#include "tape/capture_files.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include "disk/file_write.h"
#include "tape/tape.h"
#include "tape/tape_wav_capture.h"
#include "text/cp866.h"
#include "text/report.h"

tape_files_state tape_files;

namespace {

constexpr int NAME_TRIES = 100;  // -2 ... -100 after a name that is taken
constexpr mode_t FILE_MODE = 0644;
constexpr size_t COPY_CHUNK = 65536;
constexpr char CAPTURE_ENDING[] = ".tap";
constexpr char CAPTURE_START[] = "tape-";

bool exists(const std::string &path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

int64_t file_size(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? int64_t(status.st_size) : 0;
}

bool ends_with(const std::string &text, const std::string &ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// "name" for try 1, else "stem-N.tap" (the ending kept).
std::string numbered(const std::string &name, int attempt) {
    if (attempt == 1) return name;
    const std::string ending = ends_with(name, CAPTURE_ENDING) ? CAPTURE_ENDING : "";
    return name.substr(0, name.size() - ending.size()) + "-" + std::to_string(attempt) + ending;
}

void close_part(tape_capture_file &file) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
}

// The growing file, made new and locked (so that a second program in the same
// directory leaves it alone), beside the name.
bool open_part(tape_capture_file &file) {
    if (file.fd >= 0) return true;
    for (int attempt = 1; attempt <= NAME_TRIES; attempt++) {
        const std::string part = numbered(file.name, attempt) + TAPE_PART_ENDING;
        const int fd = open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FILE_MODE);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            file.error = errno;
            return false;
        }
        flock(fd, LOCK_EX | LOCK_NB);
        file.fd = fd;
        file.part = part;
        file.written = 0;
        return true;
    }
    file.error = EEXIST;
    return false;
}

// What of bytes the growing file lacks (it holds the first file.written), onto its
// end, whole or not at all.
bool append_part(tape_capture_file &file, const std::vector<uint8_t> &bytes) {
    if (int64_t(bytes.size()) <= file.written) return true;
    if (!open_part(file)) return false;
    const size_t from = size_t(file.written), count = bytes.size() - from;
    if (lseek(file.fd, file.written, SEEK_SET) < 0 || !file_write_all(file.fd, bytes.data() + from, count)) {
        file.error = errno;
        if (ftruncate(file.fd, file.written) != 0) {
            // Cannot happen to a regular file open for writing.
        }
        // A file that never held a byte is not left behind.
        if (file.written == 0) {
            close_part(file);
            unlink(file.part.c_str());
            file.part.clear();
        }
        return false;
    }
    file.written = int64_t(bytes.size());
    return true;
}

// Every byte of the growing file onto the end of path.
bool append_part_to(const tape_capture_file &file, const std::string &path, int &error) {
    std::string bytes;
    bytes.resize(size_t(file.written));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = pread(file.fd, bytes.data() + got, std::min(COPY_CHUNK, bytes.size() - got), off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        got += size_t(n);
    }
    if (append_file_whole(path.c_str(), bytes.data(), bytes.size())) return true;
    error = errno ? errno : EIO;
    return false;
}

// The growing file under its final name: linked there when the name is free (so
// nothing is ever replaced), appended to what is there otherwise.
bool settle(tape_capture_file &file) {
    if (fsync(file.fd) != 0) {
        file.error = errno;
        return false;
    }
    if (link(file.part.c_str(), file.name.c_str()) != 0) {
        // A file system without links takes a rename, while the name is free.
        const bool taken = errno == EEXIST || exists(file.name);
        if (taken && !append_part_to(file, file.name, file.error)) return false;
        if (!taken && rename(file.part.c_str(), file.name.c_str()) != 0) {
            file.error = errno;
            return false;
        }
    }
    unlink(file.part.c_str());
    close_part(file);
    return true;
}

// A capture's bytes into its file and the file under its name.
bool write_out(tape_capture_file &file, const std::vector<uint8_t> &bytes) {
    if (!append_part(file, bytes)) return false;
    if (file.fd < 0) return true;  // it never held a byte
    if (!settle(file)) return false;
    report(cp866("Записан файл '%s': %lld байт\n"), utf8_to_cp866(file.name).c_str(),
           static_cast<long long>(file_size(file.name)));
    return true;
}

std::string base_name(const std::string &path) { return path.substr(path_last_separator(path) + 1); }

// Whether the growing file no longer belongs to the capture: renamed on the way,
// or the buffer was put back to fewer bytes than the file holds (a machine state
// put back). Its bytes are all in the buffer still, so it starts again.
bool stale(const tape_capture_file &file, const std::string &name) {
    return file.name != name || int64_t(tape.buffer.size()) < file.written;
}

// The growing file of the current capture goes.
void forget_current() {
    tape_capture_file &current = tape_files.current;
    if (current.fd >= 0) unlink(current.part.c_str());
    close_part(current);
    current = tape_capture_file();
}

}  // namespace

void tape_files_poll(int64_t now) {
    if (tape.buffer.empty()) return;
    if (now - tape_files.flushed_at < TAPE_FLUSH_CYCLES && now - tape.last_bit_cycle <= TAPE_PAUSE_CYCLES) return;
    tape_files.flushed_at = now;
    if (tape.file_name.empty()) return;
    tape_capture_file &current = tape_files.current;
    if (stale(current, tape.file_name)) forget_current();
    current.name = tape.file_name;
    append_part(current, tape.buffer);  // a failure is said at the write-out
}


bool tape_files_write_out(const std::string &name) {
    // Older captures first, so that captures under one name join in order; one
    // that fails again was said already.
    for (size_t i = 0; i < tape_files.failed.size();) {
        tape_capture_file &kept = tape_files.failed[i];
        if (write_out(kept, kept.held)) {
            tape_wav_capture_write_set_aside(kept.name);
            tape_files.failed.erase(tape_files.failed.begin() + long(i));
        } else {
            i++;
        }
    }
    tape_capture_file &current = tape_files.current;
    if (stale(current, name)) forget_current();
    current.name = name;
    if (write_out(current, tape.buffer)) {
        current = tape_capture_file();
        tape.buffer.clear();
        return true;
    }
    report(cp866("Невозможно записать файл '%s': %s\n"), utf8_to_cp866(name).c_str(),
           file_error_text(current.error).c_str());
    tape_wav_capture_set_aside(name);
    current.held = std::move(tape.buffer);
    tape.buffer.clear();
    tape_files.failed.push_back(std::move(current));
    current = tape_capture_file();
    return false;
}

bool tape_files_leave(const std::string &directory, std::vector<std::string> &lines) {
    bool nothing_lost = true;
    for (tape_capture_file &kept : tape_files.failed) {
        bool moved = false;
        for (int attempt = 1; attempt <= NAME_TRIES && !moved; attempt++) {
            const std::string elsewhere = directory + "/" + numbered(base_name(kept.name), attempt);
            if (!create_file_whole(elsewhere.c_str(), kept.held.data(), kept.held.size())) continue;
            moved = true;
            lines.push_back("The tape capture could not be written to " + kept.name + "; it is in " + elsewhere);
            const std::string wav = tape_wav_name_for(elsewhere);
            if (tape_wav_capture_write_to(wav, kept.name)) lines.push_back("Its WAV recording is in " + wav);
        }
        if (moved) {
            if (kept.fd >= 0) unlink(kept.part.c_str());
        } else {
            const size_t lost = kept.held.size() - size_t(kept.written);
            nothing_lost = nothing_lost && lost == 0;
            lines.push_back("The tape capture is lost: " + std::to_string(lost) + " bytes could be written neither to " +
                            kept.name + " nor to " + directory +
                            (kept.written > 0 ? "; the " + std::to_string(kept.written) + " bytes before them are in " +
                                                    kept.part
                                              : ""));
        }
        close_part(kept);
    }
    tape_files.failed.clear();
    return nothing_lost;
}

void tape_files_recover() {
    DIR *directory = opendir(".");
    if (directory == nullptr) return;
    std::vector<std::string> parts;
    while (const dirent *entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.rfind(CAPTURE_START, 0) == 0 && ends_with(name, TAPE_PART_ENDING)) parts.push_back(name);
    }
    closedir(directory);
    for (const std::string &part : parts) {
        const int fd = open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat status;
        // A growing file another program holds is its own.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            close(fd);
            continue;
        }
        if (status.st_size == 0) {
            unlink(part.c_str());
            close(fd);
            continue;
        }
        const std::string stem = part.substr(0, part.find(CAPTURE_ENDING));
        const std::string kept = stem + TAPE_INCOMPLETE_MARK + CAPTURE_ENDING;
        for (int attempt = 1; attempt <= NAME_TRIES; attempt++) {
            const std::string name = numbered(kept, attempt);
            if (exists(name)) continue;
            if (link(part.c_str(), name.c_str()) != 0 && rename(part.c_str(), name.c_str()) != 0) break;
            unlink(part.c_str());
            report(cp866("Запись с ленты не была закончена: она сохранена как '%s' (%lld байт)\n"),
                   utf8_to_cp866(name).c_str(), static_cast<long long>(status.st_size));
            break;
        }
        close(fd);
    }
}

void tape_files_put_back(const std::vector<uint8_t> &before) {
    const size_t held = size_t(tape_files.current.written);
    if (held == 0) return;
    const bool kept = held <= before.size() && held <= tape.buffer.size() &&
                      std::equal(before.begin(), before.begin() + long(held), tape.buffer.begin());
    if (!kept) forget_current();
}

void tape_files_forget() {
    close_part(tape_files.current);
    for (tape_capture_file &kept : tape_files.failed) close_part(kept);
    tape_files = tape_files_state();
}
