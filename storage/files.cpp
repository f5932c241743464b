// Placeholder.
#include "storage/files.h"
const std::map<std::string, std::string> file_table;
std::string files_directory;
const std::string *file_table_lookup(const std::string &) { return nullptr; }
std::string read_file(const char *) { return {}; }
std::string read_file_or_builtin(const std::string &) { return {}; }
std::string files_directory_for(const char *) { return "files"; }
