#pragma once
// Files the user asks for (screenshots, screen text): always new files, never one
// that already exists, and never a half-written one left behind.
#include <cstdio>
#include <string>

// Opens path for writing only if no file of that name exists (O_EXCL, so a name
// made between the check and the creation is not overwritten either). nullptr
// with errno set (EEXIST: the name is taken) when it cannot.
FILE *new_file_create(const char *path);

// Closes a file new_file_create gave; when error is not 0 (the writing failed) or
// the close fails, the file is removed. 0 when the file is whole, else an errno value.
int new_file_finish(FILE *file, const char *path, int error);

// A new file holding exactly bytes. 0 or an errno value.
int new_file_write(const char *path, const std::string &bytes);
