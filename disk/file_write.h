#pragma once
// Writing files whole: all of the bytes or none, nothing half-written left behind
// by a full disk or a failed write, and never through a name that exists unless
// appending is asked for. The lowest layer of file handling: it knows nothing of
// the machine, the tape or the files directory (only CP866, for the words it gives).
#include <cstddef>
#include <cstdio>
#include <string>

// Appends size bytes to the file at path (created if missing), all or nothing: a
// write that fails part-way (a full disk) is cut back to the file's length before
// it, and a file it created is removed again. True when every byte is in the file.
bool append_file_whole(const char *path, const void *bytes, size_t size);

// Writes size bytes to a new file at path, all or nothing; false, with no file left,
// when path exists (as a link too: nothing planted in a shared directory such as
// /tmp can redirect it) or the bytes cannot all be written.
bool create_file_whole(const char *path, const void *bytes, size_t size);

// The write both of the above call, ::write unless a test puts in one that fails.
using file_writer = long (*)(int fd, const void *bytes, size_t size);
extern file_writer file_write;

// Every byte to fd through file_write, through short writes and interruptions;
// false at the first failure, with errno saying why (ENOSPC for a write that
// makes no progress).
bool file_write_all(int fd, const void *bytes, size_t size);

// Opens path for writing only if no file of that name exists (O_EXCL, so a name
// made between the check and the creation is not overwritten either). nullptr
// with errno set (EEXIST: the name is taken) when it cannot.
FILE *new_file_create(const char *path);

// Closes a file new_file_create gave; when error is not 0 (the writing failed) or
// the close fails, the file is removed. 0 when the file is whole, else an errno value.
int new_file_finish(FILE *file, const char *path, int error);

// A new file holding exactly bytes. 0 or an errno value.
int new_file_write(const char *path, const std::string &bytes);

// How file_put_whole meets a file of that name already there.
enum class file_put_mode {
    new_only,  // refused (EEXIST): the file there stays as it was
    replace,   // replaced in one step: readers see the old file or the new, never a part
};

// Puts bytes at path whole: written to a new file beside it, synced to the disk,
// then given the name in one step, so a full disk, a read-only folder or a kill
// part-way leaves no half file and never harms one already there. 0, or an errno
// value (EEXIST for a name that is taken under new_only).
int file_put_whole(const std::string &path, const void *bytes, size_t size, file_put_mode mode);

// Why a write failed, in words (CP866) for the console: "нет места на диске" for
// ENOSPC and the like; an errno value it has no words for is given as its number.
std::string file_error_text(int error);

// Where path's last '/' is, else its last '\', else npos: a slash anywhere is
// preferred to any backslash.
size_t path_last_separator(const std::string &path);
