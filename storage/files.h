#pragma once
// The built-in files and reading files from disk. Reading is bounded and never
// blocks: only regular files are read (links followed), and never more than the
// caller can use plus one byte, so a file that never ends (/dev/zero), a FIFO, a
// device or a directory is answered at once.
#include <cstddef>
#include <map>
#include <string>

constexpr size_t READ_FILE_LIMIT = 16 * 1024 * 1024;  // read_file's bound, far above any file we take

// Name -> bytes of the four built-in files; filled before main runs.
extern const std::map<std::string, std::string> file_table;

// The entry's bytes, or nullptr when the table has no entry of exactly that name.
const std::string *file_table_lookup(const std::string &name);

// What a bounded read found.
enum file_outcome {
    FILE_READ,         // the whole file (a read failure part-way keeps what came)
    FILE_UNREADABLE,   // missing, or it cannot be opened
    FILE_NOT_REGULAR,  // a directory, FIFO, device or socket: nothing is read
    FILE_TOO_LONG,     // more than the limit: bytes holds the first limit bytes
};

struct file_contents {
    std::string bytes;     // untranslated, at most the limit
    file_outcome outcome;
};

// At most limit bytes of the regular file at path (opened as given), and whether
// it holds more. Writes no message.
file_contents read_file_limited(const char *path, size_t limit);

// The whole file, untranslated; empty when it cannot be opened or read, is not a
// regular file or is longer than READ_FILE_LIMIT.
std::string read_file(const char *path);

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
