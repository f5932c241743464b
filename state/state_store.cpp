// Saving and loading state files in the files directory.
#include "state/state_store.h"
#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include "disk/file_write.h"
#include "state/state_file.h"
#include "storage/file_lookup.h"
#include "storage/files.h"
#include "tape/tape.h"
#include "text/cp866.h"

namespace {

constexpr int MAX_TIMED_TRIES = 100;  // -2 .. -100 after a timed name taken

bool ends_with(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string with_extension(const std::string &name) {
    return ends_with(name, STATE_EXTENSION) ? name : name + STATE_EXTENSION;
}

std::string in_files_directory(const std::string &shown) {
    return files_directory + "/" + cp866_to_utf8(shown);
}

std::string error_text(int error) { return utf8_to_cp866(std::strerror(error)); }

// Writes the machine's bytes as shown (CP866) in the files directory.
state_outcome put(const std::string &shown, const std::string &bytes, file_put_mode mode) {
    state_outcome outcome;
    outcome.name = shown;
    if (bytes.size() > STATE_FILE_LIMIT) {
        outcome.failure = file_refusal_text(file_refusal::too_large, int64_t(STATE_FILE_LIMIT));
        return outcome;
    }
    const int error = file_put_whole(in_files_directory(shown), bytes.data(), bytes.size(), mode);
    outcome.error = error;
    if (error == EEXIST) outcome.failure = cp866("такой файл уже есть, он остаётся как был");
    else if (error != 0) outcome.failure = error_text(error);
    else outcome.size = bytes.size();
    return outcome;
}

state_outcome load_path(const std::string &shown, const std::string &path) {
    state_outcome outcome;
    outcome.name = shown;
    const file_read_result read = file_read(path, STATE_FILE_LIMIT);
    if (read.refusal != file_refusal::none) {
        outcome.failure = file_refusal_text(read.refusal, int64_t(STATE_FILE_LIMIT));
        return outcome;
    }
    outcome.failure = state_load_bytes(read.bytes);
    if (outcome.failure.empty()) outcome.size = read.bytes.size();
    return outcome;
}

}  // namespace

std::string state_timed_name(const struct tm &local) {
    char name[64];
    std::snprintf(name, sizeof name, "state-%04d.%02d.%02d-%02d.%02d.%02d%s", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, STATE_EXTENSION);
    return name;
}

state_outcome state_save(const std::string &name, time_t now) {
    const std::string bytes = state_encode(the_machine);
    if (name.find('/') != std::string::npos)
        return {name, 0, cp866("имя без каталогов: состояния лежат в каталоге файлов"), EINVAL};
    if (!name.empty()) return put(with_extension(name), bytes, file_put_mode::new_only);
    struct tm local {};
    localtime_r(&now, &local);
    const std::string timed = state_timed_name(local);
    const std::string stem = timed.substr(0, timed.size() - std::strlen(STATE_EXTENSION));
    state_outcome outcome = put(timed, bytes, file_put_mode::new_only);
    // A timed name never overwrites: a second save within the second gets a suffix.
    for (int n = 2; n <= MAX_TIMED_TRIES && outcome.error == EEXIST; n++)
        outcome = put(stem + "-" + std::to_string(n) + STATE_EXTENSION, bytes, file_put_mode::new_only);
    return outcome;
}

state_outcome state_save_quick() { return put(STATE_QUICK_NAME, state_encode(the_machine), file_put_mode::replace); }

state_outcome state_load(const std::string &name) {
    if (name.empty()) {
        const std::vector<state_listing> listing = state_list();
        if (listing.empty()) return {"", 0, cp866("в каталоге файлов нет ни одного состояния")};
        return load_path(listing.front().name, in_files_directory(listing.front().name));
    }
    found_file found = files_find(name);
    if (!found.exists && !ends_with(name, STATE_EXTENSION)) {
        const found_file with = files_find(with_extension(name));
        if (with.exists) return load_path(with_extension(name), with.path);
    }
    return load_path(name, found.path);
}

state_outcome state_load_quick() { return load_path(STATE_QUICK_NAME, in_files_directory(STATE_QUICK_NAME)); }

std::string state_load_bytes(const std::string &bytes) {
    auto scratch = std::make_unique<machine_value>();
    const std::string failure = state_decode(bytes, *scratch);
    if (!failure.empty()) return failure;
    if (tape.recording || !tape.buffer.empty()) tape_stop_recording();
    the_machine = std::move(*scratch);
    return "";
}

std::vector<state_listing> state_list() {
    std::vector<state_listing> found;
    DIR *directory = opendir(files_directory.c_str());
    if (!directory) return found;
    while (const dirent *entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name[0] == '.' || !ends_with(name, STATE_EXTENSION)) continue;
        struct stat status;
        if (stat((files_directory + "/" + name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        found.push_back({utf8_to_cp866(name), size_t(status.st_size), status.st_mtim.tv_sec, status.st_mtim.tv_nsec});
    }
    closedir(directory);
    std::sort(found.begin(), found.end(), [](const state_listing &a, const state_listing &b) {
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.modified_ns != b.modified_ns ? a.modified_ns > b.modified_ns : a.name > b.name;
    });
    return found;
}
