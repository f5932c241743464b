#pragma once
// The built-in files and whole-file reading from disk.
#include <map>
#include <string>

// Name -> bytes of the four built-in files; filled before main runs.
extern const std::map<std::string, std::string> file_table;

// The entry's bytes, or nullptr when the table has no entry of exactly that name.
const std::string *file_table_lookup(const std::string &name);

// The whole file, untranslated; empty when it cannot be opened or read.
std::string read_file(const char *path);

// read_file(name) when it gives bytes, else the built-in entry, else empty.
std::string read_file_or_builtin(const std::string &name);

// The directory "files" beside the executable, from which ls lists and load reads.
extern std::string files_directory;

// files_directory for a given argv[0]: up to and including its last '/' (else its
// last '\'), then "files".
std::string files_directory_for(const char *argv0);

// Where path's last '/' is, else its last '\', else npos: a slash anywhere is
// preferred to any backslash.
size_t path_last_separator(const std::string &path);
