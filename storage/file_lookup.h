#pragma once
// Where a file named in the console is looked for: in the files directory beside
// the executable, then in the current directory. One rule for every command that
// reads a file by name, for the listing and for Tab completion. Names come as the
// console keeps them (CP866) and are UTF-8 on disk; directory parts in a name are
// taken from the folder, an absolute name as given. Where files are written is
// not decided here.
#include <cstddef>
#include <string>
#include <vector>
#include "storage/files.h"

// The folders, in the order they are searched.
enum class file_folder { files, current };

struct found_file {
    std::string path;   // to open: the folder joined with the name as it is on disk
    file_folder folder;
    bool exists;        // false: nowhere; path is then the files directory's, for the message
};

// Where name is by the rule. Something there that is no file (a directory, a link
// to nothing) is found too, so that the reader says what it is.
found_file files_find(const std::string &name);

struct named_read {
    found_file where;
    file_read_result read;  // file_read of where.path
};

// files_find, then the one reader with its bound.
named_read files_read(const std::string &name, size_t limit);

// The folder's directory as paths are joined with it ("." for the current one).
std::string files_folder_path(file_folder folder);

// Whether the current directory is the files directory itself (then it is one folder).
bool files_folders_are_one();

// The names (CP866, as the console shows them) in folder that begin with prefix,
// in the order the directory gives them, none beginning with '.'.
std::vector<std::string> files_names(file_folder folder, const std::string &prefix);

// Both folders' names that begin with prefix, the files directory's first; a name
// in both is given once, as the rule finds it there.
std::vector<std::string> files_completions(const std::string &prefix);
