// The look-up rule: the files directory, then the current directory.
#include "storage/file_lookup.h"
#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include "text/cp866.h"

namespace {

constexpr file_folder SEARCH_ORDER[] = {file_folder::files, file_folder::current};
constexpr char CURRENT_DIRECTORY[] = ".";

// The entries of a directory as they are on disk, none beginning with '.'.
std::vector<std::string> entries_of(const std::string &directory) {
    std::vector<std::string> names;
    DIR *handle = opendir(directory.c_str());
    if (handle == nullptr) return names;
    while (const dirent *entry = readdir(handle))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(handle);
    return names;
}

bool present(const std::string &path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// The name on disk in directory of what the console shows as shown: its UTF-8 form
// when that is there, else the first entry shown the same way (one that is not
// UTF-8, or holds characters CP866 lacks); empty when neither is.
std::string disk_name_in(const std::string &directory, const std::string &shown) {
    const std::string utf8 = cp866_to_utf8(shown);
    if (present(directory + "/" + utf8)) return utf8;
    for (const std::string &entry : entries_of(directory))
        if (utf8_to_cp866(entry) == shown) return entry;
    return std::string();
}

}  // namespace

std::string files_folder_path(file_folder folder) {
    return folder == file_folder::files ? files_directory : CURRENT_DIRECTORY;
}

bool files_folders_are_one() {
    struct stat files, current;
    return stat(files_directory.c_str(), &files) == 0 && stat(CURRENT_DIRECTORY, &current) == 0 &&
           files.st_dev == current.st_dev && files.st_ino == current.st_ino;
}

found_file files_find(const std::string &name) {
    if (!name.empty() && name[0] == '/') {
        const std::string path = cp866_to_utf8(name);
        return {path, file_folder::current, present(path)};
    }
    for (file_folder folder : SEARCH_ORDER) {
        const std::string directory = files_folder_path(folder);
        const std::string on_disk = disk_name_in(directory, name);
        if (!on_disk.empty())
            return {folder == file_folder::current ? on_disk : directory + "/" + on_disk, folder, true};
    }
    return {files_directory + "/" + cp866_to_utf8(name), file_folder::files, false};
}

named_read files_read(const std::string &name, size_t limit) {
    named_read result = {files_find(name), {}};
    result.read = file_read(result.where.path, limit);
    return result;
}

std::vector<std::string> files_names(file_folder folder, const std::string &prefix) {
    std::vector<std::string> names;
    for (const std::string &entry : entries_of(files_folder_path(folder))) {
        const std::string name = utf8_to_cp866(entry);
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    return names;
}

std::vector<std::string> files_completions(const std::string &prefix) {
    std::vector<std::string> names = files_names(file_folder::files, prefix);
    if (files_folders_are_one()) return names;
    const size_t from_files = names.size();
    for (const std::string &name : files_names(file_folder::current, prefix))
        if (std::find(names.begin(), names.begin() + long(from_files), name) == names.begin() + long(from_files))
            names.push_back(name);
    return names;
}
