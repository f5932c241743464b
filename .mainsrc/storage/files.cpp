// The built-in files and whole-file reading.
#include "storage/files.h"
#include <fstream>
#include "storage/builtin_files.h"

namespace {

constexpr std::streamsize READ_CHUNK = 32768;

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

std::string read_file(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::string contents;
    if (!in) return contents;
    char chunk[READ_CHUNK];
    // A failed read stops the loop like the end of the file; what came so far stays.
    while (in) {
        in.read(chunk, READ_CHUNK);
        contents.append(chunk, size_t(in.gcount()));
    }
    return contents;
}

std::string read_file_or_builtin(const std::string &name) {
    std::string contents = read_file(name.c_str());
    if (!contents.empty()) return contents;
    const std::string *builtin = file_table_lookup(name);
    return builtin ? *builtin : std::string();
}

size_t path_last_separator(const std::string &path) {
    size_t separator = path.rfind('/');
    return separator != std::string::npos ? separator : path.rfind('\\');
}

std::string files_directory_for(const char *argv0) {
    std::string path = argv0 ? argv0 : "";
    size_t separator = path_last_separator(path);
    std::string directory = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    return directory + "files";
}
